// The signed-in rules of the main window without a window: a recording view, fake timers fired by id, an
// injected clock and a small loopback HTTP server standing in for the service's few addresses.

#include "account/savedaccounts.h"
#include "mainwindow/faketimerdriver.h"
#include "mainwindow/sessioncontroller.h"
#include "mainwindow/usagestats.h"
#include "notify/net/deskns.h"
#include "orvokit/httpcontext.h"
#include "orvokit/platform/autostart.h"
#include "orvokit/platform/connectionstate.h"
#include "orvokit/platform/fullscreenwindow.h"
#include "orvokit/platform/idletime.h"
#include "orvokit/platform/powernotify.h"
#include "orvokit/platform/screensaver.h"
#include "orvokit/webbrowser.h"
#include "service/alarmrequests.h"
#include "service/hostroles.h"
#include "service/servicesession.h"
#include "service/settingsstore.h"
#include "support/testhttpserver.h"

#include <QDir>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Takes the window's place and records what the controller asks of it. Commands go into calls in
// the order they arrive, while plain state such as the pane, band or tray icon keeps just its last
// value. Some tests compare calls as a whole list, so recording one more method there can break
// them.
class FakeView : public MainWindowView
{
public:
    QWidget *Owner() override { return nullptr; }
    bool CreateSignInPanes() override
    {
        calls << u"panes"_s;
        return true;
    }
    void ShowPane(SignInPane pane) override { this->pane = pane; }
    // The attempt is recorded before the hook runs, because the hook may report the result to the
    // controller from inside this call. Without a hook the attempt stays unanswered, and true says
    // just that it was started.
    bool StartLogin(bool automatic) override
    {
        calls << (automatic ? u"login(auto)"_s : u"login"_s);
        if (onLogin)
            onLogin(automatic);
        return true;
    }
    QString LoginUserName() const override { return u"demo"_s; }
    // Written as the layout number plus a "+" when the page is reloaded: "1+" is the expanded
    // layout loaded afresh, "2" the mini layout put back over the page already there. The kind is
    // kept so that CurrentView reports the layout applied last.
    void ApplyLayout(ViewKind kind, bool reload) override
    {
        layouts << u"%1%2"_s.arg(int(kind)).arg(reload ? u"+"_s : QString());
        view = kind;
    }
    ViewKind CurrentView() const override { return view; }
    void HidePage() override {}
    void RunScript(const QString &script) override { calls << script; }
    void ShowCaption(const QString &) override {}
    void ShowServiceBand(const QString &text) override { band = text; }
    void SetTrayIcon(int id) override { trayIcon = id; }
    void StartTrayAnimation() override { calls << u"animate"_s; }
    void StopTrayAnimation() override { calls << u"still"_s; }
    void OnViewTimer(int id) override { calls << u"viewtimer(%1)"_s.arg(id); }
    // The argument is a bit mask and the items outside it keep their state, so locking can turn
    // off the editors and leave logout alone. An item that was not mentioned yet reads as false
    // from the map, the same as a disabled one.
    void EnableSignedInItems(int items, bool enabled) override
    {
        for (int item : {int(kItemLogout), int(kItemLock), int(kItemEditors)})
            if (items & item)
                enabledItems[item] = enabled;
    }
    void ShowCounters(bool show) override { counters = show; }
    void ShowMailLinks() override { mailLinks = true; }
    void ShowMailCount(const QString &text) override { mailCount = text; }
    void ShowNavigationCounts(const QString &schedule, const QString &share,
                              const QString &invitation) override
    {
        navigation = QStringList{schedule, share, invitation};
    }
    QRect Monitor() const override { return QRect(0, 0, 1920, 1080); }
    bool IsHiddenToTray() const override { return hidden; }
    void HideToTray() override { hidden = true; }
    void SavePosition() override { calls << u"saveposition"_s; }
    void Close() override { calls << u"close"_s; }
    void ShowError(const QString &text) override { calls << u"error(%1)"_s.arg(text); }

    QStringList calls;
    QStringList layouts;
    // Empty until the rig has started the controller; StartLogin checks for that.
    std::function<void(bool automatic)> onLogin;
    SignInPane pane = SignInPane::None;
    ViewKind view = ViewKind::SignedOut;
    int trayIcon = 0;
    std::map<int, bool> enabledItems;
    bool counters = false;
    bool mailLinks = false;
    bool hidden = false;
    QString mailCount;
    QStringList navigation;
    QString band;
};

// Opens no window. Alerts, messages, options and synchronisations leave a line with their main
// argument, so a test sees both which route was taken and for what. The editors and the sync
// prompt answer false without a trace.
class RecordingOpener : public WindowOpener
{
public:
    bool OpenEventEditor(QWidget *, const QString &, const QString &, const QString &,
                         const QString &) override
    {
        return false;
    }
    bool OpenAnniversaryEditor(QWidget *, const QString &, const QString &) override { return false; }
    bool OpenTodoEditor(QWidget *, const QString &, bool, const QString &) override { return false; }
    bool HasItemToolTip() const override { return false; }
    void OpenItemToolTip(QWidget *, const QString &, QPoint) override {}
    void CloseItemToolTip() override {}
    void OpenItemToolTip2(QWidget *, const QString &, QPoint) override {}
    bool ShowAlarmPopup(QWidget *, const AlarmShowing &alarm) override
    {
        calls << u"popup(%1)"_s.arg(alarm.title);
        return true;
    }
    bool ShowAlarmAlert(const AlarmShowing &alarm) override
    {
        calls << u"alert(%1)"_s.arg(alarm.title);
        return true;
    }
    bool ShowMailAlert(const MailNotice &notice) override
    {
        calls << u"mail(%1)"_s.arg(notice.texts[0]);
        return true;
    }
    bool ShowMailCountAlert(const QString &count, const QString &) override
    {
        calls << u"mailcount(%1)"_s.arg(count);
        return true;
    }
    bool OpenOptions(QWidget *, int page) override
    {
        calls << u"options(%1)"_s.arg(page);
        return false;
    }
    bool OpenSyncPrompt(QWidget *) override { return false; }
    // The display flag is recorded because it is what separates a run with the window shown from
    // one hidden to the tray.
    int RunSync(bool display) override
    {
        calls << u"sync(%1)"_s.arg(display ? u"shown"_s : u"hidden"_s);
        return 1;
    }
    void OpenAbout(QWidget *) override {}
    bool Message(QWidget *, const QString &, const QString &text, int) override
    {
        calls << u"message(%1)"_s.arg(text);
        return true;
    }
    QStringList calls;
};

class RecordingUsage : public UsageLogger
{
public:
    void Log(const QString &event) override { events << event; }
    void SendUsageTime(quint32 minutes) override { usageTimes << minutes; }
    QStringList events;
    QList<quint32> usageTimes;
};

