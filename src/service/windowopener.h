#pragma once

#include <QDateTime>
#include <QList>
#include <QPoint>
#include <QString>

#include <list>
#include <memory>

class QWidget;
struct dataAlarm;

// The snooze and alarm lists keep their entries in place while pop-ups hold references to them: an entry
// is only erased once no AlarmShowing of it is left (see AlarmShowing::hold).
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
    bool fromSnooze = false;         // the entry is in the snooze list, not the service's alarm list
    QString openAddress;             // CalendarHost "/#event_edit:<id>" or "/#todo_view"
    AlarmList *snoozeList = nullptr; // the pop-up appends snoozed alarms here
    dataAlarm *entry = nullptr;      // the list entry itself
    // Keeps `entry` in its list: while any copy of this showing lives, the alarm timer does not erase the
    // entry, however long past its time it is. A pop-up keeps its copy for as long as it is open.
    std::shared_ptr<const void> hold;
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
    // The lists after an alarm pass, kept so that the next start can gather what fell due in between.
    virtual void RememberPendingAlarms(const AlarmList &alarms, const AlarmList &snoozed) {}

    // Dialogs, modal. `page` 1 opens the options on their synchronisation page.
    virtual bool OpenOptions(QWidget *owner, int page) = 0;
    // The synchronisation prompt; true when a run completed cleanly.
    virtual bool OpenSyncPrompt(QWidget *owner) = 0;
    // An automatic synchronisation run; `display` false runs it without its progress window. Answers the
    // run's result: 1 (OK), 3 (completed, some writes refused: they go again next time), 100 (open the
    // synchronisation options) or anything else.
    virtual int RunSync(bool display) = 0;
    virtual void OpenAbout(QWidget *owner) = 0;

    // The message dialog's captions.
    static inline const QString kCaptionNotice = QStringLiteral("알림");
    static inline const QString kCaptionWarning = QStringLiteral("경고");
    static inline const QString kCaptionError = QStringLiteral("에러");

    // The message dialog's modes.
    static constexpr int kMessageNotice = 0;
    static constexpr int kMessageQuestion = 1;     // 3 reads as a question too
    static constexpr int kMessageSuppressible = 2; // a notice with "다시 보지 않기"

    // The message dialog: `caption` and `text`. A notice or a question answers true on OK; the suppressible
    // notice answers true when the user ticked "다시 보지 않기".
    virtual bool Message(QWidget *owner, const QString &caption, const QString &text,
                         int mode = kMessageNotice) = 0;
};
