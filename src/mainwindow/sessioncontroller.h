#pragma once

#include "account/loginhost.h"
#include "mainwindow/mainwindowview.h"
#include "notify/net/desknshost.h"
#include "service/windowopener.h"

#include <QDateTime>

#include <functional>
#include <memory>

class AlarmRequests;
class CDeskNS;
class CPowerNotify;
class ConnectionState;
class DateCaption;
class FullScreenProbe;
class HttpContext;
class IdleTimeSource;
class SavedAccounts;
class ScreenGeometry;
class ScreenSaverProbe;
class ServiceSession;
class SettingsStore;
class TimerDriver;
class UsageLogger;
enum class PowerEvent;
struct MailCount;
struct NavigationCounts;

// What the main window and its session controller are given: the session and settings, the timers, the
// openers of other windows and the platform probes. Nothing here is owned by either.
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
    // Reads the hosts file again before a sign-in: a service restarted on other ports is found without a
    // restart of the program. Null: the hosts stay as they are.
    std::function<void()> reloadHosts;
};

// The signed-in state machine of the main window: sign-in results, logout, lock and unlock, the timers
// 4096..4119, re-login and its retries, keep-alive, polling, alarm firing over the alarm and snooze lists,
// the counters, the version check, power and idle events. It draws nothing: the window is a MainWindowView.
class SessionController : public LoginHost, public DeskNSHost
{
public:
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

    static constexpr int kReloginAfterFailureMs = 10000;
    static constexpr int kReloginRetryMs = 2000;
    static constexpr int kReloginAfterResumeMs = 100;
    static constexpr int kMaxReloginRetries = 4;
    // Once the quick retries are used up, a service that cannot be reached is looked for at this pace (and
    // at once when the network comes back or the machine wakes up) until the sign-in works.
    static constexpr int kReloginSlowMs = 5 * 60000;
    static constexpr int kKeepAliveAttempts = 6;

    SessionController(const MainWindowDeps &deps, MainWindowView &view);
    ~SessionController() override;

    // The start of the window: makes the notification connection and arms the start-up timers. The idle
    // source is loaded by the first idle check.
    void Start();
    // The window has been drawn for the first time (or never will be): the first version check.
    void OnWindowUp();

    // --- state ---
    bool IsLoggedIn() const { return m_loggedIn; }
    bool IsLocked() const { return m_locked; }
    bool IsSuspended() const { return m_suspended; }
    bool IsNavigationBusy() const { return m_navigationBusy; }
    void SetNavigationBusy(bool busy) { m_navigationBusy = busy; }
    QString UserName() const { return m_userName; }
    int ReloginRetries() const { return m_reloginRetries; }
    quint32 UsageMinutes() const { return m_usageMinutes; }
    AlarmList &Alarms() { return m_alarms; }
    AlarmList &SnoozedAlarms() { return m_snoozed; }
    CDeskNS *NotificationConnection() const { return m_deskNS.get(); }
    AlarmRequests &Requests() { return *m_requests; }
    // Whether the mail links belong in the counter row: signed in with a known mail server.
    bool HasMailServer() const;
    // Requests failed for want of the service and the re-login is looking for it; the band says so.
    bool IsServiceUnreachable() const { return m_unreachable; }
    static inline const QString kUnreachableBandText =
        QStringLiteral("서비스에 연결할 수 없습니다 · 다시 연결 중…");

    // The terminate request unloads the idle-time module before the program ends.
    void DropIdleSource();

    // --- events ---
    void OnTimer(int id);
    void OnPowerEvent(PowerEvent event);
    // The machine is online again after it was offline.
    void OnNetworkUp();
    // The user's logout; it also ends a lock. A sign-out of the program's own (a failed poll, sleep) keeps
    // the lock, which the automatic re-login puts back.
    void Logout();
    void Lock();
    // The pass of timer 4101 over the alarm and snooze lists.
    void FireDueAlarms();
    void ReloadPageData();
    void VersionCheck();
    void RefreshDateCaption();
    // Rearms the idle lock from IsLock and LockTime (at sign-in, and after the options were confirmed).
    void ArmLockTimer();
    void OnOptionsConfirmed();
    // An editor ended with OK: an alarm it set or moved may be due before the next five-minute poll.
    void OnEditorSaved();
    // The end of any confirmed exit: tells the notification server and stops its reconnects.
    void SignOffNotification();
    void SendUsageTime();
    // An automatic synchronisation run with the tray animation; closes the window afterwards when asked.
    void RunAutomaticSync(bool closeAfterwards);
    // The counter links reload their counts before their page opens.
    void LoadMailCount();
    void LoadNavigationCounts();
    // The screen is taken by a full-screen program or a screen saver.
    bool IsScreenTaken() const;

    // --- LoginHost ---
    void BeforeSignIn() override;
    bool LookupNotificationServer(const QString &userId) override;
    void OnLoginResult(bool success, bool automatic) override;
    void OnUnlock() override;
    // Opens a service page in the user's browser, signed in when the session is; says so when no browser
    // could be started.
    void NavigateLoggedIn(const QString &address) override;
    static inline const QString kNoBrowserText =
        QStringLiteral("웹 브라우저를 열 수 없습니다. 기본 웹 브라우저가 설치되어 있는지 확인해 주세요.");

    // --- DeskNSHost ---
    void SetMailServer(const QString &host) override;
    void NotifyMessengerUse(bool on) override;
    void StartCounterTimer(int periodMs) override;
    void StopCounterTimer() override;
    void OnNewMail(const QString &text, const QString &sender, const QString &word5,
                   const QString &messageId) override;

private:
    void StartSignInPanes();
    void StartHidden();
    void OnRelogin();
    void KeepAlive();
    void PeriodicSync();
    void SyncAtLogin();
    void IdleCheck();
    void RestoreTrayIcon();
    void StopPollingTimers(bool withSync);
    void StartPollingTimers();
    void FetchAlarmsAndFire();
    bool LoadAlarmList();
    void SignOut();
    void LogoutAndRetry(bool unreachable);
    // The band over the window while the service cannot be reached.
    void SetUnreachable(bool unreachable);
    // The last sign-in failed because no service answered (not because it refused the password).
    bool SignInFoundNoService() const;
    // The re-login comes at once, for a service that may be back (network up, wake-up).
    void ReloginSoon();
    void FireList(AlarmList &list, bool checkItem, const QDateTime &now);
    bool MayAnnounceMail() const;
    void ShowCounts(const ::MailCount *mail, const NavigationCounts *navigation);
    bool WaitForConnection(int attempts);
    QString CalendarUrl(const QString &path) const;

    MainWindowDeps m_deps;
    MainWindowView &m_view;
    std::unique_ptr<IdleTimeSource> m_idle;
    bool m_idleDropped = false; // the terminate request unloaded it; it is not loaded again
    std::unique_ptr<CDeskNS> m_deskNS;
    std::unique_ptr<AlarmRequests> m_requests;
    std::unique_ptr<DateCaption> m_caption;

    bool m_loggedIn = false;
    bool m_locked = false;
    bool m_suspended = false;
    bool m_navigationBusy = false;
    bool m_versionSeen = false;
    bool m_unreachable = false;
    AlarmList m_alarms;
    AlarmList m_snoozed;
    quint32 m_usageMinutes = 0;
    int m_reloginRetries = 0;
    int m_lockThresholdMs = 0;
    QString m_userName;
};
