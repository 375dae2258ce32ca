#pragma once

#include "account/loginhost.h"
#include "service/windowopener.h"
#include "notify/net/desknshost.h"
#include "outlooksync/syncfronthost.h"
#include "pagehost/bridgehost.h"
#include "skin/orvodlg.h"

#include <QDateTime>
#include <QIcon>
#include <QPointer>

#include <functional>
#include <list>
#include <memory>

class AlarmRequests;
struct MailCount;
struct NavigationCounts;
class CDeskNS;
class DateCaption;
class CDlgBG;
class CExplorer;
class CNavigationBridge;
class COrvoButton;
class COrvoStatic;
class CPowerNotify;
class ConnectionState;
class FullScreenProbe;
class HttpContext;
class IdleTimeSource;
class QAction;
class QMenu;
class QSystemTrayIcon;
class SavedAccounts;
class ScreenSaverProbe;
class ServiceSession;
class SettingsStore;
class TimerDriver;
class UsageLogger;
enum class PowerEvent;
struct dataAlarm;

// What the main window is given: the session and settings, the timers, the openers of other windows and
// the platform probes. Nothing here is owned by the window.
struct MainWindowDeps
{
    SettingsStore &settings;
    ServiceSession &session;
    HttpContext &http;
    SavedAccounts &accounts;
    TimerDriver &timers;    // the window's own timers 4096..4119
    TimerDriver &netTimers; // the notification connection's reconnect timer
    WindowOpener &opener;
    UsageLogger &usage;
    ConnectionState &connection;
    FullScreenProbe &fullScreen;
    ScreenSaverProbe &screenSaver;
    CPowerNotify &power;
    std::function<QDateTime()> now;
    // Loads the idle-time module; null when there is none.
    std::function<std::unique_ptr<IdleTimeSource>()> loadIdleTime;
    // Waits between connection checks (a second each); tests pass one that returns at once.
    std::function<void(int ms)> sleep;
    // The update check of the hourly version check: answers CUpdateCheck's result and, for an agreed
    // update, starts the updater.
    std::function<int()> checkForUpdate;
    std::function<bool()> launchUpdater;
    // Called once the window can be raised by a second start (the single-instance claim publishes it).
    std::function<void()> publish;
    const ScreenGeometry *screens = nullptr; // the system's when null
    bool showTrayIcon = true;
    // The program folder the page host module is loaded from; the executable's folder when empty.
    QString programDir;
};

