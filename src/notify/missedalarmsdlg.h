#pragma once

#include "service/alarmrequests.h"
#include "skin/orvodlg.h"

#include <QList>

class COrvoButton;
class COrvoStatic;
class QVBoxLayout;
struct NotifyWindowsDeps;

// "놓친 알림": the alarms that fell due while the machine slept or the screen was held, each with its time
// and a link that opens it in the web calendar; one button dismisses them all. Modeless and
// self-deleting; alarms missed while it is open are added to it.
class CMissedAlarmsDlg : public COrvoDlg
{
    Q_OBJECT
public:
    enum ControlId : int { IDC_DISMISS = 1, IDC_PANEL = 1038, IDC_FIRST_ROW = 2000 };
    static constexpr int kMaxRows = 8;

    explicit CMissedAlarmsDlg(const NotifyWindowsDeps &deps);
    ~CMissedAlarmsDlg() override;

    void AddAlarms(const QList<dataAlarm> &alarms);
    const QList<dataAlarm> &Alarms() const { return m_alarms; }
    // The address the row's link opens.
    QString AddressOf(const dataAlarm &alarm) const;
    // The row's time: the alarm list's caption, or the alarm time when there is none.
    static QString TimeText(const dataAlarm &alarm);

    static const QString kTitle;
    static const QString kDismissAll;
    static const QString kMoreFormat;

protected:
    bool OnCommand(int id) override;

private:
    void Rebuild();

    const NotifyWindowsDeps &m_deps;
    QList<dataAlarm> m_alarms;
    QList<QWidget *> m_rowWidgets;
    COrvoStatic *m_panel = nullptr;
    COrvoStatic *m_more = nullptr;
    COrvoButton *m_dismiss = nullptr;
};
