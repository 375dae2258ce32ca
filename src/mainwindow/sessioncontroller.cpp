#include "mainwindow/sessioncontroller.h"

#include "mainwindow/alarmclock.h"
#include "mainwindow/datecaption.h"
#include "mainwindow/mainwindowrules.h"
#include "mainwindow/usagestats.h"
#include "notify/missedalarms.h"
#include "notify/net/deskns.h"
#include "orvokit/httpbudget.h"
#include "orvokit/httpcontext.h"
#include "orvokit/platform/connectionstate.h"
#include "orvokit/platform/fullscreenwindow.h"
#include "orvokit/platform/idletime.h"
#include "orvokit/platform/powernotify.h"
#include "orvokit/platform/screensaver.h"
#include "orvokit/timerdriver.h"
#include "service/alarmrequests.h"
#include "service/servicesession.h"
#include "service/sessionrequests.h"
#include "service/settingsstore.h"
#include "update/updatecheck.h"


using namespace Qt::StringLiterals;

namespace {

const QString kEventReload = u"event_reload();"_s;
const QString kTodoReload = u"todo_reload();"_s;

bool IsMini(int kind)
{
    return kind == int(ViewKind::Mini) || kind == int(ViewKind::MiniSingle);
}

} // namespace

SessionController::SessionController(const MainWindowDeps &deps, MainWindowView &view)
    : m_deps(deps)
    , m_view(view)
    , m_requests(std::make_unique<AlarmRequests>(deps.session))
    , m_caption(std::make_unique<DateCaption>())
{
    m_deps.timers.SetHandler([this](int id) { OnTimer(id); });
    m_deps.connection.SetOnlineHandler([this] { OnNetworkUp(); });
}

SessionController::~SessionController()
{
    m_deps.connection.SetOnlineHandler({});
    m_deps.timers.SetHandler({});
}

void SessionController::Start()
{
    m_deskNS = std::make_unique<CDeskNS>(*this, m_deps.netTimers);
    m_deskNS->SetCodePage(m_deps.http.Options().systemCodePage);

    RefreshDateCaption();
    m_deps.timers.Start(kStartupTimer, 100);
    m_deps.timers.Start(kCaptionTimer, 10000);
    m_deps.timers.Start(kStartHiddenTimer, 100);
    m_deps.timers.Start(kUsageMinuteTimer, 60000);
    m_deps.timers.Start(kVersionTimer, 3600000);
}

void SessionController::OnWindowUp()
{
    // The first version check waits for the window: the request may take up to its time-out.
    VersionCheck();
}

void SessionController::DropIdleSource()
{
    m_idle.reset();
    m_idleDropped = true;
}

bool SessionController::HasMailServer() const
{
    return !m_requests->MailServerHost().isEmpty();
}

QString SessionController::CalendarUrl(const QString &path) const
{
    return m_deps.session.Url(HostRole::CalendarHost, path);
}

void SessionController::NavigateLoggedIn(const QString &address)
{
    if (!m_deps.session.NavigateLoggedIn(address)) {
        HttpBudget::Pause pause(m_deps.http);
        m_deps.opener.Message(m_view.Owner(), WindowOpener::kCaptionNotice, kNoBrowserText);
    }
}

void SessionController::SetUnreachable(bool unreachable)
{
    if (unreachable == m_unreachable)
        return;
    m_unreachable = unreachable;
    m_view.ShowServiceBand(unreachable ? kUnreachableBandText : QString());
}

bool SessionController::SignInFoundNoService() const
{
    return m_deps.session.LastLoginFailure() == ServiceSession::LoginFailure::Unreachable;
}

void SessionController::BeforeSignIn()
{
    if (m_deps.reloadHosts)
        m_deps.reloadHosts();
}

void SessionController::ReloginSoon()
{
    if (m_loggedIn || !m_unreachable)
        return;
    m_deps.timers.Start(kReloginTimer, kReloginAfterResumeMs);
}

