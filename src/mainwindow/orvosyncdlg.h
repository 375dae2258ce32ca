#pragma once

#include "mainwindow/mainmenu.h"
#include "mainwindow/mainwindowview.h"
#include "mainwindow/sessioncontroller.h"
#include "pagehost/bridgehost.h"
#include "service/windowopener.h"
#include "skin/orvodlg.h"

#include <QDateTime>
#include <QIcon>
#include <QPointer>

#include <functional>
#include <list>
#include <memory>
#include <optional>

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
class MainTray;
class QMenu;
class QSystemTrayIcon;
class ServiceBand;
class SavedAccounts;
class ScreenSaverProbe;
class ServiceSession;
class SettingsStore;
class TimerDriver;
class UsageLogger;
enum class PowerEvent;
struct dataAlarm;

// The program's main window: the menu button and date caption, the counter row, the calendar page, the
// sign-in and lock panes while signed out or locked, the tray icon and the popup menu, and the timers
// that poll the service while the user is signed in. The signed-in logic is the SessionController's; this
// class draws what it asks for and handles the user's commands, keys and exit paths.
class COrvoSyncDlg : public COrvoDlg, public MainWindowView, public BridgeHost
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
        ID_LOGOUT = MainMenu::ID_LOGOUT,
        ID_TOPMOST = MainMenu::ID_TOPMOST,
        ID_OPTIONS = MainMenu::ID_OPTIONS,
        ID_OUTLOOKSYNC = MainMenu::ID_OUTLOOKSYNC,
        ID_MINIMODE = MainMenu::ID_MINIMODE,
        ID_WEBCALENDAR = MainMenu::ID_WEBCALENDAR,
        ID_NEWEVENT = MainMenu::ID_NEWEVENT,
        ID_NEWTODO = MainMenu::ID_NEWTODO,
        ID_BLOG = MainMenu::ID_BLOG,
        ID_HELP = MainMenu::ID_HELP,
        ID_ABOUT = MainMenu::ID_ABOUT,
        ID_LOCK = MainMenu::ID_LOCK,
        ID_HIDESHOW = MainMenu::ID_HIDESHOW,
        ID_EXIT = MainMenu::ID_EXIT,
        ID_ANNIVERSARY = 11001,
        ID_CLEARMARKER = 10000,
        IDM_ABOUTBOX = 16,
    };
    // The timers belong to the controller; their names stay reachable here for the window's callers.
    enum TimerId : int {
        kStartupTimer = SessionController::kStartupTimer,
        kCaptionTimer = SessionController::kCaptionTimer,
        kTrayMenuTimer = SessionController::kTrayMenuTimer,
        kStartHiddenTimer = SessionController::kStartHiddenTimer,
        kAlarmListTimer = SessionController::kAlarmListTimer,
        kAlarmFireTimer = SessionController::kAlarmFireTimer,
        kReloginTimer = SessionController::kReloginTimer,
        kKeepAliveTimer = SessionController::kKeepAliveTimer,
        kPageRefreshTimer = SessionController::kPageRefreshTimer,
        kUsageMinuteTimer = SessionController::kUsageMinuteTimer,
        kTrayAnimationTimer = SessionController::kTrayAnimationTimer,
        kPeriodicSyncTimer = SessionController::kPeriodicSyncTimer,
        kLoginSyncTimer = SessionController::kLoginSyncTimer,
        kCounterTimer = SessionController::kCounterTimer,
        kIdleTimer = SessionController::kIdleTimer,
        kVersionTimer = SessionController::kVersionTimer,
    };
    enum TrayIconId : int {
        kIconSignedIn = SessionController::kIconSignedIn,
        kIconSignedOut = SessionController::kIconSignedOut
    };

    // Sizes of the layouts (client sizes given to the frame).
    // The start-up requests wait for the first paint at most this long.
    static constexpr int kWindowUpFallbackMs = 1000;
    static constexpr QSize kSignedOutSize{425, 287};
    static constexpr QSize kExpandedSize{548, 412};
    static constexpr QSize kMiniSize{375, 250};

    explicit COrvoSyncDlg(const MainWindowDeps &deps, QWidget *parent = nullptr);
    ~COrvoSyncDlg() override;

    // Shows the window and runs until one of the close paths ends it. Not QDialog::exec: hiding the window
    // to the tray must not end the program.
    int RunModal();

    // --- state, for the application and tests ---
    SessionController &Controller() { return *m_controller; }
    bool IsLoggedIn() const { return m_controller->IsLoggedIn(); }
    bool IsLocked() const { return m_controller->IsLocked(); }
    bool IsSuspended() const { return m_controller->IsSuspended(); }
    bool IsNavigationBusy() const { return m_controller->IsNavigationBusy(); }
    // Whether the hide/show item reads "프로그램 열기 (&H)": the window's record of being hidden.
    bool IsHiddenRecord() const;
    QString UserName() const { return m_controller->UserName(); }
    int ReloginRetries() const { return m_controller->ReloginRetries(); }
    quint32 UsageMinutes() const { return m_controller->UsageMinutes(); }
    AlarmList &Alarms() { return m_controller->Alarms(); }
    AlarmList &SnoozedAlarms() { return m_controller->SnoozedAlarms(); }
    QMenu *PopupMenu();
    QAction *MenuAction(int id);
    QSystemTrayIcon *TrayIcon() const;
    int TrayIconId() const;
    CDlgBG *BackgroundPane() const { return m_background; }
    CExplorer *Page() const { return m_page; }
    CNavigationBridge *Bridge() const { return m_bridge.get(); }
    CDeskNS *NotificationConnection() const { return m_controller->NotificationConnection(); }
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
    // An end request from outside (SIGTERM, SIGINT, the desktop session ending): ends as the exit command
    // does, without its question and without a synchronisation run: OUT to the notification server, the
    // usage time, the position; dialogs still open are cancelled. Once only.
    void EndSession();
    // Every timer of the window lands in the controller; the tray's come back through OnViewTimer.
    void OnTimer(int id) { m_controller->OnTimer(id); }

    void MiniMode();
    void ExpandedMode();
    void Logout() { m_controller->Logout(); }
    void Lock() { m_controller->Lock(); }
    bool IsScreenTaken() const { return m_controller->IsScreenTaken(); }
    void FireDueAlarms() { m_controller->FireDueAlarms(); }
    void RefreshDateCaption() { m_controller->RefreshDateCaption(); }
    void ReloadPageData() { m_controller->ReloadPageData(); }
    void VersionCheck() { m_controller->VersionCheck(); }
    void ArmLockTimer() { m_controller->ArmLockTimer(); }
    void NavigateLoggedIn(const QString &address) { m_controller->NavigateLoggedIn(address); }

    // --- MainWindowView ---
    QWidget *Owner() override { return this; }
    bool CreateSignInPanes() override;
    void ShowPane(SignInPane pane) override;
    bool StartLogin(bool automatic) override;
    QString LoginUserName() const override;
    void ApplyLayout(::ViewKind kind, bool reload) override;
    ::ViewKind CurrentView() const override { return ::ViewKind(m_viewKind); }
    void HidePage() override;
    void ShowCaption(const QString &text) override;
    void ShowServiceBand(const QString &text) override;
    void SetTrayIcon(int id) override;
    void StartTrayAnimation() override;
    void StopTrayAnimation() override;
    void OnViewTimer(int id) override;
    void EnableSignedInItems(int items, bool enabled) override;
    void ShowCounters(bool show) override;
    void ShowMailLinks() override;
    void ShowMailCount(const QString &text) override;
    void ShowNavigationCounts(const QString &schedule, const QString &share,
                              const QString &invitation) override;
    QRect Monitor() const override;
    bool IsHiddenToTray() const override { return IsHiddenRecord(); }
    void HideToTray() override;
    void SavePosition() override;
    void Close() override { CloseWindow(); }
    void ShowError(const QString &text) override;

    // --- BridgeHost ---
    int ViewKind() const override { return m_viewKind; }
    void SetViewKind(int kind) override { m_viewKind = kind; }
    void SetNavigationBusy(bool busy) override { m_controller->SetNavigationBusy(busy); }
    void ResizeWindow(int leftShift, QSize size) override;
    void SetFrameSize(QSize size, int frameType, int xAdjust) override;
    void PlacePage(QRect rect) override;
    void MoveMailLabels(QPoint label, QPoint count) override;
    void PlaceCounter(Counter counter, QRect label, QRect count) override;
    void SetCounterLabelText(Counter counter, const QString &text) override;
    void RunScript(const QString &script) override; // also MainWindowView's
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
    void paintEvent(QPaintEvent *event) override;