// The state that is polled and the notice that the network came back are separate here: GoOnline
// sends the notice and leaves connected as it was, so a test can drive either one alone.
struct FakeConnection : ConnectionState
{
    bool IsConnected() const override { return connected; }
    void GoOnline() { NotifyOnline(); }
    bool connected = true;
};
struct FakeFullScreen : FullScreenProbe
{
    bool ForegroundCoversMonitor(const QRect &) const override { return covers; }
    bool covers = false;
};
struct FakeScreenSaver : ScreenSaverProbe
{
    bool CheckScreenSaver() const override { return false; }
};
// The controller gets its own object through a factory, so the two counters are reached by pointer
// and stay in the rig, where a test can move them later. Both pointers have no default and must be
// set before the first read.
struct FakeIdle : IdleTimeSource
{
    bool IsLoaded() const override { return true; }
    quint32 TickCount() const override { return *tick; }
    quint32 LastInputTick() const override { return *lastInput; }
    quint32 *tick;
    quint32 *lastInput;
};
// Pretends to open pages; with opens set to false it acts as a machine where no browser can be
// started.
struct NullBrowser : CWebBrowser
{
    bool LaunchBrowser(const QString &) override { return opens; }
    bool LaunchBrowserPost(const QString &, const QByteArray &) override { return opens; }
    bool opens = true;
};
// Reports no entry and accepts changes without keeping them, so the settings store can work
// without touching the machine's real start-up entry.
struct NoAutoStart : AutoStartEntry
{
    QString Read() const override { return {}; }
    bool Write(const QString &) override { return true; }
    bool Remove() override { return true; }
};

// A file that cannot be opened gives an empty array and no error here; the test that uses the
// reply then fails at its own comparison.
QByteArray Fixture(const char *name)
{
    // The service tests' reply fixtures.
    QFile file(QDir::cleanPath(QStringLiteral(ORVO_TEST_DATA "/../../service/data/") + QLatin1String(name)));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// One controller on a settings file of its own; every host role points at the loopback server.
struct Rig
{
    // Builds the parts, gives the server its routes, starts the controller and installs the login
    // hook last. The lambdas capture this, so the rig has to stay where it was built for as long
    // as the server and controller can call them.
    Rig()
        : key{u"Orvo"_s, u"Calendar"_s, dir.filePath(u"settings.ini"_s)}
        , settings(key, autoStart)
        , session(http, hosts, browser)
        , accounts(settings, [] { return qint64(1700000000); })
    {
        QVERIFY(server.Start());
        // The loop runs over the role count instead of naming roles, so a role added below that
        // count is sent to the loopback server too and does not reach the real service.
        for (int role = 0; role < kHostRoleCount; ++role)
            hosts.SetBase(HostRole(role), QUrl(server.Url(QString())));
        // The fields are read at the time of the request, so a test can change the answer after
        // the controller has started. An empty body stands for a list that cannot be read, which
        // signs the controller out.
        server.Route("/alarm/simple_list.xml", [this](const TestHttpServer::Request &) {
            TestHttpServer::Reply reply;
            reply.contentType = "text/xml";
            reply.body = alarmListUp ? alarmListBody : QByteArray();
            reply.stall = slow;
            return reply;
        });
        server.Route("/events/7.xml", [this](const TestHttpServer::Request &) {
            TestHttpServer::Reply reply;
            reply.contentType = "text/xml";
            reply.body = "<event><id>7</id></event>";
            reply.stall = slow;
            return reply;
        });
        server.Route("/Mail-bin/messenger_use.cgi", [this](const TestHttpServer::Request &) {
            TestHttpServer::Reply reply;
            reply.stall = slow;
            return reply;
        });
        // The new cookie goes out whatever the status is. The keep-alive test with 500 can
        // therefore prove that the controller goes by the status and not by the presence of a
        // cookie.
        server.Route("/bin/orvotrans.gif", [this](const TestHttpServer::Request &) {
            TestHttpServer::Reply reply;
            reply.status = keepAliveStatus;
            reply.headers = {{"Set-Cookie", "QL_CU=renewed; Path=/"}};
            return reply;
        });
        server.Route("/render/navigation_count.xml",
                     TestHttpServer::Reply{200, "text/xml", {}, Fixture("navigation_count.xml"), false});
        server.Route("/Mail-bin/api/maillist.cgi",
                     TestHttpServer::Reply{200, "text/xml", {}, Fixture("maillist.xml"), false});
        // A fixed start time, 10:00:00. Time passes for the alarms only when a test changes this
        // field.
        now = QDateTime(QDate(2026, 12, 18), QTime(10, 0));

        // Filled by position, so the order here must follow the declaration of the struct. The
        // empty braces hold the places of optional parts; the ones these tests need are set by
        // name below.
        MainWindowDeps deps{settings,   session,    http,        accounts, timers, netTimers, opener, usage,
                            connection, fullScreen, screenSaver, power,    {},     {},        {},     {},
                            {},         {},         nullptr,     false,    {},     {}};
        deps.now = [this] { return now; };
        // Hands out a source that looks at the rig's two counters, which is how adding to tick
        // makes the user idle.
        deps.loadIdleTime = [this] {
            auto idle = std::make_unique<FakeIdle>();
            idle->tick = &tick;
            idle->lastInput = &lastInput;
            return std::unique_ptr<IdleTimeSource>(std::move(idle));
        };
        // Waits inside the controller return at once, so they add nothing to the run time or to
        // the blocking times measured below.
        deps.sleep = [](int) {};
        deps.checkForUpdate = [this] { return updateAnswer; };
        // The fakes and services above must be ready by now, and the view is passed apart from the
        // other dependencies.
        controller = std::make_unique<SessionController>(deps, view);
        controller->Start();
        // A sign-in that works answers the controller the way the login pane does.
        view.onLogin = [this](bool automatic) {
            // A refusal is looked at first, so it wins even when serviceUp is false; the start-up
            // test with a refused password relies on that. The reason is stored in the session
            // before the controller is called, because the controller is told just success or
            // failure.
            if (refused) {
                session.SetLoginFailure(ServiceSession::LoginFailure::Refused);
                controller->OnLoginResult(false, automatic);
            } else if (serviceUp) {
                // Clears the reason left by an earlier attempt, so that a sign-in after a failed
                // one does not carry the old failure along.
                session.SetLoginFailure(ServiceSession::LoginFailure::None);
                controller->OnLoginResult(true, automatic);
            } else {
                // An unreachable service leaves an error code as well as the failure kind, unlike
                // a refusal.
                session.SetLastError(ServiceSession::kErrorRequest);
                session.SetLoginFailure(ServiceSession::LoginFailure::Unreachable);
                controller->OnLoginResult(false, automatic);
            }
        };
    }

    // Reports a successful manual sign-in straight to the controller, without StartLogin or the
    // login hook. The controller still reads the alarm list from the server on the way, so
    // alarmListUp must be true here or the check below fails.
    void SignIn()
    {
        controller->OnLoginResult(true, false);
        QVERIFY(controller->IsLoggedIn());
    }

    // The service's alarm list holds one event alarm (id 7) due that many seconds from now.
    void ServeAlarm(const QString &title, int secondsFromNow)
    {
        // Counted from the injected clock, not the real one: 20 seconds from the start time gives
        // 2026-12-18T10:00:20.
        const QString at = now.addSecs(secondsFromNow).toString(u"yyyy-MM-ddTHH:mm:ss"_s);
        // The start of the event and its alarm get the same time, as both places take the second
        // argument. The list still has to be fetched by the controller before it has an effect.
        alarmListBody = u"<records><record><alarmable-id>7</alarmable-id>"
                        "<alarmable-type>Event</alarmable-type><alarmable-title>%1</alarmable-title>"
                        "<alarm-at>%2+09:00</alarm-at><alarmable-start-at>%2+09:00</alarmable-start-at>"
                        "</record></records>"_s.arg(title, at)
                            .toUtf8();
    }

    // Puts the alarm straight into one of the controller's lists, past the server. The id is 7
    // because that is the event the server has a route for. A negative offset makes an alarm that
    // is already late.
    dataAlarm &AddAlarm(const QString &title, int secondsFromNow, AlarmList &list)
    {
        dataAlarm alarm;
        alarm.id = 7;
        alarm.title = title;
        alarm.alarmAt = now.addSecs(secondsFromNow);
        list.push_back(alarm);
        return list.back();
    }

    // The order of these members matters. They are built from top to bottom, so the directory
    // exists before the key that names a file in it, and the settings, hosts and browser before
    // the session and accounts that use them.
    TestHttpServer server;
    QTemporaryDir dir;
    SettingsKey key;
    NoAutoStart autoStart;
    SettingsStore settings;
    HostRoles hosts;
    HttpContext http;
    NullBrowser browser;
    ServiceSession session;
    SavedAccounts accounts;
    // Two drivers, one for the window's timers and one for the notification connection's, so that
    // a test can use up the reconnects without setting off a poll. Nothing fires by itself; a test
    // names the id.
    FakeTimerDriver timers;
    FakeTimerDriver netTimers;
    FakeView view;
    RecordingOpener opener;
    RecordingUsage usage;
    FakeConnection connection;
    FakeFullScreen fullScreen;
    FakeScreenSaver screenSaver;
    CPowerNotify power;
    QDateTime now;
    // Milliseconds, equal at the start, so the user counts as just active. Idle time is the
    // difference between the two.
    quint32 tick = 1000000;
    quint32 lastInput = 1000000;
    int updateAnswer = 1;
    int keepAliveStatus = 200;
    bool alarmListUp = true;
    QByteArray alarmListBody = "<records></records>";
    bool serviceUp = true;
    bool refused = false;
    std::atomic<bool> slow = false; // the alarm list and the messenger notice answer only after the test
    // Declared last and so destroyed first, while the services, timers and fakes it works with
    // still exist.
    std::unique_ptr<SessionController> controller;
};

using C = SessionController;

} // namespace