void SessionController::OnNetworkUp()
{
    ReloginSoon();
}

void SessionController::RefreshDateCaption()
{
    m_view.ShowCaption(m_caption->Text(m_deps.now()));
}

void SessionController::RestoreTrayIcon()
{
    m_view.SetTrayIcon(m_loggedIn ? kIconSignedIn : kIconSignedOut);
}

// ---------------------------------------------------------------------------------------------------------
// Sign-in, sign-out, lock

void SessionController::OnLoginResult(bool success, bool automatic)
{
    if (m_navigationBusy)
        return;
    if (!success) {
        // A service that answered has refused: no band. One that did not answer is said so on the failure
        // pane, also after an automatic attempt, rather than leaving the login pane without a word.
        const bool unreachable = SignInFoundNoService();
        if (!unreachable)
            SetUnreachable(false);
        if (!automatic || unreachable)
            m_view.ShowPane(SignInPane::Failure);
        m_loggedIn = false;
        m_deps.session.SetSignedIn(false);
        m_view.EnableSignedInItems(kItemAll, false);
        m_view.ShowCounters(false);
        m_view.HidePage();
        StopPollingTimers(true);
        RestoreTrayIcon();
        return;
    }

    SetUnreachable(false);
    // Signed out by the program while locked: the re-login comes back locked. A typed password ends it.
    const bool relock = m_locked && automatic;
    m_locked = false;
    m_deps.usage.Log(u"log"_s);
    m_view.ShowPane(SignInPane::None);
    m_loggedIn = true;
    // Links opened from now on hand the browser this sign-in.
    m_deps.session.SetSignedIn(true);
    m_view.EnableSignedInItems(kItemAll, true);
    m_view.ShowCounters(true);
    const QString user = m_view.LoginUserName();
    if (!user.isNull())
        m_userName = user;

    int kind = m_deps.settings.ReadNumber(SettingIndex::Mode);
    if (kind == 0)
        kind = m_deps.settings.ReadNumber(SettingIndex::Mode2);
    m_view.ApplyLayout(IsMini(kind) ? ViewKind::Mini : ViewKind::Expanded, true);
    // Both layouts learn the alarms now: waiting for the five-minute poll would miss the ones due before.
    FetchAlarmsAndFire();
    if (!m_loggedIn) {
        m_locked = relock;
        return; // the alarm fetch failed and logged out
    }
    StartPollingTimers();
    m_deps.timers.Start(kKeepAliveTimer, 20 * 60000);
    SyncAtLogin();
    ArmLockTimer();
    RestoreTrayIcon();
    if (relock)
        Lock();
}

void SessionController::LogoutAndRetry(bool unreachable)
{
    SignOut();
    if (unreachable)
        SetUnreachable(true);
    m_deps.timers.Start(kReloginTimer, kReloginAfterFailureMs);
}

void SessionController::FetchAlarmsAndFire()
{
    if (LoadAlarmList()) {
        FireDueAlarms();
        return;
    }
    LogoutAndRetry(m_deps.session.LastError() == ServiceSession::kErrorRequest);
}

void SessionController::StartPollingTimers()
{
    m_deps.timers.Start(kAlarmListTimer, 5 * 60000);
    m_deps.timers.Start(kAlarmFireTimer, 30000);
    m_deps.timers.Start(kPageRefreshTimer, 30 * 60000);
}

void SessionController::StopPollingTimers(bool withSync)
{
    m_deps.timers.Stop(kAlarmListTimer);
    m_deps.timers.Stop(kAlarmFireTimer);
    m_deps.timers.Stop(kPageRefreshTimer);
    if (withSync)
        m_deps.timers.Stop(kPeriodicSyncTimer);
}

void SessionController::Logout()
{
    SignOut();
    m_locked = false;
}

