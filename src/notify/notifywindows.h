#pragma once

#include "notify/notifydeps.h"
#include "service/windowopener.h"

#include <QList>
#include <QPointer>

class CAlarmDlg;
class CAlertWnd;
class CCalToolTip;
class CMissedAlarmsDlg;
class QWidget;

// Opens the notification windows for the window opener: alarm pop-ups and alerts, mail alerts, the page's
// item tool tips. The windows delete themselves; this keeps weak references only to find the one tool tip
// and, at the end, to close what is still open before the lists the pop-ups write into go away.
class NotifyWindows
{
public:
    explicit NotifyWindows(NotifyWindowsDeps deps);
    ~NotifyWindows();

    bool ShowAlarmPopup(QWidget *owner, const AlarmShowing &alarm);
    bool ShowAlarmAlert(const AlarmShowing &alarm);
    bool ShowMailAlert(const MailNotice &notice);
    bool ShowMailCountAlert(const QString &count, const QString &openAddress);

    bool HasItemToolTip() const;
    void OpenItemToolTip(QWidget *owner, const QString &text, QPoint at);
    void CloseItemToolTip();
    void OpenItemToolTip2(QWidget *owner, const QString &address, QPoint at);

    // One summary window of missed alarms; alarms missed while it is open are added to it.
    void ShowMissedAlarms(const QList<dataAlarm> &alarms);
    CMissedAlarmsDlg *MissedAlarmsWindow() const;
    // After each alarm pass: the first one after start gathers what the earlier run's lists held and fell
    // due while the program was not running; every one keeps the lists for the next start.
    void RememberPendingAlarms(const AlarmList &alarms, const AlarmList &snoozed);

    // Closes every window still open.
    void CloseAll();

    const NotifyWindowsDeps &Deps() const { return m_deps; }

private:
    void Track(QWidget *window);
    // The alert as a desktop notification; false when there is no notification service to take it.
    bool NotifyDesktop(int mode, const QString &mainText, const QString &secondLine, const QString &address,
                       const AlarmShowing *alarm);

    NotifyWindowsDeps m_deps;
    QList<QPointer<QWidget>> m_windows;
    QPointer<QWidget> m_toolTip;
    QPointer<QWidget> m_missed;
    bool m_earlierRunChecked = false;
    QByteArray m_keptAlarms;
};