// Each test builds a rig of its own, so no settings, timers or server state pass from one to the
// next and they can run alone or in any order. A slot ending in _data supplies the rows for the
// slot of the same name without the ending; the two have to be renamed together.
class TestSessionController : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void signInRestoresTheStoredLayout_data();
    void signInRestoresTheStoredLayout();
    void lockKeepsWhatUnlockRestores_data();
    void lockKeepsWhatUnlockRestores();
    void startRestoresTheMiniLayout_data();
    void startRestoresTheMiniLayout();
    void signInFetchesTheAlarms_data();
    void signInFetchesTheAlarms();
    void alarmsFireWithinAMinute_data();
    void alarmsFireWithinAMinute();
    void alarmRoutingFollowsTheLock();
    void savedEditorReadsTheAlarms();
    void fullScreenHoldsAlarms();
    void reloginRetriesThenKeepsLooking();
    void refusedReloginStopsLooking();
    void startUpSignInWaitsForTheService_data();
    void startUpSignInWaitsForTheService();
    void slowServiceBlocksATickOneTimeOut_data();
    void slowServiceBlocksATickOneTimeOut();
    void notificationConnectionComesBackWithThePolls();
    void usageTimeAtExitGivesUpSoon();
    void keepAlive_data();
    void keepAlive();
    void suspendSignsOutAndResumeSignsIn();
    void idleLocks();
    void optionsRearmTheIdleLock();
    void periodicSync_data();
    void periodicSync();
    void lostConnectionOnRefreshSignsOut();
    void failedAlarmListSignsOutAndRetries();
    void agreedUpdateSignsOffAndCloses();
    void countersAndTheirLinks();
    void linkWithoutBrowserSaysSo();
};

// The two settings number the layouts differently: in the first column 2 is mini, in the second it
// is 3, while 1 in the second means expanded. A zero in both gives the expanded layout, and in
// every row the page is loaded.
void TestSessionController::signInRestoresTheStoredLayout_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("mode2");
    QTest::addColumn<QString>("layout");
    QTest::newRow("nothing stored: expanded") << 0 << 0 << u"1+"_s;
    QTest::newRow("mini stored") << 2 << 0 << u"2+"_s;
    QTest::newRow("single list stored") << 3 << 1 << u"2+"_s; // the mini command picks the list itself
    QTest::newRow("last layout of the session was mini") << 0 << 3 << u"2+"_s;
    QTest::newRow("last layout expanded") << 0 << 1 << u"1+"_s;
}

// The settings are written after the controller has started but before the sign-in, which shows
// that they are read at sign-in. Comparing the whole list of layouts also proves that one layout
// is applied and not two in a row.
void TestSessionController::signInRestoresTheStoredLayout()
{
    QFETCH(int, mode);
    QFETCH(int, mode2);
    Rig rig;
    rig.settings.WriteNumber(SettingIndex::Mode, mode);
    rig.settings.WriteNumber(SettingIndex::Mode2, mode2);
    rig.SignIn();
    QFETCH(QString, layout);
    QCOMPARE(rig.view.layouts, QStringList{layout});
    QCOMPARE(rig.view.pane, SignInPane::None);
    QVERIFY(rig.view.enabledItems[kItemLogout] && rig.view.enabledItems[kItemLock] &&
            rig.view.enabledItems[kItemEditors]);
    QVERIFY(rig.view.counters);
    QCOMPARE(rig.view.trayIcon, int(C::kIconSignedIn));
    // These four timers keep a signed-in window going. Others, such as the idle and sync timers,
    // depend on settings and are tested apart.
    for (int id : {C::kAlarmListTimer, C::kAlarmFireTimer, C::kPageRefreshTimer, C::kKeepAliveTimer})
        QVERIFY2(rig.timers.IsActive(id), qPrintable(QString::number(id)));
    // The rig does not mark the session as signed in, so this shows that the controller does it
    // when it takes the login result.
    QVERIFY(rig.session.IsSignedIn());
}

void TestSessionController::lockKeepsWhatUnlockRestores_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("unlockLayout");
    QTest::newRow("expanded reloads the page") << 0 << u"1+"_s;
    QTest::newRow("mini comes back over the page") << 2 << u"2"_s;
}

