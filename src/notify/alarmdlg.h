#pragma once

#include "service/alarmrequests.h"
#include "service/windowopener.h"
#include "skin/orvodlg.h"

#include <memory>

class COrvoButton;
class COrvoStatic;
class QCheckBox;
class QComboBox;
class TimerDriver;
struct NotifyWindowsDeps;

// The alarm pop-up (dialog 166): the item's title and start as links that open it in the web calendar,
// the alarm sound, and "후 다시 알림" to put the alarm back into the main window's snooze list. Modeless
// and self-deleting; any number may be open, one per alarm. It comes up above every window for its first
// second without taking the keyboard from what the user is typing.
class CAlarmDlg : public COrvoDlg
{
    Q_OBJECT
public:
    enum ControlId : int {
        kDialogId = 166,
        IDOK = 1,
        IDC_PANEL = 1038,
        IDC_SECOND_LINE = 1055,
        IDC_STATIC_1056 = 1056,
        IDC_TITLE_LINK = 1057,
        IDC_SEPARATOR_LINE = 1060,
        IDC_SNOOZE = 1061,
        IDC_SNOOZE_LIST = 1048,
        IDC_SNOOZE_LABEL = 1062,
        kIconBitmap = 3004,
        kSeparatorBitmap = 167,
    };
    enum TimerId : int { kTopmostTimer = 1000 };
    static constexpr int kTopmostMs = 1000;

    CAlarmDlg(const NotifyWindowsDeps &deps, QWidget *owner = nullptr);
    ~CAlarmDlg() override;

    // Set by the creator before Create.
    dataAlarm m_record;
    QString m_link;       // opened by the two link buttons
    QString m_secondLine; // the caption, or empty for the template text
    int m_playSound = 1;  // 0 when the alert window has made its own sound
    AlarmList *m_snoozeList = nullptr;
    dataAlarm *m_snoozeNode = nullptr;
    int m_fromSnooze = 0;

    // Fills the controls, plays the sound and shows the window.
    bool Create();

    TimerDriver &Timers() const { return *m_timers; }

    static const QString kTitle;
    static const QString kDefaultSecondLine;
    static const QString kSecondLineSuffix;
    static const QString kSnoozeLabel;

protected:
    bool OnCommand(int id) override;

private:
    void OnTimer(int id);
    void OnOK();
    void OpenLink();

    const NotifyWindowsDeps &m_deps;
    std::unique_ptr<TimerDriver> m_timers;
    COrvoStatic *m_panel = nullptr;
    COrvoButton *m_titleLink = nullptr;
    COrvoButton *m_secondLink = nullptr;
    COrvoStatic *m_static1056 = nullptr;
    COrvoStatic *m_separator = nullptr;
    QCheckBox *m_snooze = nullptr;
    QComboBox *m_snoozeChoice = nullptr;
    COrvoStatic *m_snoozeLabel = nullptr;
    COrvoButton *m_ok = nullptr;
};