void SessionController::SignOut()
{
    if (!m_loggedIn)
        return;
    HttpBudget budget(m_deps.http);
    m_view.ShowCounters(false);
    SignOffNotification();
    m_loggedIn = false;
    m_deps.session.SetSignedIn(false);
    m_deps.settings.WriteNumber(SettingIndex::Mode2, int(m_view.CurrentView()));
    m_view.EnableSignedInItems(kItemLogout | kItemLock, false);
    // The engine goes with the page, so a signed-out window runs no web engine process.
    m_view.ApplyLayout(ViewKind::SignedOut, true);
    m_view.ShowPane(SignInPane::Login);
    RestoreTrayIcon();
    StopPollingTimers(true);
    m_deps.timers.Stop(kKeepAliveTimer);
    m_deps.timers.Stop(kIdleTimer);
    m_deps.timers.Stop(kLoginSyncTimer);
    RefreshDateCaption();
}

void SessionController::Lock()
{
    if (!m_loggedIn || m_locked)
        return;
    m_view.ShowCounters(false);
    m_locked = true;
    m_deps.settings.WriteNumber(SettingIndex::Mode2, int(m_view.CurrentView()));
    m_view.EnableSignedInItems(kItemLock | kItemEditors, false);
    m_view.ApplyLayout(ViewKind::SignedOut, false);
    m_view.ShowPane(SignInPane::Lock);
    RestoreTrayIcon();
    StopPollingTimers(false);
    RefreshDateCaption();
}

void SessionController::OnUnlock()
{
    HttpBudget budget(m_deps.http);
    m_locked = false;
    if (!m_loggedIn) {
        m_view.ShowPane(SignInPane::Login);
        return;
    }
    m_deps.usage.Log(u"log"_s);
    m_view.ShowPane(SignInPane::None);
    m_view.EnableSignedInItems(kItemLock | kItemEditors, true);
    m_view.ShowCounters(true);
    const int kind = m_deps.settings.ReadNumber(SettingIndex::Mode2);
    if (IsMini(kind)) {
        // The mini layout comes back with the page left as it was.
        m_view.ApplyLayout(ViewKind(kind), false);
    } else {
        FetchAlarmsAndFire();
        if (!m_loggedIn)
            return;
        m_view.ApplyLayout(ViewKind::Expanded, true);
    }
    StartPollingTimers();
    RestoreTrayIcon();
}

void SessionController::ArmLockTimer()
{
    m_deps.timers.Stop(kIdleTimer);
    if (m_deps.settings.ReadNumber(SettingIndex::IsLock) == 0)
        return;
    m_lockThresholdMs = MainWindowRules::LockThresholdMs(m_deps.settings.ReadNumber(SettingIndex::LockTime));
    m_deps.timers.Start(kIdleTimer, 10000);
}

void SessionController::OnOptionsConfirmed()
{
    ArmLockTimer();
}

void SessionController::OnEditorSaved()
{
    if (!m_loggedIn || m_locked || m_suspended)
        return;
    HttpBudget budget(m_deps.http);
    FetchAlarmsAndFire();
}

void SessionController::IdleCheck()
{
    if (m_locked)
        return;
    // The idle-time module is loaded by the first check (its timer runs only signed in), not at start.
    if (!m_idle && !m_idleDropped && m_deps.loadIdleTime)
        m_idle = m_deps.loadIdleTime();
    if (!m_idle)
        return;
    const quint32 last = m_idle->LastInputTick();
    if (last == 0)
        return;
    const quint32 idle = m_idle->TickCount() - last; // wraps like the tick count
    if (idle >= quint32(m_lockThresholdMs))
        Lock();
}

// ---------------------------------------------------------------------------------------------------------
// Timers