void TestSessionController::lockKeepsWhatUnlockRestores()
{
    QFETCH(int, mode);
    QFETCH(QString, unlockLayout);
    Rig rig;
    rig.settings.WriteNumber(SettingIndex::Mode, mode);
    rig.SignIn();
    // Started by hand because no sync setting is stored here. The test needs it running to see
    // that the lock leaves it alone.
    rig.timers.Start(C::kPeriodicSyncTimer, 3600000);
    // Drops the layout applied by the sign-in, so that the next comparison sees just what the lock
    // does.
    rig.view.layouts.clear();

    rig.controller->Lock();
    QVERIFY(rig.controller->IsLocked());
    QCOMPARE(rig.view.layouts, QStringList{u"0"_s}); // the page stays
    QCOMPARE(rig.view.pane, SignInPane::Lock);
    // Locked: the editors and lock are off, logout stays possible.
    QVERIFY(!rig.view.enabledItems[kItemLock]);
    QVERIFY(!rig.view.enabledItems[kItemEditors]);
    QVERIFY(rig.view.enabledItems[kItemLogout]);
    QVERIFY(!rig.timers.IsActive(C::kAlarmListTimer));
    QVERIFY(!rig.timers.IsActive(C::kAlarmFireTimer));
    QVERIFY(rig.timers.IsActive(C::kPeriodicSyncTimer)); // a lock does not stop synchronising
    QVERIFY(rig.timers.IsActive(C::kKeepAliveTimer));

    rig.view.layouts.clear();
    rig.controller->OnUnlock();
    QVERIFY(!rig.controller->IsLocked());
    QCOMPARE(rig.view.layouts, QStringList{unlockLayout});
    QVERIFY(rig.view.enabledItems[kItemLock] && rig.view.enabledItems[kItemEditors]);
    QVERIFY(rig.view.counters);
    QVERIFY(rig.timers.IsActive(C::kAlarmListTimer));
    QVERIFY(rig.timers.IsActive(C::kAlarmFireTimer));

    // Signed out from the lock, the next sign-in is not locked.
    rig.controller->Lock();
    // A logout chosen by the user ends the lock for good, in contrast to the sign-out by suspend
    // further down, which remembers it.
    rig.controller->Logout();
    QVERIFY(!rig.controller->IsLocked());
    QCOMPARE(rig.view.pane, SignInPane::Login);
    rig.SignIn();
    QVERIFY(!rig.controller->IsLocked());
    rig.controller->Lock();
    QVERIFY(rig.controller->IsLocked());

    // Signed out by the program while locked (here by sleep): the automatic re-login comes back locked.
    rig.controller->OnPowerEvent(PowerEvent::Suspend);
    QVERIFY(!rig.controller->IsLoggedIn());
    rig.controller->OnPowerEvent(PowerEvent::ResumeSuspend);
    // Firing the timer runs the whole chain at once: the controller asks the view for an automatic
    // login, the hook answers with success, and the controller signs in. The state can be checked
    // on the next line without waiting.
    QVERIFY(rig.timers.Fire(C::kReloginTimer));
    QVERIFY(rig.controller->IsLoggedIn());
    QVERIFY(rig.controller->IsLocked());
    QCOMPARE(rig.view.pane, SignInPane::Lock);
    QVERIFY(!rig.view.enabledItems[kItemEditors]);
}

// Both 2 and 3 bring back the mini layout; 0 and 1 must leave the expanded one untouched, so no
// layout call is expected for them.
void TestSessionController::startRestoresTheMiniLayout_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QStringList>("layouts");
    QTest::newRow("none stored") << 0 << QStringList();
    QTest::newRow("left expanded") << 1 << QStringList();
    QTest::newRow("left mini") << 2 << QStringList{u"2+"_s};
    QTest::newRow("left on the single list") << 3 << QStringList{u"2+"_s};
}

void TestSessionController::startRestoresTheMiniLayout()
{
    QFETCH(int, mode);
    Rig rig;
    rig.settings.WriteNumber(SettingIndex::Mode, 0);
    rig.SignIn(); // expanded
    // Changed after the sign-in, so that the window is expanded while the stored value says how it
    // was left. The timer has to read the setting again to notice.
    rig.settings.WriteNumber(SettingIndex::Mode, mode);
    rig.view.layouts.clear();
    QVERIFY(rig.timers.Fire(C::kStartHiddenTimer));
    QFETCH(QStringList, layouts);
    QCOMPARE(rig.view.layouts, layouts);
    QVERIFY(!rig.view.hidden); // AutoStart off: not hidden
}

void TestSessionController::signInFetchesTheAlarms_data()
{
    QTest::addColumn<int>("mode");
    QTest::newRow("expanded") << 0;
    QTest::newRow("mini") << 2;
    QTest::newRow("single list") << 3;
}

// Two rigs in blocks of their own, because the second case needs a controller that has not signed
// in yet.
void TestSessionController::signInFetchesTheAlarms()
{
    QFETCH(int, mode);
    {
        // An alarm due at once is shown by the sign-in itself, whichever layout it lands in.
        Rig rig;
        rig.settings.WriteNumber(SettingIndex::Mode, mode);
        // The server's list stays empty, so the pop-up can come just from this entry. It must be
        // in the list before the sign-in, as no timer is fired afterwards.
        rig.AddAlarm(u"곧"_s, 20, rig.controller->Alarms());
        rig.SignIn();
        QCOMPARE(rig.opener.calls, QStringList{u"popup(곧)"_s});
    }
    {
        // The list cannot be read: signed out and looked for again.
        Rig rig;
        rig.settings.WriteNumber(SettingIndex::Mode, mode);
        rig.alarmListUp = false;
        // Called directly and not through SignIn, whose own check would fail: the sign-in succeeds
        // at first and is undone when the alarm list cannot be read.
        rig.controller->OnLoginResult(true, false);
        QVERIFY(!rig.controller->IsLoggedIn());
        QCOMPARE(rig.timers.Period(C::kReloginTimer), C::kReloginAfterFailureMs);
        QVERIFY(!rig.timers.IsActive(C::kAlarmListTimer));
    }
}

// The rows probe both sides of each limit. With the clock at 10:00:00, an alarm for 10:01:01 waits
// and one for 09:58:59 is too late to show. One for 09:55:00 is still kept, but one for 09:54:00
// leaves the list.
void TestSessionController::alarmsFireWithinAMinute_data()
{
    QTest::addColumn<int>("offsetSeconds"); // alarm time minus now
    QTest::addColumn<bool>("fired");
    QTest::addColumn<bool>("kept");
    QTest::newRow("30 s ahead") << 30 << true << true;
    QTest::newRow("30 s late") << -30 << true << true;
    QTest::newRow("a minute ahead waits") << 61 << false << true;
    QTest::newRow("a minute late is not shown") << -61 << false << true;
    QTest::newRow("five minutes late stays") << -300 << false << true;
    QTest::newRow("six minutes late is dropped") << -360 << false << false;
}

