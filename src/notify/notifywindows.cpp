/*
 * Opens the alarm, mail and tool tip windows and keeps each in a list of weak pointers, which turn
 * null when a window is deleted. The three alerts try NotifyDesktop first and build a sliding
 * window only when it answers false; alarm pop-ups get a window directly. CloseAll, which the
 * destructor also runs, deletes what is left, as an alert holds a callback into this object.
 * RememberPendingAlarms reads the earlier run's file once, then rewrites it whenever the encoded
 * lists differ from what it holds.
 */
#include "notify/notifywindows.h"

#include "notify/alarmdlg.h"
#include "notify/alertwnd.h"
#include "notify/caltooltip.h"
#include "notify/caltooltip2.h"
#include "notify/missedalarms.h"
#include "notify/missedalarmsdlg.h"
#include "orvokit/platform/desktopnotification.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QUrl>

#include <optional>

namespace {

constexpr int kCascade = 24;

// "http://host[:port]" of an address, the mail host's root the mail alerts build their links on.
QString RootOf(const QString &address)
{
    const QUrl url(address);
    // An address without a host, such as a relative one, has no root and gives an empty string.
    if (!url.isValid() || url.host().isEmpty())
        return {};
    return url.adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo)
        .toString();
}

dataAlarm RecordOf(const AlarmShowing &alarm)
{
    dataAlarm record;
    record.id = alarm.id;
    record.title = alarm.title;
    record.caption = alarm.caption;
    record.alarmAt = alarm.alarmTime;
    record.isEvent = alarm.isEvent;
    record.fired = alarm.fired;
    return record;
}

// The alarm pop-up for a showing, not yet created.
CAlarmDlg *AlarmPopup(const NotifyWindowsDeps &deps, QWidget *owner, const AlarmShowing &alarm)
{
    // Create is left to the caller, because NotifyDesktop has to turn the pop-up's sound off
    // first.
    auto *popup = new CAlarmDlg(deps, owner);
    popup->m_record = RecordOf(alarm);
    popup->m_link = alarm.openAddress;
    popup->m_secondLine = alarm.caption;
    popup->m_snoozeList = alarm.snoozeList;
    popup->m_snoozeNode = alarm.entry;
    popup->m_fromSnooze = alarm.fromSnooze ? 1 : 0;
    return popup;
}

} // namespace

NotifyWindows::NotifyWindows(NotifyWindowsDeps deps)
    : m_deps(std::move(deps))
{
}

NotifyWindows::~NotifyWindows()
{
    CloseAll();
}

void NotifyWindows::Track(QWidget *window)
{
    // Entries of windows deleted since the last call are null by now; dropping them keeps the list
    // from growing over a long run.
    m_windows.removeAll(QPointer<QWidget>());
    m_windows.append(window);
}

void NotifyWindows::CloseAll()
{
    // The loop works on a copy, since deleting a window can delete its children or run code that
    // changes m_windows. A window that went with an earlier one reads as null, and deleting null
    // does nothing.
    const QList<QPointer<QWidget>> windows = m_windows;
    m_windows.clear();
    for (const QPointer<QWidget> &w : windows)
        delete w.data();
}

bool NotifyWindows::ShowAlarmPopup(QWidget *owner, const AlarmShowing &alarm)
{
    auto *popup = AlarmPopup(m_deps, owner, alarm);
    // Pop-ups shown together would cover one another exactly; each further one is moved down and right.
    int open = 0;
    // Counted before Track, so the new pop-up is not included. Those opened from an alert or a
    // desktop notification are tracked too and count as well.
    for (const QPointer<QWidget> &w : std::as_const(m_windows))
        open += qobject_cast<CAlarmDlg *>(w.data()) && w->isVisible() ? 1 : 0;
    Track(popup);
    if (!popup->Create())
        return false;
    // With 3 pop-ups visible the new one moves 72 pixels right and down; with 8 the remainder is 0
    // and the steps start over.
    if (open > 0)
        popup->move(popup->pos() + QPoint(kCascade, kCascade) * (open % 8));
    return true;
}

