#pragma once

#include <QDateTime>
#include <QList>
#include <QPoint>
#include <QString>

#include <list>

class QWidget;
struct dataAlarm;

// The snooze and alarm lists keep their entries in place while pop-ups hold references to them.
using AlarmList = std::list<dataAlarm>;

// What the main window hands to an alarm pop-up or an alarm alert.
struct AlarmShowing
{
    int id = 0;
    QString title;
    QString caption;
    QDateTime alarmTime;
    bool isEvent = true;
    bool fired = false;
    QString openAddress;             // CalendarHost "/#event_edit:<id>" or "/#todo_view"
    AlarmList *snoozeList = nullptr; // the pop-up appends snoozed alarms here
    dataAlarm *entry = nullptr;      // the list entry itself
    bool fromSnooze = false;         // the entry is one of the snooze list's
};

// The four texts of a mail notice and the mail-list address a mail alert opens.
struct MailNotice
{
    QString texts[4];
    QString openAddress;
};

// Everything the main window opens that lives in its own window: editors, notification windows, dialogs.
// The main window owns one opener; tests pass a recording double. Each modal opener answers whether the
// user confirmed (OK); what follows on OK (usage events, page scripts) is the caller's.
class WindowOpener
{
public:
    enum class AlertMode : int { Alarm = 0, Mail = 1, MailCount = 2 };

    virtual ~WindowOpener() = default;

    // Editors, modal. Empty strings mean "not given".
    virtual bool OpenEventEditor(QWidget *owner, const QString &date, const QString &id, const QString &start,
                                 const QString &end) = 0;
    virtual bool OpenAnniversaryEditor(QWidget *owner, const QString &date, const QString &id) = 0;
    virtual bool OpenTodoEditor(QWidget *owner, const QString &id, bool sub, const QString &parentId) = 0;

    // Item tool tips of the page: at most one of the first kind at a time, kept until closed.
    virtual bool HasItemToolTip() const = 0;
    virtual void OpenItemToolTip(QWidget *owner, const QString &text, QPoint at) = 0;
    virtual void CloseItemToolTip() = 0;
    virtual void OpenItemToolTip2(QWidget *owner, const QString &address, QPoint at) = 0;

    // Notification windows, modeless. False when the window could not be made.
    virtual bool ShowAlarmPopup(QWidget *owner, const AlarmShowing &alarm) = 0;
    virtual bool ShowAlarmAlert(const AlarmShowing &alarm) = 0;
    virtual bool ShowMailAlert(const MailNotice &notice) = 0;
    virtual bool ShowMailCountAlert(const QString &count, const QString &openAddress) = 0;
    // Alarms that fell due while none could be shown (sleep, a full-screen program), in one summary.
    virtual void ShowMissedAlarms(const QList<dataAlarm> &alarms) {}

    // Dialogs, modal. `page` 1 opens the options on their synchronisation page.
    virtual bool OpenOptions(QWidget *owner, int page) = 0;
    // The synchronisation prompt; true when a run completed.
    virtual bool OpenSyncPrompt(QWidget *owner) = 0;
    // An automatic synchronisation run; `display` false runs it without its progress window. Answers the
    // run's result: 1 (OK), 100 (open the synchronisation options) or anything else.
    virtual int RunSync(bool display) = 0;
    virtual void OpenAbout(QWidget *owner) = 0;

    // The message dialog: `caption` and `text`, mode 0 a notice, 1 or 3 a question. True on OK.
    virtual bool Message(QWidget *owner, const QString &caption, const QString &text, int mode = 0) = 0;
};