void TestSessionController::alarmsFireWithinAMinute()
{
    QFETCH(int, offsetSeconds);
    QFETCH(bool, fired);
    QFETCH(bool, kept);
    Rig rig;
    rig.SignIn();
    // Added after the sign-in, because the sign-in shows due alarms itself and would use this one
    // up before the timer fires.
    rig.AddAlarm(u"회의"_s, offsetSeconds, rig.controller->Alarms());
    QVERIFY(rig.timers.Fire(C::kAlarmFireTimer));
    QCOMPARE(rig.opener.calls, fired ? QStringList{u"popup(회의)"_s} : QStringList());
    // A shown alarm stays in the list, so being in it does not mean still to be shown. The second
    // firing below checks that the controller keeps the two apart.
    QCOMPARE(rig.controller->Alarms().size(), size_t(kept ? 1 : 0));
    rig.opener.calls.clear();
    QVERIFY(rig.timers.Fire(C::kAlarmFireTimer));
    QVERIFY(rig.opener.calls.isEmpty()); // once only
}

void TestSessionController::savedEditorReadsTheAlarms()
{
    Rig rig;
    rig.SignIn();
    // Served after the sign-in has read an empty list, so the controller does not know this alarm
    // until it asks again.
    rig.ServeAlarm(u"방금 등록"_s, 20);
    // Locked, nothing is shown or asked for; the unlock reads the list.
    rig.controller->Lock();
    rig.controller->OnEditorSaved();
    QVERIFY(rig.opener.calls.isEmpty());
    QVERIFY(rig.controller->Alarms().empty());
    rig.controller->OnUnlock();
    // The unlock has read the list by itself. Both its calls and its alarms are thrown away so
    // that what follows can come just from the saved editor.
    rig.opener.calls.clear();
    rig.controller->Alarms().clear();

    rig.controller->OnEditorSaved();
    QCOMPARE(rig.opener.calls, QStringList{u"popup(방금 등록)"_s});
    QCOMPARE(rig.controller->Alarms().size(), size_t(1));

    // Saving goes through the same read as the poll, and a failed read has the same result: signed
    // out, with a re-login waiting.
    rig.alarmListUp = false;
    rig.controller->OnEditorSaved();
    QVERIFY(!rig.controller->IsLoggedIn());
    QCOMPARE(rig.timers.Period(C::kReloginTimer), C::kReloginAfterFailureMs);
}

void TestSessionController::alarmRoutingFollowsTheLock()
{
    Rig rig;
    rig.SignIn();
    // Written after the sign-in, so the route is chosen when the alarm fires. With 1 it is the
    // slide-in alert; the other tests leave the setting alone and get the pop-up.
    rig.settings.WriteNumber(SettingIndex::AlarmMode, 1);
    // The snoozed list is a second source of due alarms beside the fetched one, and FireDueAlarms
    // goes through it as well.
    rig.AddAlarm(u"slide"_s, 0, rig.controller->SnoozedAlarms());
    rig.controller->FireDueAlarms();
    QCOMPARE(rig.opener.calls, QStringList{u"alert(slide)"_s});

    // Locked, the slide-in alert would show over the lock pane's back: the pop-up asks instead.
    rig.controller->Lock();
    rig.opener.calls.clear();
    rig.AddAlarm(u"locked"_s, 0, rig.controller->SnoozedAlarms());
    rig.controller->FireDueAlarms();
    QCOMPARE(rig.opener.calls, QStringList{u"popup(locked)"_s});
}

void TestSessionController::fullScreenHoldsAlarms()
{
    Rig rig;
    rig.SignIn();
    rig.AddAlarm(u"발표"_s, 20, rig.controller->SnoozedAlarms());
    rig.fullScreen.covers = true;
    rig.controller->FireDueAlarms();
    QVERIFY(rig.opener.calls.isEmpty());
    rig.fullScreen.covers = false;
    // The alarm is for 10:00:20 and was held back at 10:00:00. At 10:00:30 it is ten seconds late,
    // still inside the minute in which alarms show. Holding it must not mark it as shown, or it
    // would be lost here.
    rig.now = rig.now.addSecs(30);
    rig.controller->FireDueAlarms();
    QCOMPARE(rig.opener.calls, QStringList{u"popup(발표)"_s});
}

// The quick retries as they were, then a slow pace that lasts until the service answers, hurried by the
// network coming back and by a wake-up; all the while the band says why the calendar is gone.
void TestSessionController::reloginRetriesThenKeepsLooking()
{
    Rig rig;
    rig.SignIn();
    rig.alarmListUp = false; // an empty reply: 7004
    QVERIFY(rig.timers.Fire(C::kAlarmListTimer));
    QVERIFY(!rig.controller->IsLoggedIn());
    QCOMPARE(rig.view.band, C::kUnreachableBandText);
    QCOMPARE(rig.timers.Period(C::kReloginTimer), C::kReloginAfterFailureMs);

    // From here the login hook answers that the service is unreachable, so the re-login attempts
    // themselves fail and not just the alarm list.
    rig.serviceUp = false;
    // Each failed attempt arms the timer again with the quick period and adds one to the count,
    // until the count reaches the maximum.
    for (int i = 0; i < C::kMaxReloginRetries; ++i) {
        QVERIFY(rig.timers.Fire(C::kReloginTimer));
        QCOMPARE(rig.timers.Period(C::kReloginTimer), C::kReloginRetryMs);
    }
    QCOMPARE(rig.controller->ReloginRetries(), C::kMaxReloginRetries);
    // The count is used up, so the same timer goes on at the slow pace. Two rounds show that it
    // keeps going and does not stop after one.
    for (int slow = 0; slow < 2; ++slow) {
        QVERIFY(rig.timers.Fire(C::kReloginTimer));
        QCOMPARE(rig.timers.Period(C::kReloginTimer), C::kReloginSlowMs);
    }
    // The quick attempts plus the two slow ones. The failed poll at the start signed out without a
    // login attempt, so it does not count here.
    QCOMPARE(rig.view.calls.count(u"login(auto)"_s), C::kMaxReloginRetries + 2);
    QCOMPARE(rig.view.band, C::kUnreachableBandText);
    // Not the login pane without a word: the failure pane (which says the service is not there).
    QCOMPARE(rig.view.pane, SignInPane::Failure);

    rig.connection.GoOnline();
    QCOMPARE(rig.timers.Period(C::kReloginTimer), C::kReloginAfterResumeMs);
    // The network coming back shortens the current wait but leaves the retry count alone. When
    // this attempt fails too, the pace is slow again at once, unlike after a wake-up, which sets
    // the count to zero.
    QVERIFY(rig.timers.Fire(C::kReloginTimer));
    QCOMPARE(rig.timers.Period(C::kReloginTimer), C::kReloginSlowMs);
    // A wake-up also starts the quick retries again.
    rig.controller->OnPowerEvent(PowerEvent::ResumeSuspend);
    QCOMPARE(rig.controller->ReloginRetries(), 0);
    QCOMPARE(rig.timers.Period(C::kReloginTimer), C::kReloginAfterResumeMs);

    // The service is back: the next attempt signs in and the band goes.
    rig.serviceUp = true;
    // Both have to be restored: with the login working but the list still empty, the sign-in would
    // be undone straight away and the search would go on.
    rig.alarmListUp = true;
    QVERIFY(rig.timers.Fire(C::kReloginTimer));
    QVERIFY(rig.controller->IsLoggedIn());
    QCOMPARE(rig.view.band, QString());
    QVERIFY(!rig.timers.IsActive(C::kReloginTimer));
    // Signed in, the network coming back changes nothing.
    rig.connection.GoOnline();
    QVERIFY(!rig.timers.IsActive(C::kReloginTimer));
}