// The program's main window: the menu button and date caption, the counter row, the calendar page, the
// sign-in and lock panes while signed out or locked, the tray icon and the popup menu, and the timers
// that poll the service while the user is signed in.
class COrvoSyncDlg : public COrvoDlg,
                     public LoginHost,
                     public DeskNSHost,
                     public BridgeHost,
                     public SyncFrontHost
{
    Q_OBJECT
public:
    enum DialogId : int { kDialogId = 102 };
    enum ControlId : int {
        MenuButton = 1008,
        SeparatorLine = 1023,
        DateCaptionId = 1024,
        SyncButton = 1000,
        PageControl = 1068,
        MailLabel = 1230,
        MailLabelAlt = 1227,
        NewMailCount = 3027,
        ScheduleLabel = 1235,
        ScheduleCount = 1047,
        ShareLabel = 1236,
        ShareCount = 1048,
        InvitationLabel = 1237,
        InvitationCount = 1049,
    };
    enum CommandId : int {
        ID_LOGOUT = 32782,
        ID_TOPMOST = 32783,
        ID_OPTIONS = 32784,
        ID_OUTLOOKSYNC = 32793,
        ID_MINIMODE = 32794,
        ID_WEBCALENDAR = 32785,
        ID_NEWEVENT = 32786,
        ID_NEWTODO = 32787,
        ID_BLOG = 32788,
        ID_HELP = 32789,
        ID_ABOUT = 32790,
        ID_LOCK = 32799,
        ID_HIDESHOW = 32791,
        ID_EXIT = 32792,
        ID_ANNIVERSARY = 11001,
        ID_CLEARMARKER = 10000,
        IDM_ABOUTBOX = 16,
    };
    enum TimerId : int {
        kStartupTimer = 4096,
        kCaptionTimer = 4097,
        kTrayMenuTimer = 4098,
        kStartHiddenTimer = 4099,
        kAlarmListTimer = 4100,
        kAlarmFireTimer = 4101,
        kReloginTimer = 4102,
        kKeepAliveTimer = 4103,
        kPageRefreshTimer = 4104,
        kUsageMinuteTimer = 4112,
        kTrayAnimationTimer = 4113,
        kPeriodicSyncTimer = 4115,
        kLoginSyncTimer = 4116,
        kCounterTimer = 4117,
        kIdleTimer = 4118,
        kVersionTimer = 4119,
    };
    enum TrayIconId : int { kIconSignedIn = 161, kIconSignedOut = 180 };
    static constexpr int kTrayFrames[4] = {202, 203, 204, 201};

    // Sizes of the layouts (client sizes given to the frame).
    static constexpr QSize kSignedOutSize{425, 287};
    static constexpr QSize kExpandedSize{548, 412};
    static constexpr QSize kMiniSize{375, 250};

    explicit COrvoSyncDlg(const MainWindowDeps &deps, QWidget *parent = nullptr);
    ~COrvoSyncDlg() override;

    // Shows the window and runs until one of the close paths ends it. Not QDialog::exec: hiding the window
    // to the tray must not end the program.
    int RunModal();

    // --- state, for the application and tests ---
    bool IsLoggedIn() const { return m_loggedIn; }
    bool IsLocked() const { return m_locked; }
    bool IsSuspended() const { return m_suspended; }
    bool IsNavigationBusy() const { return m_navigationBusy; }
    // Whether the hide/show item reads "프로그램 열기 (&H)": the window's record of being hidden.
    bool IsHiddenRecord() const;
    QString UserName() const { return m_userName; }
    int ReloginRetries() const { return m_reloginRetries; }
    quint32 UsageMinutes() const { return m_usageMinutes; }
    AlarmList &Alarms() { return m_alarms; }
    AlarmList &SnoozedAlarms() { return m_snoozed; }
    QMenu *PopupMenu() const { return m_menu; }
    QAction *MenuAction(int id) const;
    QSystemTrayIcon *TrayIcon() const { return m_tray; }
    int TrayIconId() const { return m_trayIconId; }
    CDlgBG *BackgroundPane() const { return m_background; }
    CExplorer *Page() const { return m_page; }
    CNavigationBridge *Bridge() const { return m_bridge.get(); }
    CDeskNS *NotificationConnection() const { return m_deskNS.get(); }
    QWidget *Control(int id) const;
    QString ToolTipText(int id) const;

    // --- commands ---
    // A menu, title-bar or button command by id; true when it was one of the window's.
    bool OnCommand(int id) override;
    // The menu button (1008) and the tray's right click show the menu through here.
    void OnMenuButton();
    void OnTrayLeftClick();
    void OnTrayRightClick(const QPoint &cursor);
    // A second start of the program: show, restore, raise and focus the window, also from the tray.
    void BringForward();
    // The registered terminate request: quits without a question, usage post or position save.
    void OnTerminate();
    void OnPowerEvent(PowerEvent event);
    // Every timer of the window lands here.
    void OnTimer(int id);

    void MiniMode();
    void ExpandedMode();
    void Logout();
    void Lock();
    // The screen is taken by a full-screen program or a screen saver.
    bool IsScreenTaken() const;
    // The pass of timer 4101 over the alarm and snooze lists.
    void FireDueAlarms();
    void RefreshDateCaption();
    void ReloadPageData();
    void VersionCheck();
    // Rearms the idle lock from IsLock and LockTime.
    void ArmLockTimer();

    // --- LoginHost ---
    bool LookupNotificationServer(const QString &userId) override;
    void OnLoginResult(bool success, bool automatic) override;
    void OnUnlock() override;
    void NavigateLoggedIn(const QString &address) override;

    // --- DeskNSHost ---
    void SetMailServer(const QString &host) override;
    void NotifyMessengerUse(bool on) override;
    void StartCounterTimer(int periodMs) override;
    void StopCounterTimer() override;
    void OnNewMail(const QString &text, const QString &sender, const QString &word5,
                   const QString &messageId) override;

    // --- BridgeHost ---
    int ViewKind() const override { return m_viewKind; }
    void SetViewKind(int kind) override { m_viewKind = kind; }
    void SetNavigationBusy(bool busy) override { m_navigationBusy = busy; }
    void ResizeWindow(int leftShift, QSize size) override;
    void SetFrameSize(QSize size, int frameType, int xAdjust) override;
    void PlacePage(QRect rect) override;
    void MoveMailLabels(QPoint label, QPoint count) override;
    void PlaceCounter(Counter counter, QRect label, QRect count) override;
    void SetCounterLabelText(Counter counter, const QString &text) override;
    void RunScript(const QString &script) override;

    // SyncFrontHost: the synchronisation prompt's run animates the tray like the automatic ones.
    void StartSyncAnimation() override { StartTrayAnimation(); }
    void StopSyncAnimation() override
    {
        StopTrayAnimation();
        RestoreTrayIcon();
    }
    void RunPageScript(const QString &script) override { RunScript(script); }
    void SendUsageEvent(const QString &event) override;
    void OpenInBrowser(const QString &address) override;
    void EnableEditorMenuItems(bool enable) override;
    void ShowMainWindow() override;
    QPoint CursorPos() const override;
    QWidget *OwnerWindow() override { return this; }
    WindowOpener &Opener() override { return m_deps.opener; }

    // The texts of the window's menu records.
    static const QString kHideText;
    static const QString kShowText;
    static const QString kMiniText;
    static const QString kExpandText;
    static const QString kTitle;

Q_SIGNALS:
    // The window has closed (any path); the application ends after it.
    void closed();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    void reject() override;

private:
    void InitDialog();
    void BuildControls();
    void BuildMenu();
    void BuildTray();
    void RestorePosition();
    void ApplyTaskBarPresence();
    void FirstRunBookkeeping();

    void StartBackgroundPane();
    void StartHidden();
    void OnRelogin();
    void KeepAlive();
    void PeriodicSync();
    void SyncAtLogin();
    void IdleCheck();
    void AnimateTray();
    void ShowTrayMenu();

    void ApplyMenuEnabling();
    void SetMenuEnabled(int id, bool enabled);
    void RenameHideShow(bool hidden);
    void HideToTray();
    void ToggleTopmost();
    void OpenOptions();
    void OpenSyncPrompt();
    void RunAutomaticSync(bool closeAfterwards);
    void StartTrayAnimation();
    void StopTrayAnimation();
    void RestoreTrayIcon();
    void SetTrayIcon(int id);

    void Exit();
    void TitleClose();
    // The end of a confirmed exit: usage time and position are kept, then the window closes, after a sync
    // when the settings ask for one on exit.
    void SaveAndClose();
    void TitleMinimise();
    // Ends the modal loop (OnCancel).
    void CloseWindow();
    void SavePosition();
    void SendUsageTime();
    void SignOffNotification();

    void ShowCounters(bool show);
    void UpdateHeaderRow();
    void HideBackgroundPane();
    void LayoutExpanded();
    void StopPollingTimers(bool withSync);
    void StartPollingTimers();
    void FetchAlarmsAndFire();
    bool LoadAlarmList();
    bool CheckAlarmItem(int id);
    void LoadMailCount();
    void LoadNavigationCounts();
    void FireList(AlarmList &list, bool checkItem, const QDateTime &now);
    bool MayAnnounceMail() const;
    void ShowCounts(const ::MailCount *mail, const NavigationCounts *navigation);
    bool WaitForConnection(int attempts);
    void OnDocumentComplete();

    void OpenCounterPage(int id);
    QString CalendarUrl(const QString &path) const;

    MainWindowDeps m_deps;
    std::unique_ptr<IdleTimeSource> m_idle;
    std::unique_ptr<CNavigationBridge> m_bridge;
    std::unique_ptr<CDeskNS> m_deskNS;
    CDlgBG *m_background = nullptr;
    CExplorer *m_page = nullptr;

    COrvoButton *m_menuButton = nullptr;
    QWidget *m_separatorLine = nullptr;
    COrvoStatic *m_dateCaption = nullptr;
    COrvoButton *m_syncButton = nullptr;
    COrvoButton *m_mailLabel = nullptr;
    COrvoButton *m_mailCount = nullptr;
    COrvoButton *m_counterLabels[3] = {};
    COrvoButton *m_counterCounts[3] = {};

    QMenu *m_menu = nullptr;
    QSystemTrayIcon *m_tray = nullptr;
    int m_trayIconId = kIconSignedOut;
    QPoint m_trayCursor;

    bool m_loggedIn = false;
    bool m_locked = false;
    bool m_suspended = false;
    int m_viewKind = 0;
    bool m_firstLayout = true;
    bool m_navigationBusy = false;
    bool m_menuFromButton = false;
    bool m_initialised = false;
    bool m_closing = false;
    bool m_versionSeen = false;

    AlarmList m_alarms;
    AlarmList m_snoozed;
    quint32 m_usageMinutes = 0;
    int m_reloginRetries = 0;
    int m_trayAnimation = 0;
    int m_lockThresholdMs = 0;

    QString m_userName;
    std::unique_ptr<AlarmRequests> m_requests;
    std::unique_ptr<DateCaption> m_caption;
};
