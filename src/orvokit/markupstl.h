#pragma once

#include <QString>

#include <memory>

// An XML cursor with the classic markup-cursor semantics, over pugixml.
//
// Position rules:
// - The cursor has a current element at the current level and, below it, a current child element.
// - After SetDoc/Load/ResetPos there is no current element; the level is the document (the root is found
//   with FindElem).
// - FindElem(name) searches forward among the siblings after the current element (from the first when there
//   is none) for the next one of that name ("" or nullptr: any element); on success it becomes current and
//   the child position is reset. On failure nothing moves.
// - FindChildElem(name) does the same among the children of the current element (if there is no current
//   element, it first finds the first element of the level) for the next child after the current child.
// - IntoElem makes the current element the parent level, its current child the current element (none when
//   there is no current child: then FindElem starts at its first child). False without a current element.
// - OutOfElem goes back up: the parent becomes the current element again, the element we were on its
//   current child. False at the top level.
// - GetData / GetAttrib read the current element, GetChildData / GetChildAttrib the current child; all
//   answer "" when there is none. Data is the element's text (text and CDATA children joined).
// Documents are parsed without fetching anything: a DOCTYPE is skipped and entities other than the five
// predefined ones and character references are left as written.
class CMarkupSTL
{
public:
    CMarkupSTL();
    ~CMarkupSTL();

    bool SetDoc(const QString &text);
    bool Load(const QString &path);
    bool IsWellFormed() const;

    void ResetPos();
    bool FindElem(const QString &name = {});
    bool FindChildElem(const QString &name = {});
    bool IntoElem();
    bool OutOfElem();
    void ResetChildPos();

    QString GetTagName() const;
    QString GetChildTagName() const;
    QString GetData() const;
    QString GetChildData() const;
    QString GetAttrib(const QString &name) const;
    QString GetChildAttrib(const QString &name) const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