// A service that answers and refuses the saved password is not looked for again: that would only repeat
// the refusal. No band, no pane over the login form.
void TestSessionController::refusedReloginStopsLooking()
{
    Rig rig;
    rig.SignIn();
    // The service has to be lost first, because this is about a refusal met by the re-login and
    // not by a user at the form.
    rig.alarmListUp = false;
    QVERIFY(rig.timers.Fire(C::kAlarmListTimer));
    QCOMPARE(rig.view.band, C::kUnreachableBandText);
    rig.refused = true;
    QVERIFY(rig.timers.Fire(C::kReloginTimer));
    QVERIFY(!rig.controller->IsLoggedIn());
    QVERIFY(!rig.timers.IsActive(C::kReloginTimer));
    QCOMPARE(rig.view.band, QString());
    QCOMPARE(rig.view.pane, SignInPane::Login);
    // With the search given up, the notice from the network must not start it again.
    rig.connection.GoOnline();
    QVERIFY(!rig.timers.IsActive(C::kReloginTimer));
}

// Three timers whose tick talks to the service while the window waits. The last one asks about the
// due alarms and does not sign out, so it is checked differently at the end.
void TestSessionController::slowServiceBlocksATickOneTimeOut_data()
{
    QTest::addColumn<int>("timer");
    QTest::newRow("alarm list") << int(C::kAlarmListTimer);
    QTest::newRow("page refresh") << int(C::kPageRefreshTimer);
    QTest::newRow("due alarms checked") << int(C::kAlarmFireTimer);
}

// A service whose every answer is late: the poll times out, logs out, and the logout's notice to the mail
// server must not add a time-out of its own. One tick holds the window at most the total time-out.
void TestSessionController::slowServiceBlocksATickOneTimeOut()
{
    QFETCH(int, timer);
    Rig rig;
    HttpOptions options;
    // Short limits keep the test quick. The total of 1500 ms is also the measure for the result
    // below.
    options.connectTimeoutMs = 1000;
    options.totalTimeoutMs = 1500;
    rig.http.SetOptions(options);
    rig.SignIn();
    rig.controller->SetMailServer(u"127.0.0.1:%1"_s.arg(rig.server.Port()));
    // Connected to a notification server, the logout tells the mail server too.
    QTcpServer notify;
    // Listening is enough. The test sends no reply of its own on this connection, and the client
    // still counts as connected.
    QVERIFY(notify.listen(QHostAddress::LocalHost));
    rig.controller->NotificationConnection()->Connect(u"127.0.0.1"_s, notify.serverPort());
    QTRY_VERIFY(rig.controller->NotificationConnection()->IsConnected());
    // Three due alarms make three possible requests. If the pass went on after the first time-out,
    // it would block for three of them.
    for (int i = 0; i < 3; ++i)
        rig.AddAlarm(u"due"_s, 10, rig.controller->Alarms());
    // Switched on after the sign-in, which reads the alarm list and would otherwise run into the
    // time-out itself.
    rig.slow = true;
    rig.server.ClearRequests();
    QElapsedTimer blocked;
    blocked.start();
    QVERIFY(rig.timers.Fire(timer));
    const qint64 ms = blocked.elapsed();
    // The time is taken first, then the delay is switched off and the held replies are let go.
    // This comes before the checks, so that a failed check does not leave requests waiting in the
    // server.
    rig.slow = false;
    rig.server.ReleaseStalled();
    // The limit is 1500 + 700 = 2200 ms. One time-out fits with room for a slow machine, while two
    // in a row would take about 3000 ms and fail.
    QVERIFY2(ms < options.totalTimeoutMs + 700, qPrintable(u"blocked %1 ms"_s.arg(ms)));
    if (timer == C::kAlarmFireTimer) {
        // The check that timed out dropped its alarm; the others wait for the next pass.
        QCOMPARE(rig.controller->Alarms().size(), size_t(2));
        QVERIFY(rig.opener.calls.isEmpty());
    } else {
        QVERIFY(!rig.controller->IsLoggedIn());
    }
}

// The notification server restarts while the program stays signed in: the reconnects are used up before
// it is back. The next poll that works connects again.
void TestSessionController::notificationConnectionComesBackWithThePolls()
{
    Rig rig;
    rig.SignIn();
    auto notify = std::make_unique<QTcpServer>();
    QVERIFY(notify->listen(QHostAddress::LocalHost));
    // Remembered because the second server has to listen on the same port for the connection to
    // find it.
    const quint16 port = notify->serverPort();
    CDeskNS &connection = *rig.controller->NotificationConnection();
    connection.Connect(u"127.0.0.1"_s, port);
    QTRY_VERIFY(connection.IsConnected());
    QTRY_VERIFY(notify->hasPendingConnections());
    QTcpSocket *peer = notify->nextPendingConnection();
    rig.netTimers.Fire(CDeskNS::kSettleTimer); // it stayed up: a drop now counts as a new one
    // Closing the server just stops new connections. The accepted socket lives on until it is
    // closed too, and that is what the client notices as a drop.
    notify->close();
    peer->close();
    // Every attempt fails at once while nothing listens; the waits between them are the fake timers'.
    QTRY_VERIFY(!connection.IsConnected() && rig.netTimers.IsActive(CDeskNS::kReconnectTimer));
    // The number of rounds is limited so that a connection that does not give up fails the check
    // below and does not hang the test.
    for (int i = 0; i < 10 && !connection.IsGivenUp(); ++i) {
        if (rig.netTimers.IsActive(CDeskNS::kReconnectTimer))
            rig.netTimers.Fire(CDeskNS::kReconnectTimer);
        // A failed attempt is reported through the event loop, so the test has to wait for one of
        // two outcomes, the next wait being armed or the connection giving up, before it can fire
        // again.
        QTRY_VERIFY(connection.IsGivenUp() || rig.netTimers.IsActive(CDeskNS::kReconnectTimer));
    }
    QVERIFY(connection.IsGivenUp());

    // Replacing the server destroys the old one together with the socket it accepted, so peer must
    // not be used after this.
    notify = std::make_unique<QTcpServer>();
    QVERIFY(notify->listen(QHostAddress::LocalHost, port));
    // The alarm list itself is read without trouble here. It is the successful poll that makes the
    // controller try the notification connection again after it has given up.
    QVERIFY(rig.timers.Fire(C::kAlarmListTimer));
    QTRY_VERIFY(connection.IsConnected());
}

void TestSessionController::startUpSignInWaitsForTheService_data()
{
    QTest::addColumn<bool>("refused");
    QTest::newRow("no service yet: looked for again") << false;
    QTest::newRow("refused: the user types") << true;
}