void SessionController::OnTimer(int id)
{
    // Whatever a tick asks of the service, it holds the window at most one time-out.
    HttpBudget budget(m_deps.http);
    switch (id) {
    case kStartupTimer:
        m_deps.timers.Stop(id);
        StartSignInPanes();
        break;
    case kCaptionTimer:
        RefreshDateCaption();
        break;
    case kStartHiddenTimer:
        m_deps.timers.Stop(id);
        StartHidden();
        break;
    case kAlarmListTimer:
        if (m_suspended)
            break;
        if (!LoadAlarmList())
            LogoutAndRetry(m_deps.session.LastError() == ServiceSession::kErrorRequest);
        break;
    case kAlarmFireTimer:
        FireDueAlarms();
        break;
    case kReloginTimer:
        m_deps.timers.Stop(id);
        OnRelogin();
        break;
    case kKeepAliveTimer:
        KeepAlive();
        break;
    case kPageRefreshTimer:
        ReloadPageData();
        break;
    case kUsageMinuteTimer:
        ++m_usageMinutes;
        break;
    case kPeriodicSyncTimer:
        PeriodicSync();
        break;
    case kLoginSyncTimer:
        m_deps.timers.Stop(id);
        RunAutomaticSync(false);
        break;
    case kCounterTimer:
        LoadNavigationCounts();
        LoadMailCount();
        break;
    case kIdleTimer:
        IdleCheck();
        break;
    case kVersionTimer:
        VersionCheck();
        break;
    case kTrayMenuTimer:
    case kTrayAnimationTimer:
        m_view.OnViewTimer(id);
        break;
    default:
        break;
    }
}

void SessionController::StartSignInPanes()
{
    if (!m_view.CreateSignInPanes())
        return;
    if (m_deps.settings.ReadNumber(SettingIndex::AutoLogin) != 0) {
        m_view.StartLogin(false);
        // Started before the network or the service was up: look for it as after a lost one.
        if (!m_loggedIn && SignInFoundNoService()) {
            SetUnreachable(true);
            m_deps.timers.Start(kReloginTimer, kReloginAfterFailureMs);
        }
    }
    const QString user = m_view.LoginUserName();
    if (!user.isNull())
        m_userName = user;
}

void SessionController::StartHidden()
{
    if (m_deps.settings.ReadNumber(SettingIndex::AutoStart) != 0 &&
        m_deps.settings.ReadNumber(SettingIndex::HideInTray) != 0)
        m_view.HideToTray();
    // Mode holds a view kind: 1 is the expanded window the user left, only 2 and 3 are mini.
    if (IsMini(m_deps.settings.ReadNumber(SettingIndex::Mode)) && m_loggedIn &&
        !IsMini(int(m_view.CurrentView())))
        m_view.ApplyLayout(ViewKind::Mini, true);
}

void SessionController::OnRelogin()
{
    m_navigationBusy = false;
    if (!m_view.StartLogin(true))
        return;
    if (m_loggedIn || !SignInFoundNoService())
        return;
    // A service that could not be reached gets a few quick retries, the count lasting until the next
    // resume; after them it is looked for at a slow pace until it answers.
    SetUnreachable(true);
    if (m_reloginRetries < kMaxReloginRetries) {
        ++m_reloginRetries;
        m_deps.timers.Start(kReloginTimer, kReloginRetryMs);
    } else {
        m_deps.timers.Start(kReloginTimer, kReloginSlowMs);
    }
}

void SessionController::KeepAlive()
{
    if (!m_loggedIn)
        return;
    // A service that answers at all keeps the session; one that cannot be reached at all ends it.
    // It is looked for again as after a failed poll, so the program comes back with the service.
    if (SessionRequests::KeepAlive(m_deps.session, kKeepAliveAttempts) ==
        SessionRequests::KeepAliveResult::Unreached)
        LogoutAndRetry(true);
}

void SessionController::ReloadPageData()
{
    HttpBudget budget(m_deps.http);
    if (!WaitForConnection(10))
        LogoutAndRetry(true);
    m_view.RunScript(kTodoReload);
    m_view.RunScript(kEventReload);
    if (m_loggedIn && !LoadAlarmList())
        LogoutAndRetry(m_deps.session.LastError() == ServiceSession::kErrorRequest);
    m_navigationBusy = false;
}

