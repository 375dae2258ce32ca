#pragma once

#include <QDateTime>
#include <QString>

#include <functional>

class QWidget;
class ServiceSession;
class SettingsStore;
class WindowOpener;
struct EditorDeps;

// What the editors' opener is built from.
struct EditorWindowsDeps
{
    ServiceSession &session;
    SettingsStore &settings;
    // The main window's message dialog, and where the editors' switch to the anniversary editor goes
    // until that editor is part of this opener.
    WindowOpener &opener;
    // Any address in the user's browser (an event's link).
    std::function<void(const QString &url)> openLink;
    // The clock the editors read "now" from; the system clock when empty.
    std::function<QDateTime()> now;
};

// Opens the item editors modally, with what each needs from the program; the methods match the window
// opener's, so the opener only forwards. What follows an OK (usage event, page refresh) stays the
// caller's.
class EditorWindows
{
public:
    explicit EditorWindows(const EditorWindowsDeps &deps);

    // `date` YYYYMMDD for a new event; `id` for an existing one with, only when both are given, the clicked
    // occurrence's start and end. True when the editor ended with OK.
    bool OpenEventEditor(QWidget *owner, const QString &date, const QString &id, const QString &start,
                         const QString &end);

    // The switch from the event editor: answers the anniversary editor's end code, 5 to come back.
    int SwitchToAnniversary(QWidget *owner, const QString &startDate, QString &title);

    // `date` YYYYMMDD or YYYY-MM-DD: the clicked occurrence of a memorial, or the day a new one starts on;
    // `id` empty for a new memorial. The page names no calendar: the editor finds it.
    bool OpenAnniversaryEditor(QWidget *owner, const QString &date, const QString &id);
    // `id` empty for a new to-do; `sub` with the parent's id for a sub to-do.
    bool OpenTodoEditor(QWidget *owner, const QString &id, bool sub, const QString &parentId);
    // The switch from the anniversary editor: answers the event editor's end code, 5 to come back.
    int SwitchToEvent(QWidget *owner, const QString &title, const QString &startDate, QString &titleBack);

    // True while an item editor is open.
    bool IsEditorOpen() const { return m_openEditors > 0; }

private:
    EditorDeps MakeDeps();

    EditorWindowsDeps m_deps;
    int m_openEditors = 0;
};