// Started with the machine, before the network or the service is up: the automatic sign-in at start says
// why it failed and, when nothing answered, the re-login looks for the service as after a lost one.
void TestSessionController::startUpSignInWaitsForTheService()
{
    QFETCH(bool, refused);
    Rig rig;
    rig.settings.WriteNumber(SettingIndex::AutoLogin, 1);
    // Down in both rows. In the refused row the login hook looks at the refusal first, so this
    // value plays no part there.
    rig.serviceUp = false;
    rig.refused = refused;
    QVERIFY(rig.timers.Fire(C::kStartupTimer));
    // Recorded as "login" and not "login(auto)": the sign-in at start is passed to the view as not
    // automatic, while the re-login is. This is why the failure is shown on a pane here even when
    // it is a refusal.
    QCOMPARE(rig.view.calls.count(u"login"_s), 1);
    QCOMPARE(rig.view.pane, SignInPane::Failure);
    QCOMPARE(rig.timers.IsActive(C::kReloginTimer), !refused);
    QCOMPARE(rig.view.band, refused ? QString() : C::kUnreachableBandText);
    // A refusal leaves no timer running, so the rest, which follows the search to its success,
    // does not apply.
    if (refused)
        return;
    QCOMPARE(rig.timers.Period(C::kReloginTimer), C::kReloginAfterFailureMs);
    rig.serviceUp = true;
    QVERIFY(rig.timers.Fire(C::kReloginTimer));
    QVERIFY(rig.controller->IsLoggedIn());
    QCOMPARE(rig.view.band, QString());
}

// The usage time is sent on the way out and nobody reads its answer: a statistics service that does not
// answer holds the exit for the statistics' own short time-out, not the session's.
void TestSessionController::usageTimeAtExitGivesUpSoon()
{
    Rig rig;
    // The last value makes the server hold the reply, so the request can end just by its time-out.
    rig.server.Route("/stats", TestHttpServer::Reply{200, "text/plain", {}, {}, true});
    // The real logger is used here, not the rig's recording one, because the time-out and the form
    // of the request are its own.
    WebUsageLogger usage(rig.http, rig.server.Url(u"/stats"_s));
    QElapsedTimer blocked;
    blocked.start();
    usage.SendUsageTime(90);
    const qint64 ms = blocked.elapsed();
    rig.server.ReleaseStalled();
    // The time goes out in whole hours: 90 minutes are 1.5 hours and are sent as 2. The body has
    // arrived although the reply was held back.
    QCOMPARE(rig.server.Last().body, QByteArray("cate[]=dur&hourused=2"));
    // One second is allowed on top of the logger's own time-out for a slow machine.
    QVERIFY2(ms < CWebLogger::kTimeoutMs + 1000, qPrintable(u"blocked %1 ms"_s.arg(ms)));
}

void TestSessionController::keepAlive_data()
{
    QTest::addColumn<int>("status"); // 0: unreachable
    QTest::addColumn<bool>("signedIn");
    QTest::addColumn<bool>("renewed");
    QTest::newRow("200 renews the cookie string") << 200 << true << true;
    QTest::newRow("500 changes nothing") << 500 << true << false;
    QTest::newRow("unreachable signs out") << 0 << false << false;
}

void TestSessionController::keepAlive()
{
    QFETCH(int, status);
    QFETCH(bool, signedIn);
    QFETCH(bool, renewed);
    Rig rig;
    rig.SignIn();
    // A known old value, so that a cookie string left alone can be told from a renewed one.
    rig.session.SetCookieString(u"QL_CU=old"_s);
    rig.keepAliveStatus = status;
    // The server cannot answer with 0. The track host is moved to a port where nothing is expected
    // to listen, so the connection itself fails.
    if (status == 0)
        rig.hosts.SetBase(HostRole::TrackHost, QUrl(u"http://127.0.0.1:1"_s));
    QVERIFY(rig.timers.Fire(C::kKeepAliveTimer));
    QCOMPARE(rig.controller->IsLoggedIn(), signedIn);
    QCOMPARE(rig.session.CookieString().contains(u"renewed"_s), renewed);
    if (!signedIn) {
        QVERIFY(!rig.timers.IsActive(C::kKeepAliveTimer));
        QCOMPARE(rig.view.pane, SignInPane::Login);
        // Looked for again, as after any poll that found no service.
        QCOMPARE(rig.timers.Period(C::kReloginTimer), C::kReloginAfterFailureMs);
        QCOMPARE(rig.view.band, C::kUnreachableBandText);
    }
}

void TestSessionController::suspendSignsOutAndResumeSignsIn()
{
    Rig rig;
    rig.SignIn();
    // Started by hand to act as a reconnect that was pending when the machine went to sleep.
    rig.netTimers.Start(CDeskNS::kReconnectTimer, 6000);
    rig.controller->OnPowerEvent(PowerEvent::Suspend);
    QVERIFY(!rig.netTimers.IsActive(CDeskNS::kReconnectTimer)); // signed off, no reconnect left
    QVERIFY(!rig.controller->IsLoggedIn());
    QVERIFY(rig.controller->IsSuspended());
    // A sign-out by suspend does not look for the service right away, unlike one caused by a
    // failed poll. The re-login is armed by the resume.
    QVERIFY(!rig.timers.IsActive(C::kReloginTimer));
    // Suspended, no alarm shows.
    rig.AddAlarm(u"sleep"_s, 0, rig.controller->SnoozedAlarms());
    rig.controller->FireDueAlarms();
    QVERIFY(rig.opener.calls.isEmpty());

    rig.controller->OnPowerEvent(PowerEvent::ResumeSuspend);
    QVERIFY(!rig.controller->IsSuspended());
    QCOMPARE(rig.timers.Period(C::kReloginTimer), C::kReloginAfterResumeMs);
    QVERIFY(rig.timers.Fire(C::kReloginTimer));
    QVERIFY(rig.controller->IsLoggedIn());
}

void TestSessionController::idleLocks()
{
    Rig rig;
    rig.settings.WriteNumber(SettingIndex::IsLock, 1);
    rig.settings.WriteNumber(SettingIndex::LockTime, 0); // five minutes
    rig.SignIn();
    QVERIFY(rig.timers.IsActive(C::kIdleTimer));
    // The last input stays at its start value, so the idle time is now 240000 ms, below the 300000
    // ms of the setting.
    rig.tick += 4 * 60000;
    QVERIFY(rig.timers.Fire(C::kIdleTimer));
    QVERIFY(!rig.controller->IsLocked());
    // Now exactly 300000 ms, five minutes, which shows that reaching the limit is enough to lock.
    rig.tick += 60000;
    QVERIFY(rig.timers.Fire(C::kIdleTimer));
    QVERIFY(rig.controller->IsLocked());
}

void TestSessionController::optionsRearmTheIdleLock()
{
    Rig rig;
    rig.SignIn();
    QVERIFY(!rig.timers.IsActive(C::kIdleTimer));
    // Changing the setting does nothing by itself. The idle timer follows it once the options are
    // confirmed, in both directions and without a new sign-in.
    rig.settings.WriteNumber(SettingIndex::IsLock, 1);
    rig.controller->OnOptionsConfirmed();
    QVERIFY(rig.timers.IsActive(C::kIdleTimer));
    rig.settings.WriteNumber(SettingIndex::IsLock, 0);
    rig.controller->OnOptionsConfirmed();
    QVERIFY(!rig.timers.IsActive(C::kIdleTimer));
}

