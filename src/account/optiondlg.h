#pragma once

#include "skin/orvodlg.h"

#include <QString>

#include <functional>

class CLumSlider;
class COrvoButton;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class SettingsStore;

// What the general options page needs beyond the settings.
struct OptionPageDeps
{
    SettingsStore &settings;
    COrvoDlg *mainWindow = nullptr;           // follows the transparency slider live; may be null
    QString autoStartCommand;                 // the auto-start entry's text: the program's own executable
    std::function<void(bool mail)> openSound; // the sound dialog, for alarms or for mail
    std::function<void(const QString &path)> openSignedIn; // a service page in the browser, signed in
    // The message dialog: mode 0 a notice, 2 the notice the user may suppress; answers OK and, for mode
    // 2, whether the user asked not to see it again.
    std::function<bool(const QString &caption, const QString &text, int mode, bool *notAgain)> message;
    std::function<void(int notimode)> postStatistics; // fire and forget
};

// The options' general page (dialog 131): start-up, task bar, exit, lock, alarm and mail notices and the
// window transparency, which the main window follows while the slider moves.
class COptionDlg : public COrvoDlg
{
    Q_OBJECT
public:
    enum ControlId : int {
        IDC_AUTOSTART = 1010,
        IDC_HIDEINTRAY = 1012,
        IDC_ALARM_POPUP = 1015,
        IDC_ALARM_ALERT = 1016,
        IDC_NOALARM_FULLSCREEN = 1017,
        IDC_ALARM_SOUND = 1018,
        IDC_ALARM_SOUND_SET = 1019,
        IDC_TASKBAR = 1020,
        IDC_MAIL_SOUND = 1021,
        IDC_MAIL_SOUND_SET = 1022,
        IDC_CATEGORY = 1023,
        IDC_BACKGROUND = 1037,
        IDC_LOCKTIME = 1048,
        IDC_TRANS = 1054,
        IDC_CAPTION_BASIC = 1064,
        IDC_CAPTION_ALARM = 1065,
        IDC_CAPTION_NOTICE = 1066,
        IDC_EXITHIDE = 1071,
        IDC_CAPTION_TRANS = 1108,
        IDC_CAPTION_MAIL = 1227,
        IDC_CAPTION_EVENT = 1228,
        IDC_MAIL_ALARM = 1229,
        IDC_LOCK_HELP = 1235,
        IDC_LOCK = 1262,
    };
    static constexpr int kTemplateId = 131;

    explicit COptionDlg(OptionPageDeps deps, QWidget *parent = nullptr);

    // OK: the controls go to the settings, the auto-start entry follows, the statistics are posted.
    void Store();
    // Cancel: the main window (and SetTrans) go back to the transparency the page started with.
    void Restore();

    int StoredTransparency() const { return m_storedTrans; }
    int CurrentTransparency() const { return m_currentTrans; }

    static const QString kCategoryCaption;
    static const QString kCategoryText;
    static const QString kLockCaption;
    static const QString kLockText;

    void OnHScroll(int code, int position, QWidget *scrollBar) override;

protected:
    bool OnCommand(int id) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void Build();
    void OpenCategoryPage();

    OptionPageDeps m_deps;
    int m_storedTrans = 100;
    int m_currentTrans = 100;
    QCheckBox *m_autoStart = nullptr;
    QCheckBox *m_hideInTray = nullptr;
    QCheckBox *m_taskBar = nullptr;
    QCheckBox *m_exitHide = nullptr;
    QCheckBox *m_lock = nullptr;
    QComboBox *m_lockTime = nullptr;
    QButtonGroup *m_alarmMode = nullptr;
    QCheckBox *m_alarmSound = nullptr;
    QCheckBox *m_noFullscreen = nullptr;
    QCheckBox *m_mailAlarm = nullptr;
    QCheckBox *m_mailSound = nullptr;
    CLumSlider *m_slider = nullptr;
};
