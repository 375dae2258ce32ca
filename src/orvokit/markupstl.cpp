#include "orvokit/markupstl.h"

#include "orvokit/codepage.h"

#include <QFile>

#include <pugixml.hpp>

namespace {

// The encoding the XML declaration at the start of `head` names (<?xml … encoding="…"), or empty. Where a
// declaration names more than one, the last counts.
QByteArray DeclaredEncoding(const QByteArray &head)
{
    const auto isSpace = [](char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
    };
    const auto isNameChar = [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' ||
               c == '_' || c == ':' || c == '-';
    };
    const auto isQuote = [](char c) { return c == '"' || c == '\''; };
    qsizetype i = 0;
    while (i < head.size() && isSpace(head.at(i)))
        ++i;
    static constexpr char kOpen[] = "<?xml";
    static constexpr char kName[] = "encoding";
    if (head.mid(i, 5) != kOpen)
        return {};
    const qsizetype start = i + 5;
    qsizetype end = head.indexOf('>', start);
    if (end < 0)
        end = head.size();
    for (qsizetype at = end - 8; at >= start; --at) {
        if (head.mid(at, 8) != kName)
            continue;
        qsizetype j = at + 8;
        while (j < end && isSpace(head.at(j)))
            ++j;
        if (j >= end || head.at(j) != '=')
            continue;
        ++j;
        while (j < end && isSpace(head.at(j)))
            ++j;
        if (j >= end || !isQuote(head.at(j)))
            continue;
        const qsizetype nameStart = ++j;
        while (j < end && isNameChar(head.at(j)))
            ++j;
        if (j > nameStart && j < end && isQuote(head.at(j)))
            return head.mid(nameStart, j - nameStart);
    }
    return {};
}

bool NameMatches(const pugi::xml_node &node, const QByteArray &name)
{
    return name.isEmpty() || name == node.name();
}

// The next element sibling after `from` (from the first child of `level` when `from` is null).
pugi::xml_node NextElement(const pugi::xml_node &level, const pugi::xml_node &from, const QByteArray &name)
{
    pugi::xml_node node = from ? from.next_sibling() : level.first_child();
    for (; node; node = node.next_sibling()) {
        if (node.type() == pugi::node_element && NameMatches(node, name))
            return node;
    }
    return {};
}

QString DataOf(const pugi::xml_node &node)
{
    if (!node)
        return {};
    QByteArray text;
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
        if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata)
            text += child.value();
    }
    return QString::fromUtf8(text);
}

QString AttribOf(const pugi::xml_node &node, const QString &name)
{
    if (!node)
        return {};
    return QString::fromUtf8(node.attribute(name.toUtf8().constData()).value());
}

} // namespace

struct CMarkupSTL::Private
{
    pugi::xml_document doc;
    bool wellFormed = false;
    pugi::xml_node level; // the parent of the current level: the document node at the top
    pugi::xml_node pos;   // current element, or null
    pugi::xml_node child; // current child of pos, or null
};

CMarkupSTL::CMarkupSTL()
    : d(std::make_unique<Private>())
{
}

CMarkupSTL::~CMarkupSTL() = default;

bool CMarkupSTL::SetDoc(const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    // The text is already decoded, so any encoding its declaration names is no longer true of it.
    // parse_default skips a DOCTYPE and its internal subset: nothing is fetched and no declared entity is
    // expanded (unknown references stay as written).
    const pugi::xml_parse_result result =
        d->doc.load_buffer(utf8.constData(), size_t(utf8.size()), pugi::parse_default, pugi::encoding_utf8);
    d->wellFormed = bool(result) && d->doc.document_element();
    if (!d->wellFormed)
        d->doc.reset();
    ResetPos();
    return d->wellFormed;
}

bool CMarkupSTL::Load(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        d->doc.reset();
        d->wellFormed = false;
        ResetPos();
        return false;
    }
    const QByteArray bytes = file.readAll();
    // A file keeps the encoding its declaration names; without one it is UTF-8.
    QByteArray encoding = DeclaredEncoding(bytes.left(200));
    if (encoding.isEmpty())
        encoding = "UTF-8";
    QString text = CodePage::Decode(bytes, encoding);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return SetDoc(text);
}

bool CMarkupSTL::IsWellFormed() const
{
    return d->wellFormed;
}

void CMarkupSTL::ResetPos()
{
    d->level = d->doc;
    d->pos = {};
    d->child = {};
}

void CMarkupSTL::ResetChildPos()
{
    d->child = {};
}

bool CMarkupSTL::FindElem(const QString &name)
{
    const pugi::xml_node found = NextElement(d->level, d->pos, name.toUtf8());
    if (!found)
        return false;
    d->pos = found;
    d->child = {};
    return true;
}

bool CMarkupSTL::FindChildElem(const QString &name)
{
    if (!d->pos && !FindElem())
        return false;
    const pugi::xml_node found = NextElement(d->pos, d->child, name.toUtf8());
    if (!found)
        return false;
    d->child = found;
    return true;
}

bool CMarkupSTL::IntoElem()
{
    if (!d->pos)
        return false;
    d->level = d->pos;
    d->pos = d->child;
    d->child = {};
    return true;
}

bool CMarkupSTL::OutOfElem()
{
    if (d->level == d->doc)
        return false;
    d->child = d->pos;
    d->pos = d->level;
    d->level = d->pos.parent();
    return true;
}

QString CMarkupSTL::GetTagName() const
{
    return d->pos ? QString::fromUtf8(d->pos.name()) : QString();
}

QString CMarkupSTL::GetChildTagName() const
{
    return d->child ? QString::fromUtf8(d->child.name()) : QString();
}

QString CMarkupSTL::GetData() const
{
    return DataOf(d->pos);
}

QString CMarkupSTL::GetChildData() const
{
    return DataOf(d->child);
}

QString CMarkupSTL::GetAttrib(const QString &name) const
{
    return AttribOf(d->pos, name);
}

QString CMarkupSTL::GetChildAttrib(const QString &name) const
{
    return AttribOf(d->child, name);
}