void TestSessionController::periodicSync_data()
{
    QTest::addColumn<bool>("hidden");
    QTest::addColumn<QString>("run");
    QTest::newRow("window shown") << false << u"sync(shown)"_s;
    QTest::newRow("hidden to the tray") << true << u"sync(hidden)"_s;
}

void TestSessionController::periodicSync()
{
    QFETCH(bool, hidden);
    QFETCH(QString, run);
    Rig rig;
    rig.settings.WriteNumber(SettingIndex::IsAfterSync, 1);
    // The stored number is a choice and not an hour count: 1 gives 2 * 3600000 = 7200000 ms.
    rig.settings.WriteNumber(SettingIndex::AutoSyncTime, 1); // two hours
    rig.SignIn();
    QCOMPARE(rig.timers.Period(C::kPeriodicSyncTimer), 2 * 3600000);
    rig.view.hidden = hidden;
    // Clears what the sign-in recorded, as the comparison below covers the whole list, including
    // the order of starting and stopping the animation.
    rig.view.calls.clear();
    QVERIFY(rig.timers.Fire(C::kPeriodicSyncTimer));
    QCOMPARE(rig.opener.calls, QStringList{run});
    // The tray shows the run and comes back to the signed-in icon.
    QCOMPARE(rig.view.calls, (QStringList{u"animate"_s, u"still"_s}));
    QCOMPARE(rig.view.trayIcon, int(C::kIconSignedIn));
    // The timer is still armed after it has fired, with the same period, so the synchronisation
    // repeats.
    QCOMPARE(rig.timers.Period(C::kPeriodicSyncTimer), 2 * 3600000);
}

void TestSessionController::lostConnectionOnRefreshSignsOut()
{
    Rig rig;
    rig.SignIn();
    // The controller asks for this state when it refreshes. The server still answers, so the
    // sign-out comes from the connection check alone.
    rig.connection.connected = false;
    QVERIFY(rig.timers.Fire(C::kPageRefreshTimer));
    QVERIFY(!rig.controller->IsLoggedIn());
    QCOMPARE(rig.timers.Period(C::kReloginTimer), C::kReloginAfterFailureMs);
    // A refresh that ends early must not leave the busy mark set.
    QVERIFY(!rig.controller->IsNavigationBusy());
}

void TestSessionController::failedAlarmListSignsOutAndRetries()
{
    Rig rig;
    rig.SignIn();
    rig.alarmListUp = false;
    QVERIFY(rig.timers.Fire(C::kAlarmListTimer));
    QVERIFY(!rig.controller->IsLoggedIn());
    QCOMPARE(rig.timers.Period(C::kReloginTimer), C::kReloginAfterFailureMs);
    // Signed out, the editors' and logout items are off and the layout was saved for the next sign-in.
    QVERIFY(!rig.view.enabledItems[kItemLogout]);
    // The sign-in with nothing stored was expanded, and 1 is how this setting records that, the
    // same value as in the table for the restored layouts.
    QCOMPARE(rig.settings.ReadNumber(SettingIndex::Mode2), 1);
}

void TestSessionController::agreedUpdateSignsOffAndCloses()
{
    Rig rig;
    rig.server.Route(
        "/calmini_version.xml",
        TestHttpServer::Reply{200, "text/xml", {}, "<calmini><version>9.9</version></calmini>", false});
    // The controller takes 2 as the user's agreement to the update; the rig's normal answer is 1.
    rig.updateAnswer = 2;
    // A reconnect still pending must not announce the user after the program is gone.
    rig.netTimers.Start(CDeskNS::kReconnectTimer, 6000);
    rig.controller->VersionCheck();
    QVERIFY(!rig.netTimers.IsActive(CDeskNS::kReconnectTimer));
    // The version that the server named is stored before the program closes.
    QCOMPARE(rig.settings.ReadText(SettingIndex::Version), u"9.9"_s);
    QCOMPARE(rig.usage.usageTimes.size(), 1);
    QVERIFY(rig.view.calls.contains(u"saveposition"_s));
    // Close has to come last, as the sign-off, the usage time and the window position would
    // otherwise be handled in a window that is already going away.
    QCOMPARE(rig.view.calls.last(), u"close"_s);
    QVERIFY(!rig.timers.IsActive(C::kVersionTimer));
}

void TestSessionController::countersAndTheirLinks()
{
    Rig rig;
    const QString mailHost = u"127.0.0.1:%1"_s.arg(rig.server.Port());
    rig.SignIn();
    rig.controller->SetMailServer(mailHost);
    // Setting the mail server loads the counts before it returns, so they can be read at once. The
    // numbers come from the two reply fixtures.
    QCOMPARE(rig.view.mailCount, u"999"_s);
    QCOMPARE(rig.view.navigation, (QStringList{u"99"_s, u"3"_s, u"0"_s}));
    QVERIFY(rig.view.mailLinks);
    QVERIFY(rig.controller->HasMailServer());

    // The counter timer reloads both.
    rig.view.mailCount.clear();
    rig.view.navigation.clear();
    rig.controller->StartCounterTimer(600000);
    QVERIFY(rig.timers.Fire(C::kCounterTimer));
    QCOMPARE(rig.view.mailCount, u"999"_s);
    QCOMPARE(rig.view.navigation.size(), 3);

    // Locked, the mail links stay hidden.
    Rig locked;
    locked.SignIn();
    locked.controller->Lock();
    locked.controller->SetMailServer(u"127.0.0.1:%1"_s.arg(locked.server.Port()));
    QVERIFY(!locked.view.mailLinks);
}

// A link that no browser can open must not do nothing silently, signed in or not.
void TestSessionController::linkWithoutBrowserSaysSo()
{
    Rig rig;
    // The exact text as the recorder writes it, so another message would not be counted by
    // mistake.
    const QString said = u"message(%1)"_s.arg(SessionController::kNoBrowserText);
    rig.controller->NavigateLoggedIn(u"http://127.0.0.1:1/help"_s);
    QVERIFY(!rig.opener.calls.contains(said));

    rig.browser.opens = false;
    rig.controller->NavigateLoggedIn(u"http://127.0.0.1:1/help"_s);
    // One message for one failed link. After the sign-in the same call has to add a second one,
    // which shows that both paths report it.
    QCOMPARE(rig.opener.calls.count(said), 1);
    rig.SignIn();
    rig.controller->NavigateLoggedIn(u"http://127.0.0.1:1/help"_s);
    QCOMPARE(rig.opener.calls.count(said), 2);
}

// Runs with a core application and no display. That is enough because the view and the opener are
// fakes, and the event loop is still there for sockets and the waiting checks.
QTEST_GUILESS_MAIN(TestSessionController)
#include "tst_sessioncontroller.moc"