bool SessionController::WaitForConnection(int attempts)
{
    for (int i = 0; i < attempts; ++i) {
        if (m_deps.connection.IsConnected())
            return true;
        if (i + 1 < attempts && m_deps.sleep)
            m_deps.sleep(1000);
    }
    return false;
}

void SessionController::PeriodicSync()
{
    m_deps.timers.Stop(kPeriodicSyncTimer);
    if (m_deps.settings.ReadNumber(SettingIndex::IsAfterSync) == 0) {
        RestoreTrayIcon();
        return;
    }
    if (const auto period =
            MainWindowRules::SyncPeriodMs(m_deps.settings.ReadNumber(SettingIndex::AutoSyncTime)))
        m_deps.timers.Start(kPeriodicSyncTimer, *period);
    RunAutomaticSync(false);
}

void SessionController::SyncAtLogin()
{
    if (m_deps.settings.ReadNumber(SettingIndex::IsAutoSync) == 0) {
        RestoreTrayIcon();
    } else {
        const int start = m_deps.settings.ReadNumber(SettingIndex::StartSyncTime);
        if (start == 0 || start == 2)
            RunAutomaticSync(false);
        else
            m_deps.timers.Start(kLoginSyncTimer, 60000);
    }
    if (m_deps.settings.ReadNumber(SettingIndex::IsAfterSync) != 0) {
        if (const auto period =
                MainWindowRules::SyncPeriodMs(m_deps.settings.ReadNumber(SettingIndex::AutoSyncTime)))
            m_deps.timers.Start(kPeriodicSyncTimer, *period);
    }
}

void SessionController::RunAutomaticSync(bool closeAfterwards)
{
    m_view.StartTrayAnimation();
    HttpBudget::Pause pause(m_deps.http);
    const int result = m_deps.opener.RunSync(!m_view.IsHiddenToTray());
    if (result == 100)
        m_deps.opener.OpenOptions(m_view.Owner(), 1);
    m_view.StopTrayAnimation();
    RestoreTrayIcon();
    if (closeAfterwards)
        m_view.Close();
}

void SessionController::VersionCheck()
{
    if (m_versionSeen)
        return;
    HttpBudget budget(m_deps.http);
    const QString version = SessionRequests::PublishedVersion(m_deps.session);
    if (version.isEmpty() || version == m_deps.settings.ReadText(SettingIndex::Version))
        return;

    // Seen once: no further check until the next start.
    m_versionSeen = true;
    m_deps.timers.Stop(kVersionTimer);
    int result = 0;
    if (m_deps.checkForUpdate) {
        // The check asks the user and reads the update document under a budget of its own.
        HttpBudget::Pause pause(m_deps.http);
        result = m_deps.checkForUpdate();
    }
    if (result == CUpdateCheck::kUpdateAgreed) {
        if (m_deps.launchUpdater)
            m_deps.launchUpdater();
        m_deps.settings.WriteText(SettingIndex::Version, version);
        SignOffNotification();
        SendUsageTime();
        m_view.SavePosition();
        m_view.Close();
        return;
    }
    m_view.RunScript(kEventReload);
    m_view.RunScript(kTodoReload);
    m_deps.settings.WriteText(SettingIndex::Version, version);
}

void SessionController::OnPowerEvent(PowerEvent event)
{
    HttpBudget budget(m_deps.http);
    auto suspend = [this] {
        if (m_loggedIn) {
            SignOut();
            m_suspended = true;
        }
    };
    auto resume = [this] {
        if (!m_suspended) {
            // Signed out by a service that could not be reached: waking up is a good moment to look again.
            if (!m_loggedIn && m_unreachable) {
                m_reloginRetries = 0;
                ReloginSoon();
            }
            return;
        }
        m_suspended = false;
        m_reloginRetries = 0;
        m_deps.timers.Start(kReloginTimer, kReloginAfterResumeMs);
    };
    switch (event) {
    case PowerEvent::Suspend:
        suspend();
        break;
    case PowerEvent::ResumeSuspend:
        resume();
        break;
    case PowerEvent::ResumeCritical:
        suspend();
        resume();
        break;
    }
}