private:
    // The window's first picture is up, or kWindowUpFallbackMs passed without one: the usage posts and
    // the first version check.
    void OnWindowUp();
    void InitDialog();
    void BuildControls();
    void BuildMenu();
    // The menu's entry for command `id`; null while the menu has not been built.
    QAction *BuiltMenuAction(int id) const;
    void BuildTray();
    void RestorePosition();
    void ApplyTaskBarPresence();
    void FirstRunBookkeeping();

    void ShowTrayMenu();

    void ApplyMenuEnabling();
    // Signed in and locked: a signed-in browser hand-over would get round the lock.
    bool HandsOverPastTheLock() const;
    void SetMenuEnabled(int id, bool enabled);
    void RenameHideShow(bool hidden);
    void ToggleTopmost();
    void OpenOptions();
    void OpenSyncPrompt();

    void Exit();
    void TitleClose();
    // The end of a confirmed exit: usage time and position are kept, then the window closes, after a sync
    // when the settings ask for one on exit.
    void SaveAndClose();
    void TitleMinimise();
    // Ends the modal loop (OnCancel).
    void CloseWindow();
    // Cancels the modal dialogs still open, so their loops return before the window's ends.
    void CancelOpenDialogs();

    void UpdateHeaderRow();
    void HideBackgroundPane();
    void LayoutExpanded();
    void OnDocumentComplete();
    void ShowMailLinksAgain();
    void KeepMiniLayout();
    void RestoreMiniLayout();

    void OpenCounterPage(int id);
    QString CalendarUrl(const QString &path) const;

    MainWindowDeps m_deps;
    std::unique_ptr<SessionController> m_controller;
    std::unique_ptr<CNavigationBridge> m_bridge;
    CDlgBG *m_background = nullptr;
    CExplorer *m_page = nullptr;

    COrvoButton *m_menuButton = nullptr;
    QWidget *m_separatorLine = nullptr;
    COrvoStatic *m_dateCaption = nullptr;
    ServiceBand *m_serviceBand = nullptr;
    COrvoButton *m_syncButton = nullptr;
    COrvoButton *m_mailLabel = nullptr;
    COrvoButton *m_mailCount = nullptr;
    COrvoButton *m_counterLabels[3] = {};
    COrvoButton *m_counterCounts[3] = {};

    QMenu *m_menu = nullptr;
    MainTray *m_tray = nullptr;
    QPoint m_trayCursor;

    // The mini layout a lock left, for the unlock to put back.
    struct KeptMiniLayout
    {
        QSize size = kMiniSize;
        QRect page{5, 52, 365, 195};
        QPoint mailLabel{295, 30};
        QPoint mailCount{345, 28};
        QRect labels[3];
        QRect counts[3];
        QString labelTexts[3];
    };
    std::optional<KeptMiniLayout> m_keptMini;

    int m_viewKind = 0;
    bool m_firstLayout = true;
    bool m_menuFromButton = false;
    bool m_initialised = false;
    bool m_closing = false;
    bool m_firstStart = false; // the settings said so; "ins" goes out with "exe"
    bool m_drawn = false;
    bool m_windowUp = false;
};