// On false nothing was shown and no sound was started here, so the caller goes on with its sliding
// window. `alarm` is null for the mail modes.
bool NotifyWindows::NotifyDesktop(int mode, const QString &mainText, const QString &secondLine,
                                  const QString &address, const AlarmShowing *alarm)
{
    if (!m_deps.desktopAlerts)
        return false;
    static const QString kDetails = QStringLiteral("자세히");
    QString summary;
    QString body;
    QList<DesktopNotifier::Action> actions{{QStringLiteral("default"), CAlertWnd::kAlarmHeading}};
    switch (mode) {
    case CAlertWnd::Alarm:
        summary = CAlertWnd::kAlarmHeading;
        body = secondLine + u'\n' + mainText;
        actions.append({QStringLiteral("details"), kDetails});
        break;
    case CAlertWnd::Mail:
        summary = CAlertWnd::kMailHeading;
        body = CAlertWnd::kSenderLabel + u' ' + secondLine + u'\n' + mainText;
        break;
    // The count arrives in mainText: "5" becomes the unread label, a blank and "5통".
    default:
        summary = CAlertWnd::kCountHeading;
        body = CAlertWnd::kUnreadLabel + u' ' + mainText + QStringLiteral("통");
        break;
    }
    // The first action was made with the alarm heading; the heading of the actual mode replaces it
    // here.
    actions.first().label = summary;
    // The callback can run after this call has returned, when the caller's alarm may be gone, so
    // it holds a copy instead of the pointer.
    std::optional<AlarmShowing> copy;
    if (alarm)
        copy = *alarm;
    const bool shown =
        m_deps.desktopAlerts->Notify(summary, body, actions, [this, address, copy](const QString &key) {
            // A key other than "details" opens the address, and so does "details" when no alarm
            // was given.
            if (key == QLatin1String("details") && copy) {
                auto *popup = AlarmPopup(m_deps, nullptr, *copy);
                // The sound was already started along with the notification.
                popup->m_playSound = 0;
                Track(popup);
                popup->Create();
            } else if (m_deps.openLink) {
                m_deps.openLink(address);
            }
        });
    if (!shown)
        return false;
    // The same sound as the sliding alert's.
    CAlertWnd::PlayAlertSound(m_deps, mode == CAlertWnd::Alarm);
    return true;
}

bool NotifyWindows::ShowAlarmAlert(const AlarmShowing &alarm)
{
    if (NotifyDesktop(CAlertWnd::Alarm, alarm.title, alarm.caption, alarm.openAddress, &alarm))
        return true;
    auto *alert = new CAlertWnd(0, m_deps);
    alert->m_mode = CAlertWnd::Alarm;
    alert->SetContent(alarm.title, alarm.openAddress, QString());
    alert->m_secondLine = alarm.caption;
    alert->m_record = RecordOf(alarm);
    alert->m_snoozeList = alarm.snoozeList;
    alert->m_snoozeNode = alarm.entry;
    alert->m_fromSnooze = alarm.fromSnooze;
    // A pop-up that the alert opens is tracked too, so that CloseAll and the cascade count find
    // it.
    alert->m_onPopup = [this](QWidget *popup) { Track(popup); };
    Track(alert);
    return alert->Create();
}

bool NotifyWindows::ShowMailAlert(const MailNotice &notice)
{
    // In `texts`, 0 is the main text, 1 the sender and 3 the message id. The desktop notification
    // opens an address built from the mail root and that id, not openAddress itself.
    const QString mailRoot = RootOf(notice.openAddress);
    if (NotifyDesktop(CAlertWnd::Mail, notice.texts[0], notice.texts[1],
                      CAlertWnd::MailViewAddress(mailRoot, notice.texts[3]), nullptr))
        return true;
    auto *alert = new CAlertWnd(1, m_deps);
    alert->m_mode = CAlertWnd::Mail;
    alert->SetContent(notice.texts[0], notice.openAddress, notice.texts[1]);
    alert->m_messageId = notice.texts[3];
    alert->m_mailRoot = RootOf(notice.openAddress);
    Track(alert);
    return alert->Create();
}