void SessionController::SendUsageTime()
{
    HttpBudget budget(m_deps.http);
    m_deps.usage.SendUsageTime(m_usageMinutes);
}

void SessionController::SignOffNotification()
{
    if (!m_deskNS)
        return;
    HttpBudget budget(m_deps.http);
    if (m_deskNS->IsConnected())
        m_deskNS->SignOff();
    // Also while not connected: a connect or reconnect still pending would otherwise announce the signed-out
    // user later, with the old cookies.
    m_deskNS->CloseSocket();
}

// ---------------------------------------------------------------------------------------------------------
// Alarms

bool SessionController::IsScreenTaken() const
{
    if (m_deps.fullScreen.ForegroundCoversMonitor(m_view.Monitor()))
        return true;
    return m_deps.screenSaver.CheckScreenSaver();
}

bool SessionController::LoadAlarmList()
{
    QList<dataAlarm> alarms(m_alarms.begin(), m_alarms.end());
    const qsizetype held = alarms.size();
    if (!m_requests->LoadAlarmList(alarms))
        return false;
    SetUnreachable(false);
    // The service answers again, but its notification server went away for longer than the reconnect
    // schedule waits (a restart): without this the mail notices would not come back until a new sign-in.
    if (m_loggedIn && m_deskNS && m_deskNS->IsGivenUp())
        m_deskNS->Reconnect();
    for (qsizetype i = held; i < alarms.size(); ++i)
        m_alarms.push_back(alarms[i]);
    return true;
}

void SessionController::FireDueAlarms()
{
    if (m_suspended || IsScreenTaken())
        return;
    HttpBudget budget(m_deps.http);
    const QDateTime now = m_deps.now();
    if (const QList<dataAlarm> missed = MissedAlarms::Take(m_alarms, m_snoozed, now); !missed.isEmpty())
        m_deps.opener.ShowMissedAlarms(missed);
    FireList(m_alarms, true, now);
    FireList(m_snoozed, false, now);
    m_deps.opener.RememberPendingAlarms(m_alarms, m_snoozed);
}

void SessionController::FireList(AlarmList &list, bool checkItem, const QDateTime &now)
{
    const double nowOle = AlarmClock::ToOleDate(now);
    for (auto it = list.begin(); it != list.end();) {
        const double at = AlarmClock::ToOleDate(it->alarmAt);
        const AlarmClock::AlarmStep step = AlarmClock::Decide(at, nowOle, it->fired);
        if (step == AlarmClock::AlarmStep::Drop) {
            // A pop-up still open on the entry refers to it; it goes at the first pass after the pop-up.
            if (it->IsShown())
                ++it;
            else
                it = list.erase(it);
            continue;
        }
        if (step != AlarmClock::AlarmStep::Fire) {
            ++it;
            continue;
        }
        // A slow service has used up this pass's time: the rest wait for the next tick rather than fail
        // their check at once (a check that cannot be made drops its alarm).
        if (checkItem && m_deps.http.Deadline().hasExpired())
            return;
        if (checkItem && !m_requests->CheckAlarmItem(it->id)) {
            it = list.erase(it);
            continue;
        }
        AlarmShowing showing;
        showing.id = it->id;
        showing.title = it->title;
        showing.caption = it->caption;
        showing.alarmTime = it->alarmAt;
        showing.isEvent = it->isEvent;
        showing.fired = it->fired;
        showing.fromSnooze = &list == &m_snoozed;
        showing.openAddress = it->isEvent ? CalendarUrl(u"/#event_edit:"_s + QString::number(it->id))
                                          : CalendarUrl(u"/#todo_view"_s);
        showing.snoozeList = &m_snoozed;
        showing.entry = &*it;
        auto hold = std::make_shared<int>(0);
        showing.hold = hold;
        it->shownBy = hold;
        // Mark first: the pop-up may snooze the entry into the snooze list before this pass goes on.
        it->fired = true;
        HttpBudget::Pause pause(m_deps.http);
        if (!m_locked && m_deps.settings.ReadNumber(SettingIndex::AlarmMode) != 0) {
            m_deps.opener.ShowAlarmAlert(showing);
        } else if (!m_deps.opener.ShowAlarmPopup(m_view.Owner(), showing)) {
            // Not shown, so not fired: the next pass tries again while the alarm is still due.
            it->fired = false;
            it->shownBy.reset();
            m_view.ShowError(u"Error creating IDD_ALARM Dialog"_s);
            return;
        }
        ++it;
    }
}