bool NotifyWindows::ShowMailCountAlert(const QString &count, const QString &openAddress)
{
    if (NotifyDesktop(CAlertWnd::MailCount, count, QString(), CAlertWnd::MailListAddress(RootOf(openAddress)),
                      nullptr))
        return true;
    auto *alert = new CAlertWnd(2, m_deps);
    alert->m_mode = CAlertWnd::MailCount;
    // The count goes in the third argument, where a mail alert has the sender; NotifyDesktop takes
    // it as the main text.
    alert->SetContent(QString(), openAddress, count);
    alert->m_mailRoot = RootOf(openAddress);
    Track(alert);
    return alert->Create();
}

bool NotifyWindows::HasItemToolTip() const
{
    return !m_toolTip.isNull();
}

void NotifyWindows::OpenItemToolTip(QWidget *owner, const QString &text, QPoint at)
{
    CloseItemToolTip();
    auto *tip = new CCalToolTip(m_deps);
    tip->m_strText = text;
    m_toolTip = tip;
    Track(tip);
    tip->Open(owner, at.x(), at.y());
}

void NotifyWindows::CloseItemToolTip()
{
    if (m_toolTip)
        m_toolTip->close();
    // Cleared at once, so that HasItemToolTip answers false even if the closed window object is
    // deleted later.
    m_toolTip = nullptr;
}

// m_toolTip is left alone: this tip can be open beside the other kind, and HasItemToolTip and
// CloseItemToolTip take no notice of it.
void NotifyWindows::OpenItemToolTip2(QWidget *owner, const QString &address, QPoint at)
{
    auto *tip = new CCalToolTip2(m_deps);
    Track(tip);
    tip->Create(owner, at.x(), at.y());
    if (!tip->Navigate(address))
        tip->close(); // no engine: nothing to show
}

void NotifyWindows::ShowMissedAlarms(const QList<dataAlarm> &alarms)
{
    if (alarms.isEmpty())
        return;
    CMissedAlarmsDlg *window = MissedAlarmsWindow();
    if (!window) {
        window = new CMissedAlarmsDlg(m_deps);
        m_missed = window;
        Track(window);
    }
    window->AddAlarms(alarms);
    window->show();
}

CMissedAlarmsDlg *NotifyWindows::MissedAlarmsWindow() const
{
    // The cast holds because only ShowMissedAlarms sets m_missed, and to this type. The result is
    // null once the window is deleted.
    return static_cast<CMissedAlarmsDlg *>(m_missed.data());
}

void NotifyWindows::RememberPendingAlarms(const AlarmList &alarms, const AlarmList &snoozed)
{
    const QString path = m_deps.pendingAlarmsFile;
    if (path.isEmpty())
        return;
    // This must come before the write below, which replaces the earlier run's lists. The flag is
    // set first, so a file that cannot be opened is not tried again on later passes.
    if (!m_earlierRunChecked) {
        m_earlierRunChecked = true;
        QFile earlier(path);
        if (earlier.open(QIODevice::ReadOnly)) {
            // A stray huge file is not one of ours.
            const QByteArray bytes = earlier.read(4 * 1024 * 1024);
            m_keptAlarms = bytes;
            const QDateTime now = m_deps.now ? m_deps.now() : QDateTime::currentDateTime();
            ShowMissedAlarms(MissedAlarms::FromEarlierRun(MissedAlarms::Decode(bytes), alarms, snoozed, now));
        }
    }
    const QByteArray bytes = MissedAlarms::Encode(alarms, snoozed);
    // Unchanged lists cost no disk write, however often the alarm pass runs.
    if (bytes == m_keptAlarms)
        return;
    QDir().mkpath(QFileInfo(path).path());
    QSaveFile out(path);
    // QSaveFile replaces the old file only at commit, so a failed write leaves it whole.
    // m_keptAlarms changes only on success; after a failure the next pass sees a difference and
    // tries again.
    if (out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size() && out.commit())
        m_keptAlarms = bytes;
}