// ---------------------------------------------------------------------------------------------------------
// Notification connection and counters

bool SessionController::MayAnnounceMail() const
{
    return !IsScreenTaken() && !m_suspended && m_deps.settings.ReadNumber(SettingIndex::IsMailAlarm) != 0;
}

bool SessionController::LookupNotificationServer(const QString &userId)
{
    NotificationServer server;
    if (!m_requests->LookupNotificationServer(userId, server))
        return false;
    m_deskNS->SetToken(m_deps.session.CookieString());
    m_deskNS->Connect(server.address, server.port, NotificationServer::kConnectTimeout);
    return true;
}

void SessionController::ShowCounts(const ::MailCount *mail, const NavigationCounts *navigation)
{
    if (mail) {
        m_view.ShowMailCount(mail->text);
        if (mail->announce) {
            HttpBudget::Pause pause(m_deps.http);
            m_deps.opener.ShowMailCountAlert(mail->text, m_requests->MailListUrl());
        }
    }
    if (navigation)
        m_view.ShowNavigationCounts(navigation->schedule, navigation->share, navigation->invitation);
}

void SessionController::LoadMailCount()
{
    HttpBudget budget(m_deps.http);
    if (m_requests->MailServerHost().isEmpty())
        return;
    ::MailCount count;
    if (m_requests->LoadMailCount(MayAnnounceMail(), count))
        ShowCounts(&count, nullptr);
}

void SessionController::LoadNavigationCounts()
{
    HttpBudget budget(m_deps.http);
    NavigationCounts counts;
    if (m_requests->LoadNavigationCounts(counts))
        ShowCounts(nullptr, &counts);
}

void SessionController::SetMailServer(const QString &host)
{
    HttpBudget budget(m_deps.http);
    const CounterRefresh refresh = m_requests->SetMailServer(host, MayAnnounceMail());
    ShowCounts(refresh.mailRead ? &refresh.mail : nullptr,
               refresh.navigationRead ? &refresh.navigation : nullptr);
    if (m_loggedIn && !m_locked)
        m_view.ShowMailLinks();
}

void SessionController::NotifyMessengerUse(bool on)
{
    m_requests->NotifyMessengerUse(on);
}

void SessionController::StartCounterTimer(int periodMs)
{
    m_deps.timers.Start(kCounterTimer, periodMs);
}

void SessionController::StopCounterTimer()
{
    m_deps.timers.Stop(kCounterTimer);
}

void SessionController::OnNewMail(const QString &text, const QString &sender, const QString &word5,
                                  const QString &messageId)
{
    if (m_locked || IsScreenTaken() || m_suspended ||
        m_deps.settings.ReadNumber(SettingIndex::IsMailAlarm) == 0)
        return;
    MailNotice notice;
    notice.texts[0] = text;
    notice.texts[1] = sender;
    notice.texts[2] = word5;
    notice.texts[3] = messageId;
    notice.openAddress = m_requests->MailListUrl();
    m_deps.opener.ShowMailAlert(notice);
}
