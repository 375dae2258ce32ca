// The main window in process against the local service: sign-in, layouts, exit paths, lock, the timers'
// failure handling and alarm firing. Timers are fired by id; the clock, the probes and the openers are
// doubles.

#include "account/dlgbg.h"
#include "account/dlglock.h"
#include "account/errordlg.h"
#include "account/logindlg.h"
#include "account/savedaccounts.h"
#include "mainwindow/faketimerdriver.h"
#include "mainwindow/orvosyncdlg.h"
#include "mainwindow/usagestats.h"
#include "notify/alarmdlg.h"
#include "notify/alertwnd.h"
#include "notify/net/deskns.h"
#include "notify/notifywindows.h"
#include "orvokit/httpcontext.h"
#include "orvokit/platform/autostart.h"
#include "orvokit/platform/connectionstate.h"
#include "orvokit/platform/fullscreenwindow.h"
#include "orvokit/platform/idletime.h"
#include "orvokit/platform/powernotify.h"
#include "orvokit/platform/screensaver.h"
#include "orvokit/webbrowser.h"
#include "orvokit/widgets/screengeometry.h"
#include "pagehost/explorer.h"
#include "pagehost/navigationbridge.h"
#include "pagehost/webengineprocess.h"
#include "service/alarmrequests.h"
#include "service/hostroles.h"
#include "service/servicesession.h"
#include "service/settingsstore.h"
#include "support/localserviceprocess.h"
#include "support/recordingsoundplayer.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

// Stands in for every window the main window can open. Each recorded action appends one short
// string to calls, so a test compares both which windows were asked for and in what order; the
// item tool tips are neither shown nor recorded. The answers come from fields a test can set
// before it acts.
class RecordingOpener : public WindowOpener
{
public:
    bool OpenEventEditor(QWidget *, const QString &date, const QString &id, const QString &start,
                         const QString &end) override
    {
        // The four-string form of arg replaces all places in one pass, so a percent sign inside an
        // argument is not taken for another place. A new event on 25 February 2009 without id or
        // times reads "event(20090225,,,)".
        calls << u"event(%1,%2,%3,%4)"_s.arg(date, id, start, end);
        return editorAnswer;
    }
    bool OpenAnniversaryEditor(QWidget *, const QString &date, const QString &id) override
    {
        calls << u"anniversary(%1,%2)"_s.arg(date, id);
        return editorAnswer;
    }
    bool OpenTodoEditor(QWidget *, const QString &id, bool sub, const QString &parentId) override
    {
        calls << u"todo(%1,%2,%3)"_s.arg(id, sub ? u"sub"_s : u"top"_s, parentId);
        return editorAnswer;
    }
    bool HasItemToolTip() const override { return false; }
    void OpenItemToolTip(QWidget *, const QString &, QPoint) override {}
    void CloseItemToolTip() override {}
    void OpenItemToolTip2(QWidget *, const QString &, QPoint) override {}
    // With `notify` set the notification windows are opened as well.
    bool ShowAlarmPopup(QWidget *owner, const AlarmShowing &alarm) override
    {
        // The ",snoozed" suffix shows which list the alarm came from, so "popup(회의)" and
        // "popup(회의,snoozed)" are different results to a test.
        calls << u"popup(%1%2)"_s.arg(alarm.title, alarm.fromSnooze ? u",snoozed"_s : QString());
        if (keepPopups)
            popups.push_back(alarm);
        // Without notification windows attached the answer is plain success; with them, their own
        // answer is passed on. The three alert methods below follow the same rule.
        return !notify || notify->ShowAlarmPopup(owner, alarm);
    }
    bool ShowAlarmAlert(const AlarmShowing &alarm) override
    {
        calls << u"alert(%1)"_s.arg(alarm.title);
        return !notify || notify->ShowAlarmAlert(alarm);
    }
    bool ShowMailAlert(const MailNotice &notice) override
    {
        calls << u"mail(%1,%2)"_s.arg(notice.texts[0], notice.texts[1]);
        return !notify || notify->ShowMailAlert(notice);
    }
    bool ShowMailCountAlert(const QString &count, const QString &address) override
    {
        calls << u"mailcount(%1)"_s.arg(count);
        return !notify || notify->ShowMailCountAlert(count, address);
    }
    // Borrowed, not owned. Null means the notices are recorded and no window appears; a test that
    // sets it has to keep the object alive while the main window may still raise notices.
    NotifyWindows *notify = nullptr;
    bool OpenOptions(QWidget *, int page) override
    {
        calls << u"options(%1)"_s.arg(page);
        // Answers false as if the dialog had been left without accepting, so callers see no
        // changed options.
        return false;
    }
    bool OpenSyncPrompt(QWidget *) override
    {
        calls << u"syncprompt"_s;
        return false;
    }
    int RunSync(bool display) override
    {
        calls << u"sync(%1)"_s.arg(display ? u"shown"_s : u"hidden"_s);
        // Runs inside the synchronisation call, which is the one moment when a test can see the
        // state that exists only while a run is under way, such as the tray animation.
        if (duringSync)
            duringSync();
        return syncResult;
    }
    void OpenAbout(QWidget *) override { calls << u"about"_s; }
    void ShowMissedAlarms(const QList<dataAlarm> &alarms) override
    {
        // One entry per alarm, in list order. An empty list therefore leaves no trace in calls.
        for (const dataAlarm &alarm : alarms)
            calls << u"missed(%1)"_s.arg(alarm.title);
    }
    bool Message(QWidget *, const QString &caption, const QString &text, int mode) override
    {
        // The two strings are filled in first and the number then takes the lowest place left,
        // which is the third. The exit question ends up as "message(경고,Orvoplan를 종료하시겠습니까?,1)".
        calls << u"message(%1,%2,%3)"_s.arg(caption, text).arg(mode);
        return messageAnswer;
    }

    QStringList calls;
    bool keepPopups = false; // the pop-ups stay open, holding their showings
    // Copies of the showings. As long as one is held here the main window treats its pop-up as
    // open and keeps the alarm entry; clearing the vector is how a test closes the pop-ups.
    std::vector<AlarmShowing> popups;
    std::function<void()> duringSync;
    bool editorAnswer = true;
    bool messageAnswer = true;
    // What RunSync answers. With 1 the exit simply goes on; with 100 the main window opens the
    // options at page 1 first.
    int syncResult = 1;
};

// Collects usage events and usage times in memory instead of posting them. The two lists are
// separate, so the order between an event and a usage time cannot be read from them.
class RecordingUsage : public UsageLogger
{
public:
    void Log(const QString &event) override { events << event; }
    void SendUsageTime(quint32 minutes) override { usageTimes << minutes; }
    QStringList events;
    QList<quint32> usageTimes;
};

struct FakeConnection : ConnectionState
{
    bool IsConnected() const override { return connected; }
    bool connected = true;
};

struct FakeFullScreen : FullScreenProbe
{
    bool ForegroundCoversMonitor(const QRect &) const override { return covers; }
    bool covers = false;
};

struct FakeScreenSaver : ScreenSaverProbe
{
    bool CheckScreenSaver() const override { return running; }
    bool running = false;
};

// Idle time made of two numbers that belong to the rig. Both pointers start without a value and
// must be set before the object is handed over, as the loader in Rig::Make does; reading through
// them lets a test move the clock after the window has taken the source.
struct FakeIdle : IdleTimeSource
{
    bool IsLoaded() const override { return true; }
    quint32 TickCount() const override { return *tick; }
    quint32 LastInputTick() const override { return *lastInput; }
    quint32 *tick;
    quint32 *lastInput;
};

// Records browser launches without starting a browser. A plain launch is stored as its address, a
// posted one as the fixed word "signed-in" whatever its address and body, so a test can tell a
// signed-in hand-over from an ordinary link.
struct NullBrowser : CWebBrowser
{
    bool LaunchBrowser(const QString &url) override
    {
        opened << url;
        return true;
    }
    bool LaunchBrowserPost(const QString &, const QByteArray &) override
    {
        opened << u"signed-in"_s;
        return true;
    }
    QStringList opened;
};

// Reads back the command a test put in, and accepts Write and Remove without changing it. What the
// window writes is therefore not visible through Read.
struct NoAutoStart : AutoStartEntry
{
    QString Read() const override { return command; }
    QString command;
    bool Write(const QString &) override { return true; }
    bool Remove() override { return true; }
};

// One main window with everything it needs, on a settings file of its own.
struct Rig
{
    // Builds everything except the window, so a test can still write settings or change the
    // doubles before calling Make. With no hosts file the rig stays off the network service; with
    // one, the addresses loaded from it replace the dead ones set first.
    explicit Rig(const QString &hostsFile = {})
        : key{u"Orvo"_s, u"Calendar"_s, dir.filePath(u"settings.ini"_s)}
        , settings(key, autoStart)
        , session(http, hosts, browser)
        , accounts(settings, [] { return qint64(1700000000); })
        , screens(QRect(0, 0, 1920, 1080), QRect(0, 0, 1920, 1040))
    {
        // Without the service every role points where nothing answers, whatever runs on the default ports.
        for (int role = 0; role < kHostRoleCount; ++role)
            hosts.SetBase(HostRole(role), QUrl(u"http://127.0.0.1:1"_s));
        if (!hostsFile.isEmpty()) {
            // The time-outs live in the HTTP context, not in the host list, so they have to be
            // copied over after each load.
            hosts.Load(hostsFile);
            TakeOptions();
        }
        // A fixed start time, 18 December 2026 at 10:00, makes the alarm offsets in the tests
        // exact. It moves only when a test assigns it.
        now = QDateTime(QDate(2026, 12, 18), QTime(10, 0));
    }

    // The hosts file's options with time-outs short enough for a test.
    void TakeOptions()
    {
        // Starts from the loaded options and overrides only the two time-outs, so whatever else
        // the hosts file sets is kept. The slow-service test reads the 5000 ms total back from the
        // HTTP context to compute its limits.
        HttpOptions options = hosts.Options();
        options.connectTimeoutMs = 2000;
        options.totalTimeoutMs = 5000;
        http.SetOptions(options);
    }

    // Creates the main window over the rig's doubles and by default shows it. Settings that matter
    // at start must be written before this call. To start a second time, reset the window first:
    // the new one is constructed before the assignment would destroy the old one.
    void Make(bool show = true)
    {
        // The values are matched to the members of MainWindowDeps by position, so a member added
        // or moved there has to be mirrored here. The empty places are callbacks, and the ones the
        // tests need are filled by name below.
        MainWindowDeps deps{settings,   session,    http,        accounts, timers, netTimers, opener, usage,
                            connection, fullScreen, screenSaver, power,    {},     {},        {},     {},
                            {},         {},         &screens,    showTray, {},     {}};
        // The callbacks capture the rig and read its fields at the moment of the call. Changing
        // now, tick or updateAnswer after Make therefore takes effect, and the rig must stay at
        // one address while the window lives.
        deps.now = [this] { return now; };
        deps.loadIdleTime = [this] {
            auto idle = std::make_unique<FakeIdle>();
            idle->tick = &tick;
            idle->lastInput = &lastInput;
            return std::unique_ptr<IdleTimeSource>(std::move(idle));
        };
        // Pauses asked for through this callback end at once, so retries that wait between
        // attempts cost a test no time.
        deps.sleep = [](int) {};
        deps.checkForUpdate = [this] {
            ++updateChecks;
            return updateAnswer;
        };
        deps.launchUpdater = [this] {
            ++updaterLaunches;
            return true;
        };
        // Takes the time-outs again after a successful reload; otherwise a service found on new
        // ports would be used with the previous options. A failed reload leaves the HTTP context
        // as it was.
        deps.reloadHosts = [this] {
            if (hosts.Reload())
                TakeOptions();
        };
        window = std::make_unique<COrvoSyncDlg>(deps);
        if (!show)
            return;
        window->show();
        // What the window leaves for right after it is up (usage posts, the version check).
        QCoreApplication::processEvents();
    }

    // Timer 4096: the background pane with its login form.
    CLoginDlg *Pane()
    {
        // Fires the start-up timer only while there is no background pane, so calling Pane
        // repeatedly does not run that step twice. The result is null if the timer did not produce
        // a pane.
        if (!window->BackgroundPane())
            timers.Fire(COrvoSyncDlg::kStartupTimer);
        return window->BackgroundPane() ? window->BackgroundPane()->LoginPane() : nullptr;
    }

    // Signs in the way a user does, through the named boxes and the button of the login form. The
    // tests read IsLoggedIn directly after this returns, so the click is expected to finish the
    // sign-in itself. A failed QVERIFY leaves only this helper; the calling test runs on with the
    // failure recorded.
    void TypeAndSignIn(const QString &id, const QString &password)
    {
        CLoginDlg *login = Pane();
        QVERIFY(login);
        login->findChild<QComboBox *>(u"IdBox"_s)->setEditText(id);
        login->findChild<QLineEdit *>(u"PasswordBox"_s)->setText(password);
        login->findChild<QAbstractButton *>(u"SignIn"_s)->click();
    }

    // Both menu helpers use the action without a null check, so the id must be one the window has
    // an action for.
    QString MenuText(int id) const { return window->MenuAction(id)->text(); }
    bool MenuEnabled(int id) const { return window->MenuAction(id)->isEnabled(); }

    // The order of these members matters because they are constructed from top to bottom: key
    // takes its path from dir, settings needs key and autoStart, session needs hosts, http and
    // browser, and accounts needs settings.
    QTemporaryDir dir;
    SettingsKey key;
    NoAutoStart autoStart;
    SettingsStore settings;
    HostRoles hosts;
    HttpContext http;
    NullBrowser browser;
    ServiceSession session;
    SavedAccounts accounts;
    FakeTimerDriver timers;
    FakeTimerDriver netTimers;
    RecordingOpener opener;
    RecordingUsage usage;
    FakeConnection connection;
    FakeFullScreen fullScreen;
    FakeScreenSaver screenSaver;
    CPowerNotify power;
    FixedScreenGeometry screens;
    QDateTime now;
    // Milliseconds, as is lastInput. Equal values mean no idle time; a test makes the user idle by
    // raising tick above lastInput.
    quint32 tick = 1000000;
    quint32 lastInput = 1000000;
    int updateChecks = 0;
    // The reply of the update check: 1 lets the program go on, 2 makes it start the updater and
    // close.
    int updateAnswer = 1;
    int updaterLaunches = 0;
    bool showTray = false;
    // Declared last so that it is destroyed first, while the settings, timers, session and doubles
    // it works with still exist.
    std::unique_ptr<COrvoSyncDlg> window;
};

// Every alarm made here has id 1, so tests tell alarms apart by title and not by id.
dataAlarm Alarm(const QString &title, const QDateTime &at, bool fired = false)
{
    dataAlarm alarm;
    alarm.id = 1;
    alarm.title = title;
    alarm.alarmAt = at;
    alarm.fired = fired;
    return alarm;
}

// Saves a picture of the window only when ORVO_SCREENSHOT_DIR is set. Without it the function
// returns before the 1.5 second wait, so ordinary runs are not slowed down.
void Grab(QWidget *window, const QString &name)
{
    const QString dir = qEnvironmentVariable("ORVO_SCREENSHOT_DIR");
    if (dir.isEmpty())
        return;
    QDir().mkpath(dir);
    QTest::qWait(1500); // let the page paint
    window->grab().save(QDir(dir).filePath(name + u".png"_s));
}

} // namespace

class TestOrvoSyncDlg : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this slot once before the first test and cleanupTestCase once after the last;
    // the functions ending in _data supply the rows for the test of the same name.
    void initTestCase();
    void cleanupTestCase();

    // Without the service.
    void startsSignedOut();
    void startRequestsWaitForTheFirstPicture();
    void exitPaths_data();
    void exitPaths();
    void terminateQuitsWithoutAsking();
    void hiddenToTrayAndBack();
    void secondStartBringsTheWindowForward();
    void autoStartBeginsInTheTray();
    void positionIsRestoredAndDocksToEdges();
    void trayIconFollowsTheSignIn();
    void snoozedAlarmsFireWithinAMinute_data();
    void snoozedAlarmsFireWithinAMinute();
    void fullScreenHoldsAnAlarm();
    void openPopupKeepsItsEntry();
    void alarmsDueDuringSleepAreGathered();
    void keysAreIgnoredWhileLocked();
    void periodicSynchronisation_data();
    void periodicSynchronisation();
    void exitSynchronisesFirst_data();
    void exitSynchronisesFirst();

    // Against the local service.
    void signInShowsExpandedPage();
    void wrongPasswordShowsFailurePane();
    void miniAndExpandedLayouts();
    void lockByCommandAndUnlockWithExactPassword();
    void idleTimeLocks();
    void failedAlarmListLogsOutAndRetries();
    void reloginRetriesAtMostFourTimes();
    void keepAliveFailuresLogOut();
    void suspendLogsOutAndResumeLogsIn();
    void logoutSignsOffTheNotificationServer();
    void pushedMailRaisesTheAlertUnlessLocked();
    void serviceEventsReachTheirWindows();
    void bridgeWordsFromThePage();
    void newPageVersionRunsTheUpdateCheckOnce_data();
    void newPageVersionRunsTheUpdateCheckOnce();
    void linksClickedInThePage();
    void lostServiceIsFoundAgainOnOtherPorts();
    void endRequestSignsOffAndKeepsThePosition();
    void refreshOnASlowServiceBlocksOneTimeOut();

private:
    // Returns a pointer because the window's callbacks hold the rig's address, which moving a rig
    // would break. It does not check that the sign-in worked, so a test that depends on it does so
    // itself.
    std::unique_ptr<Rig> SignedIn();

    // One process shared by all service tests except the one that stops and restarts its service.
    // Faults and recorded notification lines can outlive a test, which is why tests clear leftover
    // faults and compare counts against an earlier value.
    LocalServiceProcess m_service;
    bool m_serviceUp = false;
};

void TestOrvoSyncDlg::initTestCase()
{
    // A service that does not start is only a warning here. The tests that need it skip
    // themselves, and those without it still run.
    m_serviceUp = m_service.Start();
    if (!m_serviceUp)
        qWarning("local service unavailable: %s", qPrintable(m_service.ErrorString()));
}

void TestOrvoSyncDlg::cleanupTestCase()
{
    m_service.Stop();
}

std::unique_ptr<Rig> TestOrvoSyncDlg::SignedIn()
{
    auto rig = std::make_unique<Rig>(m_service.HostsFile());
    rig->Make();
    rig->TypeAndSignIn(LocalServiceProcess::DemoAccount(), LocalServiceProcess::DemoPassword());
    return rig;
}

// Must stand directly in a test function, because QSKIP works by returning from the function it is
// written in. The macro ends without a semicolon, so the call supplies it.
#define REQUIRE_SERVICE()                                                                                    \
    if (!m_serviceUp)                                                                                        \
    QSKIP("the local service is not available")

// ---------------------------------------------------------------------------------------------------------

void TestOrvoSyncDlg::startsSignedOut()
{
    Rig rig;
    // Stored before the window exists so that the first start has a value to replace: 0 goes in
    // and -1 is expected further down.
    rig.settings.WriteNumber(SettingIndex::AutoSyncTime, 0);
    rig.Make();
    COrvoSyncDlg &w = *rig.window;
    QCOMPARE(w.size(), COrvoSyncDlg::kSignedOutSize);
    QCOMPARE(w.ViewKind(), 0);
    QCOMPARE(w.TrayIconId(), int(COrvoSyncDlg::kIconSignedOut));
    // The four commands that need a signed-in calendar. On failure the text of the menu item is
    // printed, since the id alone would say little.
    for (int id : {COrvoSyncDlg::ID_LOGOUT, COrvoSyncDlg::ID_LOCK, COrvoSyncDlg::ID_NEWTODO,
                   COrvoSyncDlg::ID_NEWEVENT})
        QVERIFY2(!rig.MenuEnabled(id), qPrintable(rig.MenuText(id)));
    QCOMPARE(rig.MenuText(COrvoSyncDlg::ID_HIDESHOW), u"프로그램 숨기기 (&H)"_s);
    // First start ever: "ins" once, "exe" on every start; no periodic synchronisation from now on.
    QTRY_COMPARE(rig.usage.events, QStringList({u"ins"_s, u"exe"_s}));
    QCOMPARE(rig.settings.ReadNumber(SettingIndex::AutoSyncTime), -1);
    // The set-up timers and their periods.
    const std::pair<int, int> started[] = {
        {4096, 100}, {4097, 10000}, {4099, 100}, {4112, 60000}, {4119, 3600000}};
    for (auto [id, period] : started)
        QCOMPARE(rig.timers.Period(id), period);
    // The alarm list is polled only while signed in, so its timer must not be among those the
    // set-up starts.
    QVERIFY(!rig.timers.IsActive(COrvoSyncDlg::kAlarmListTimer));
    // Signed out runs no web engine.
    QVERIFY(!w.Page()->HasEngine());
    // Pane fires timer 4096, which creates the login form; until then the window has no pane at
    // all.
    QVERIFY(rig.Pane());
    QVERIFY(rig.Pane()->isVisible());
    Grab(&w, u"signed-out"_s);

    // A second start of the program logs only "exe".
    rig.window.reset();
    // The settings stay in place between the two starts, and that is how the second window knows
    // that "ins" has already been sent.
    rig.usage.events.clear();
    rig.Make();
    QTRY_COMPARE(rig.usage.events, QStringList{u"exe"_s});
}

void TestOrvoSyncDlg::startRequestsWaitForTheFirstPicture()
{
    Rig rig;
    // The window is created but not shown, so nothing has been painted and the fallback wait for
    // an undrawn window is already running.
    rig.Make(false);
    QCoreApplication::processEvents();
    QVERIFY(rig.usage.events.isEmpty()); // not drawn yet
    rig.window->show();
    QTRY_COMPARE(rig.usage.events, QStringList({u"ins"_s, u"exe"_s}));
    // Once per start: the wait for a window that is never drawn adds nothing after the first picture.
    QTest::qWait(COrvoSyncDlg::kWindowUpFallbackMs + 100);
    // The wait above goes 100 ms beyond the fallback time, so a fallback that still fired after
    // the first picture would show up here as a second "exe".
    QCOMPARE(rig.usage.events, QStringList({u"ins"_s, u"exe"_s}));

    // A window that is never drawn sends them all the same.
    rig.window.reset();
    rig.usage.events.clear();
    rig.Make(false);
    // Two seconds of slack on top of the fallback time keep a slow machine from failing the test.
    QTRY_COMPARE_WITH_TIMEOUT(rig.usage.events, QStringList{u"exe"_s}, COrvoSyncDlg::kWindowUpFallbackMs + 2000);
}

void TestOrvoSyncDlg::exitPaths_data()
{
    QTest::addColumn<int>("command");
    QTest::addColumn<bool>("fromMenuButton");
    QTest::addColumn<bool>("hidden");
    QTest::addColumn<bool>("exitHide");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("closed");
    QTest::addColumn<bool>("positionSaved");

    // In each row the command and three conditions come first, then the answer to the question,
    // then the three results. Where asked is false the answer has no influence: the tray row
    // carries a refusal and still closes.
    const int exit = COrvoSyncDlg::ID_EXIT;
    const int close = COrvoSyncDlg::IDC_CLOSE;
    QTest::newRow("menu button asks, OK closes")
        << exit << true << false << false << true << true << true << true;
    QTest::newRow("menu button asks, cancel stays")
        << exit << true << false << false << false << true << false << false;
    QTest::newRow("tray menu does not ask")
        << exit << false << false << false << false << false << true << true;
    // Being hidden outweighs the menu button: the same command that asks in the first row neither
    // asks nor saves a position here.
    QTest::newRow("hidden exits without question or position")
        << exit << true << true << false << false << false << true << false;
    QTest::newRow("title close asks") << close << false << false << false << true << true << true << true;
    QTest::newRow("title close with ExitHide only hides")
        << close << false << false << true << true << false << false << false;
}

void TestOrvoSyncDlg::exitPaths()
{
    QFETCH(int, command);
    QFETCH(bool, fromMenuButton);
    QFETCH(bool, hidden);
    QFETCH(bool, exitHide);
    QFETCH(bool, answer);
    QFETCH(bool, asked);
    QFETCH(bool, closed);
    QFETCH(bool, positionSaved);

    Rig rig;
    rig.settings.WriteNumber(SettingIndex::ExitHide, exitHide ? 1 : 0);
    rig.Make();
    COrvoSyncDlg &w = *rig.window;
    // Moved to a known place on the screen before anything happens, so that leaving can save a
    // position. No row expects one unless the window is closed while visible.
    w.move(300, 200);
    QSignalSpy closing(&w, &COrvoSyncDlg::closed);
    rig.opener.messageAnswer = answer;
    if (hidden)
        w.OnCommand(COrvoSyncDlg::ID_HIDESHOW);
    // Opening the menu from its button is what makes a following exit command ask first. Without
    // this call the same action counts as coming from the tray menu.
    if (fromMenuButton)
        w.OnMenuButton();
    // The commands arrive through the menu's actions, as a click would send them.
    if (command == COrvoSyncDlg::ID_EXIT)
        w.MenuAction(command)->trigger();
    else
        w.OnCommand(command);

    const QString question = u"message(경고,Orvoplan를 종료하시겠습니까?,1)"_s;
    QCOMPARE(rig.opener.calls.contains(question), asked);
    QCOMPARE(closing.count(), closed ? 1 : 0);
    QCOMPARE(rig.settings.ReadPosition().has_value(), positionSaved);
    // The usage time is sent exactly when the program really closes, so a refused question or a
    // mere hide must leave the list empty.
    QCOMPARE(rig.usage.usageTimes.size(), closed ? 1 : 0);
    if (exitHide) {
        QVERIFY(!w.isVisible());
        QCOMPARE(rig.MenuText(COrvoSyncDlg::ID_HIDESHOW), u"프로그램 열기 (&H)"_s);
    }
}

void TestOrvoSyncDlg::terminateQuitsWithoutAsking()
{
    Rig rig;
    rig.Make();
    QSignalSpy closing(rig.window.get(), &COrvoSyncDlg::closed);
    // A dialog left open (a notice nobody answers) does not keep the program alive.
    QDialog notice(rig.window.get());
    QTimer::singleShot(0, rig.window.get(), [&] { rig.window->OnTerminate(); });
    QTimer::singleShot(5000, &notice, &QDialog::accept); // fails rather than hangs
    // exec runs its own event loop, in which the terminate call arrives. Rejected shows that
    // ending the program closed the notice; the five second guard would give Accepted and fail the
    // comparison.
    QCOMPARE(notice.exec(), int(QDialog::Rejected));
    QCOMPARE(closing.count(), 1);
    QVERIFY(rig.opener.calls.isEmpty());
    // Unlike the exit command, this path sends no usage time and saves no position.
    QVERIFY(rig.usage.usageTimes.isEmpty());
    QVERIFY(!rig.settings.ReadPosition());
}

void TestOrvoSyncDlg::hiddenToTrayAndBack()
{
    Rig rig;
    rig.Make();
    COrvoSyncDlg &w = *rig.window;
    w.OnCommand(COrvoSyncDlg::ID_HIDESHOW);
    QVERIFY(!w.isVisible());
    QVERIFY(w.IsHiddenRecord());
    w.OnTrayLeftClick();
    QVERIFY(w.isVisible());
    QCOMPARE(rig.MenuText(COrvoSyncDlg::ID_HIDESHOW), u"프로그램 숨기기 (&H)"_s);

    // Right click: the menu comes from a 300 ms one-shot timer.
    w.OnTrayRightClick(QPoint(10, 10));
    // Fire stands for the 300 ms passing, so the period is checked separately here. Afterwards the
    // timer must be inactive, otherwise the menu would open again and again.
    QCOMPARE(rig.timers.Period(COrvoSyncDlg::kTrayMenuTimer), 300);
    rig.timers.Fire(COrvoSyncDlg::kTrayMenuTimer);
    QVERIFY(!rig.timers.IsActive(COrvoSyncDlg::kTrayMenuTimer));
}

void TestOrvoSyncDlg::secondStartBringsTheWindowForward()
{
    Rig rig;
    rig.Make();
    COrvoSyncDlg &w = *rig.window;
    w.OnCommand(COrvoSyncDlg::ID_HIDESHOW);
    w.BringForward();
    QVERIFY(w.isVisible());
    QVERIFY(!w.IsHiddenRecord());
}

void TestOrvoSyncDlg::autoStartBeginsInTheTray()
{
    Rig rig;
    rig.autoStart.command = u"Orvoplan"_s; // started by the session's auto-start entry
    // Both the auto-start command and this setting are in place before Make, because the decision
    // to begin hidden is taken at start.
    rig.settings.WriteNumber(SettingIndex::HideInTray, 1);
    rig.Make();
    QCOMPARE(rig.settings.ReadNumber(SettingIndex::AutoStart), 1);
    // Make has shown the window, and it goes to the tray only when this timer fires. The timer
    // must then be gone, or it would hide the window again after the user has opened it.
    rig.timers.Fire(COrvoSyncDlg::kStartHiddenTimer);
    QVERIFY(!rig.window->isVisible());
    QVERIFY(rig.window->IsHiddenRecord());
    QVERIFY(!rig.timers.IsActive(COrvoSyncDlg::kStartHiddenTimer));
}

void TestOrvoSyncDlg::positionIsRestoredAndDocksToEdges()
{
    Rig rig;
    rig.settings.WritePosition(0, 0);
    rig.Make();
    COrvoSyncDlg &w = *rig.window;
    // A saved corner of (0, 0) is expected to come back one pixel lower, at (0, 1).
    QCOMPARE(w.pos(), QPoint(0, 1));

    // Dragged within 15 pixels of the right edge and of the task bar (40 pixels at the bottom): docked.
    QTest::mousePress(&w, Qt::LeftButton, {}, QPoint(200, 150));
    // The usable screen is 1920 by 1040, so this leaves gaps of 12 pixels at the right and 9 at
    // the bottom. Both are below 15, and both edges pull the window in during the same move.
    w.move(1920 - w.width() - 12, 1040 - w.height() - 9);
    QCOMPARE(w.pos(), QPoint(1920 - w.width(), 1040 - w.height()));
    // Still the same drag, but far from every edge: docking must not hold on to the window, and
    // the position is taken as given.
    w.move(600, 400);
    QCOMPARE(w.pos(), QPoint(600, 400));
    QTest::mouseRelease(&w, Qt::LeftButton, {}, QPoint(200, 150));
    // The release saves the corner.
    QCOMPARE(rig.settings.ReadPosition(), std::optional<QPoint>(w.frameGeometry().topLeft()));
}

void TestOrvoSyncDlg::trayIconFollowsTheSignIn()
{
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        QSKIP("no system tray on this display");
    REQUIRE_SERVICE();
    Rig rig(m_service.HostsFile());
    // Read when Make builds the window's dependencies, so it has to be set before that call.
    rig.showTray = true;
    rig.Make();
    QSystemTrayIcon *tray = rig.window->TrayIcon();
    QVERIFY(tray->isVisible());
    QCOMPARE(tray->toolTip(), u"Orvo 캘린더"_s);
    const qint64 signedOut = tray->icon().pixmap(16).toImage().cacheKey();
    rig.TypeAndSignIn(u"demo"_s, u"orvo1234"_s);
    QCOMPARE(rig.window->TrayIconId(), int(COrvoSyncDlg::kIconSignedIn));
    QVERIFY(tray->icon().pixmap(16).toImage().cacheKey() != signedOut);
    Grab(rig.window.get(), u"expanded-with-tray"_s);
}

void TestOrvoSyncDlg::snoozedAlarmsFireWithinAMinute_data()
{
    QTest::addColumn<int>("offsetSeconds"); // alarm time minus now
    QTest::addColumn<bool>("fired");
    QTest::addColumn<bool>("kept");
    QTest::newRow("30 s ahead fires") << 30 << true << true;
    QTest::newRow("30 s late fires") << -30 << true << true;
    QTest::newRow("a minute ahead waits") << 61 << false << true;
    QTest::newRow("a minute late is not shown") << -61 << false << true;
    QTest::newRow("five minutes late stays") << -300 << false << true;
    QTest::newRow("six minutes late is dropped") << -360 << false << false;
}

// With the clock at 10:00:00, an offset of 30 gives an alarm at 10:00:30 that fires although it is
// still ahead. An offset of -61 gives 09:58:59, which is too late to show but stays in the list,
// and -360 gives 09:54:00, which is removed.
void TestOrvoSyncDlg::snoozedAlarmsFireWithinAMinute()
{
    QFETCH(int, offsetSeconds);
    QFETCH(bool, fired);
    QFETCH(bool, kept);

    Rig rig;
    rig.Make();
    rig.window->SnoozedAlarms().push_back(Alarm(u"회의"_s, rig.now.addSecs(offsetSeconds)));
    rig.window->FireDueAlarms();
    QCOMPARE(rig.opener.calls.contains(u"popup(회의,snoozed)"_s), fired);
    // An alarm that has fired stays in the list as well, so being kept says nothing about having
    // been shown. The second pass below proves that a kept alarm does not fire twice.
    QCOMPARE(rig.window->SnoozedAlarms().size(), size_t(kept ? 1 : 0));

    // Only once.
    rig.opener.calls.clear();
    rig.window->FireDueAlarms();
    QVERIFY(rig.opener.calls.isEmpty());
}

// The five-minute drop must not pull an entry from under a pop-up that is still open on it: the pop-up
// snoozes or closes through its entry pointer whenever the user gets to it.
void TestOrvoSyncDlg::openPopupKeepsItsEntry()
{
    Rig rig;
    rig.Make();
    rig.opener.keepPopups = true;
    rig.window->SnoozedAlarms().push_back(Alarm(u"회의"_s, rig.now));
    rig.window->FireDueAlarms();
    QCOMPARE(rig.opener.popups.size(), size_t(1));
    QVERIFY(rig.opener.popups[0].fromSnooze);
    // A plain pointer into the window's own list. It is valid only while that entry is neither
    // removed nor moved, which is exactly what this test watches.
    dataAlarm *entry = rig.opener.popups[0].entry;

    // Ten minutes is well past the five-minute limit, so only the open pop-up can be what keeps
    // the entry.
    rig.now = rig.now.addSecs(10 * 60);
    rig.window->FireDueAlarms();
    QCOMPARE(rig.window->SnoozedAlarms().size(), size_t(1));
    // Comparing addresses, not just contents, shows that the entry itself stayed in place and that
    // no copy took over its position.
    QCOMPARE(&rig.window->SnoozedAlarms().front(), entry);
    QCOMPARE(entry->title, u"회의"_s);

    // Closed: the next pass drops it.
    rig.opener.popups.clear();
    rig.window->FireDueAlarms();
    QVERIFY(rig.window->SnoozedAlarms().empty());
}

void TestOrvoSyncDlg::fullScreenHoldsAnAlarm()
{
    Rig rig;
    rig.Make();
    rig.settings.WriteNumber(SettingIndex::AlarmMode, 1);
    // Due at 10:00:20. The held pass runs at 10:00:00 and the next one at 10:00:30, ten seconds
    // late and so inside the minute. An alarm held back must not be marked as fired, or it would
    // be lost.
    rig.window->SnoozedAlarms().push_back(Alarm(u"발표"_s, rig.now.addSecs(20)));
    rig.fullScreen.covers = true;
    rig.window->FireDueAlarms();
    QVERIFY(rig.opener.calls.isEmpty());

    // Freed 30 s later, still within a minute of its time: shown, as a slide-in alert (AlarmMode on).
    rig.fullScreen.covers = false;
    rig.now = rig.now.addSecs(30);
    rig.window->FireDueAlarms();
    QCOMPARE(rig.opener.calls, QStringList{u"alert(발표)"_s});

    // A screen saver holds it just as well.
    rig.opener.calls.clear();
    rig.window->SnoozedAlarms().push_back(Alarm(u"점심"_s, rig.now));
    rig.screenSaver.running = true;
    rig.window->FireDueAlarms();
    QVERIFY(rig.opener.calls.isEmpty());
}

void TestOrvoSyncDlg::alarmsDueDuringSleepAreGathered()
{
    Rig rig;
    rig.Make();
    // Due at 10:10, between the suspend at 10:00 and the first pass at 12:00. Without the suspend
    // and resume an alarm this late would be dropped in silence; after them it is listed as
    // missed, once.
    rig.window->SnoozedAlarms().push_back(Alarm(u"회의"_s, rig.now.addSecs(600)));
    Q_EMIT rig.power.PowerBroadcast(PowerEvent::Suspend);
    Q_EMIT rig.power.PowerBroadcast(PowerEvent::ResumeSuspend);
    // Woken two hours later: the alarm's minute is long gone, so it is gathered instead of shown.
    rig.now = rig.now.addSecs(7200);
    rig.window->FireDueAlarms();
    QCOMPARE(rig.opener.calls, QStringList{u"missed(회의)"_s});
    rig.opener.calls.clear();
    rig.window->FireDueAlarms();
    QVERIFY(rig.opener.calls.isEmpty());
}

void TestOrvoSyncDlg::periodicSynchronisation_data()
{
    QTest::addColumn<int>("isAfterSync");
    QTest::addColumn<int>("autoSyncTime");
    QTest::addColumn<bool>("hidden");
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<int>("restartMs"); // 0: stays stopped
    // AutoSyncTime 0 restarts the timer after one hour and 1 after two hours, while -1 gives no
    // restart. With IsAfterSync at 0 no run takes place, whatever the time says.
    QTest::newRow("off restores the icon only") << 0 << 1 << false << QStringList() << 0;
    QTest::newRow("two hours, window shown")
        << 1 << 1 << false << QStringList{u"sync(shown)"_s} << 2 * 3600000;
    QTest::newRow("hidden window runs without display")
        << 1 << 0 << true << QStringList{u"sync(hidden)"_s} << 3600000;
    QTest::newRow("first-run -1 runs once, no restart")
        << 1 << -1 << false << QStringList{u"sync(shown)"_s} << 0;
}

void TestOrvoSyncDlg::periodicSynchronisation()
{
    QFETCH(int, isAfterSync);
    QFETCH(int, autoSyncTime);
    QFETCH(bool, hidden);
    QFETCH(QStringList, calls);
    QFETCH(int, restartMs);

    Rig rig;
    rig.Make();
    // Written after Make on purpose: the first start itself sets AutoSyncTime to -1 and would
    // overwrite a value stored earlier.
    rig.settings.WriteNumber(SettingIndex::IsAfterSync, isAfterSync);
    rig.settings.WriteNumber(SettingIndex::AutoSyncTime, autoSyncTime);
    if (hidden)
        rig.window->OnCommand(COrvoSyncDlg::ID_HIDESHOW);
    // While a run goes on the tray shows the animation, driven by its 200 ms timer.
    int iconDuring = 0;
    int animationPeriod = 0;
    // Called from within RunSync. The icon is 202 when the run begins and 203 after one animation
    // tick. A failed QCOMPARE in here leaves only the lambda, but the failure is still recorded.
    rig.opener.duringSync = [&] {
        iconDuring = rig.window->TrayIconId();
        animationPeriod = rig.timers.Period(COrvoSyncDlg::kTrayAnimationTimer);
        rig.window->OnTimer(COrvoSyncDlg::kTrayAnimationTimer);
        QCOMPARE(rig.window->TrayIconId(), 203);
    };
    // The timer is made active first so that firing it is like a real expiry. The period of 1 is a
    // filler and differs from every restart time the rows expect.
    rig.timers.Start(COrvoSyncDlg::kPeriodicSyncTimer, 1);
    rig.timers.Fire(COrvoSyncDlg::kPeriodicSyncTimer);
    QCOMPARE(rig.opener.calls, calls);
    QCOMPARE(rig.timers.Period(COrvoSyncDlg::kPeriodicSyncTimer), restartMs);
    if (!calls.isEmpty()) {
        QCOMPARE(iconDuring, 202);
        QCOMPARE(animationPeriod, 200);
    }
    // Checked in the row without a run too: whatever happened, the animation has to be stopped and
    // the signed-out icon back.
    QVERIFY(!rig.timers.IsActive(COrvoSyncDlg::kTrayAnimationTimer));
    QCOMPARE(rig.window->TrayIconId(), int(COrvoSyncDlg::kIconSignedOut));
}

void TestOrvoSyncDlg::exitSynchronisesFirst_data()
{
    QTest::addColumn<int>("startSyncTime");
    QTest::addColumn<int>("syncResult");
    QTest::addColumn<QStringList>("calls");
    QTest::newRow("at exit (2) runs, then ends") << 2 << 1 << QStringList{u"sync(shown)"_s};
    QTest::newRow("run asking for options opens them")
        << 4 << 100 << QStringList{u"sync(shown)"_s, u"options(1)"_s};
    QTest::newRow("at start only (3) ends at once") << 3 << 1 << QStringList();
}

void TestOrvoSyncDlg::exitSynchronisesFirst()
{
    QFETCH(int, startSyncTime);
    QFETCH(int, syncResult);
    QFETCH(QStringList, calls);

    Rig rig;
    // StartSyncTime is used together with this switch. Among the rows, 2 and 4 synchronise on the
    // way out and 3 does not.
    rig.settings.WriteNumber(SettingIndex::IsAutoSync, 1);
    rig.settings.WriteNumber(SettingIndex::StartSyncTime, startSyncTime);
    rig.Make();
    rig.opener.syncResult = syncResult;
    QSignalSpy closing(rig.window.get(), &COrvoSyncDlg::closed);
    rig.window->MenuAction(COrvoSyncDlg::ID_EXIT)->trigger(); // from the tray menu: no question
    QCOMPARE(rig.opener.calls, calls);
    // The program closes in every row, even when the run sends the user to the options first, so a
    // synchronisation cannot hold up the exit.
    QCOMPARE(closing.count(), 1);
}

void TestOrvoSyncDlg::keysAreIgnoredWhileLocked()
{
    REQUIRE_SERVICE();
    auto rig = SignedIn();
    QVERIFY(rig->window->IsLoggedIn());
    // The same key is pressed before and after locking. Opening a to-do here proves that the key
    // works, which gives the silence later on its meaning.
    QTest::keyClick(rig->window.get(), Qt::Key_T);
    QCOMPARE(rig->opener.calls.filter(u"todo("_s), QStringList{u"todo(,top,)"_s});
    QTest::keyClick(rig->window.get(), Qt::Key_L);
    QVERIFY(rig->window->IsLocked());
    rig->opener.calls.clear();
    QTest::keyClick(rig->window.get(), Qt::Key_Q);
    QTest::keyClick(rig->window.get(), Qt::Key_T);
    QVERIFY(rig->opener.calls.isEmpty());
}

// ---------------------------------------------------------------------------------------------------------

void TestOrvoSyncDlg::signInShowsExpandedPage()
{
    REQUIRE_SERVICE();
    auto rig = SignedIn();
    COrvoSyncDlg &w = *rig->window;
    QVERIFY(w.IsLoggedIn());
    QCOMPARE(w.ViewKind(), 1);
    QCOMPARE(w.size(), COrvoSyncDlg::kExpandedSize);
    QCOMPARE(w.TrayIconId(), int(COrvoSyncDlg::kIconSignedIn));
    QVERIFY(rig->usage.events.contains(u"log"_s));
    QVERIFY(w.Page()->HasEngine());
    // The page area belongs to the expanded layout; the mini layout has its own rectangle, checked
    // in the layout test.
    QCOMPARE(w.Page()->geometry(), QRect(5, 52, 538, 355));
    for (int id : {COrvoSyncDlg::ID_LOGOUT, COrvoSyncDlg::ID_LOCK, COrvoSyncDlg::ID_NEWTODO,
                   COrvoSyncDlg::ID_NEWEVENT})
        QVERIFY(rig->MenuEnabled(id));
    // The four timers of a signed-in window: alarm list every 5 minutes, alarm firing every 30
    // seconds, page refresh every 30 minutes and keep-alive every 20 minutes.
    QCOMPARE(rig->timers.Period(COrvoSyncDlg::kAlarmListTimer), 5 * 60000);
    QCOMPARE(rig->timers.Period(COrvoSyncDlg::kAlarmFireTimer), 30000);
    QCOMPARE(rig->timers.Period(COrvoSyncDlg::kPageRefreshTimer), 30 * 60000);
    QCOMPARE(rig->timers.Period(COrvoSyncDlg::kKeepAliveTimer), 20 * 60000);
    QCOMPARE(w.UserName(), u"demo"_s);
    // The page has completed its document (in this process or a page process of its own).
    QTRY_VERIFY_WITH_TIMEOUT(w.Page()->RunScript(u"void 0;"_s) && !w.IsNavigationBusy(), 15000);
    Grab(&w, u"expanded"_s);
}

void TestOrvoSyncDlg::wrongPasswordShowsFailurePane()
{
    REQUIRE_SERVICE();
    Rig rig(m_service.HostsFile());
    rig.Make();
    // Differs from the right password only in the case of its first letter, so the refusal also
    // shows that case counts.
    rig.TypeAndSignIn(u"demo"_s, u"Orvo1234"_s);
    QVERIFY(!rig.window->IsLoggedIn());
    CDlgBG *pane = rig.window->BackgroundPane();
    QVERIFY(pane->FailurePane() && pane->FailurePane()->isVisible());
    QVERIFY(!pane->LoginPane()->isVisible());
    QVERIFY(!rig.window->Page()->HasEngine());
    QVERIFY(!rig.timers.IsActive(COrvoSyncDlg::kAlarmListTimer));
}

void TestOrvoSyncDlg::miniAndExpandedLayouts()
{
    REQUIRE_SERVICE();
    auto rig = SignedIn();
    COrvoSyncDlg &w = *rig->window;
    // Drops the "log" of the sign-in, so that the comparison further down sees only the layout
    // events.
    rig->usage.events.clear();

    w.OnCommand(COrvoSyncDlg::ID_MINIMODE);
    QCOMPARE(w.ViewKind(), 2);
    QCOMPARE(w.size(), COrvoSyncDlg::kMiniSize);
    QCOMPARE(w.Page()->geometry(), QRect(5, 52, 365, 195));
    QCOMPARE(rig->MenuText(COrvoSyncDlg::ID_MINIMODE), u"확대모드 (&M)"_s);
    QCOMPARE(rig->settings.ReadNumber(SettingIndex::Mode), 2);
    // A change of layout is ignored while the page is still navigating, so the test has to wait
    // here before asking for the next one.
    QTRY_VERIFY_WITH_TIMEOUT(!w.IsNavigationBusy(), 15000);
    Grab(&w, u"mini"_s);

    // The narrow layout the page asks for.
    QVERIFY(w.Bridge()->BeforeNavigate(rig->session.Url(HostRole::CalendarHost, u"/?mode=righthide"_s)));
    QCOMPARE(w.ViewKind(), 3);
    QCOMPARE(w.width(), 190);
    Grab(&w, u"narrow"_s);

    w.OnCommand(COrvoSyncDlg::ID_MINIMODE); // now reads "확대모드 (&M)"
    QCOMPARE(w.ViewKind(), 1);
    QCOMPARE(w.size(), COrvoSyncDlg::kExpandedSize);
    QCOMPARE(rig->MenuText(COrvoSyncDlg::ID_MINIMODE), u"미니모드 (&M)"_s);
    // The narrow layout in between left no event of its own; only the two menu commands did.
    QCOMPARE(rig->usage.events, QStringList({u"minimode"_s, u"expmode"_s}));

    // Expanded again while expanded: nothing.
    w.ExpandedMode();
    QCOMPARE(rig->usage.events.size(), 2);

    // Ignored while a page action is under way.
    w.SetNavigationBusy(true);
    w.MiniMode();
    QCOMPARE(w.ViewKind(), 1);
}

void TestOrvoSyncDlg::lockByCommandAndUnlockWithExactPassword()
{
    REQUIRE_SERVICE();
    auto rig = SignedIn();
    COrvoSyncDlg &w = *rig->window;
    w.MenuAction(COrvoSyncDlg::ID_LOCK)->trigger();
    QVERIFY(w.IsLocked());
    QCOMPARE(w.ViewKind(), 0);
    QCOMPARE(w.size(), COrvoSyncDlg::kSignedOutSize);
    QVERIFY(!rig->MenuEnabled(COrvoSyncDlg::ID_LOCK));
    QVERIFY(!rig->timers.IsActive(COrvoSyncDlg::kAlarmListTimer));
    // The menu, opened while locked, offers nothing that needs the calendar.
    w.OnMenuButton();
    // The items are checked after the menu has been opened, so this covers the state the user
    // would see at that moment.
    for (int id : {COrvoSyncDlg::ID_NEWTODO, COrvoSyncDlg::ID_NEWEVENT, COrvoSyncDlg::ID_OUTLOOKSYNC,
                   COrvoSyncDlg::ID_MINIMODE})
        QVERIFY2(!rig->MenuEnabled(id), qPrintable(rig->MenuText(id)));
    // Nor a signed-in hand-over to the browser, by the menu or by a command sent anyway.
    const QList<int> links{COrvoSyncDlg::ID_WEBCALENDAR, COrvoSyncDlg::ID_BLOG, COrvoSyncDlg::ID_HELP,
                           COrvoSyncDlg::ScheduleLabel, COrvoSyncDlg::NewMailCount};
    for (int id : {COrvoSyncDlg::ID_WEBCALENDAR, COrvoSyncDlg::ID_BLOG, COrvoSyncDlg::ID_HELP})
        QVERIFY2(!rig->MenuEnabled(id), qPrintable(rig->MenuText(id)));
    w.PopupMenu()->hide();
    rig->browser.opened.clear();
    // Sends the commands directly, past the disabled menu items. The lock has to hold in the
    // command handler as well, because labels and keys do not go through the menu.
    for (int id : links)
        w.OnCommand(id);
    QVERIFY(rig->browser.opened.isEmpty());
    CDlgLock *lock = w.BackgroundPane()->LockPane();
    QVERIFY(lock && lock->isVisible());
    Grab(&w, u"locked"_s);

    auto *box = lock->findChild<QLineEdit *>(u"PasswordBox"_s);
    auto *unlock = lock->findChild<QAbstractButton *>(u"Unlock"_s);
    // Another case, nothing at all, and a trailing space: the comparison must neither ignore case
    // nor trim, and an empty box must not unlock.
    for (const QString &wrong : {u"ORVO1234"_s, u""_s, u"orvo1234 "_s}) {
        box->setText(wrong);
        unlock->click();
        QVERIFY2(w.IsLocked(), qPrintable(wrong));
    }
    rig->usage.events.clear();
    box->setText(LocalServiceProcess::DemoPassword());
    unlock->click();
    QVERIFY(!w.IsLocked());
    QCOMPARE(w.ViewKind(), 1);
    QCOMPARE(w.size(), COrvoSyncDlg::kExpandedSize);
    // Unlocking is logged like a sign-in, with exactly one "log".
    QCOMPARE(rig->usage.events, QStringList{u"log"_s});
    QVERIFY(rig->timers.IsActive(COrvoSyncDlg::kAlarmListTimer));
    w.OnMenuButton();
    QVERIFY(rig->MenuEnabled(COrvoSyncDlg::ID_WEBCALENDAR));
    w.PopupMenu()->hide();
    w.OnCommand(COrvoSyncDlg::ID_WEBCALENDAR);
    QCOMPARE(rig->browser.opened, QStringList{u"signed-in"_s});
}

void TestOrvoSyncDlg::idleTimeLocks()
{
    REQUIRE_SERVICE();
    Rig rig(m_service.HostsFile());
    rig.settings.WriteNumber(SettingIndex::IsLock, 1);
    rig.settings.WriteNumber(SettingIndex::LockTime, 0); // five minutes
    rig.Make();
    rig.TypeAndSignIn(u"demo"_s, u"orvo1234"_s);
    QVERIFY(rig.window->IsLoggedIn());
    QCOMPARE(rig.timers.Period(COrvoSyncDlg::kIdleTimer), 10000);

    // One millisecond short of five minutes: 299999 ms idle must not lock, 300000 ms must. The
    // limit itself therefore counts as reached.
    rig.tick = rig.lastInput + 5 * 60000 - 1;
    rig.timers.Fire(COrvoSyncDlg::kIdleTimer);
    QVERIFY(!rig.window->IsLocked());
    rig.tick = rig.lastInput + 5 * 60000;
    rig.timers.Fire(COrvoSyncDlg::kIdleTimer);
    QVERIFY(rig.window->IsLocked());
}

void TestOrvoSyncDlg::failedAlarmListLogsOutAndRetries()
{
    REQUIRE_SERVICE();
    auto rig = SignedIn();
    QVERIFY(rig->window->IsLoggedIn());
    // The fault applies to one request only, so the poll right after it fails and the later
    // sign-in finds a healthy service.
    m_service.FailNext(u"/alarm/simple_list.xml"_s, LocalServiceProcess::Fault::MalformedXml);
    rig->timers.Fire(COrvoSyncDlg::kAlarmListTimer);
    QVERIFY(!rig->window->IsLoggedIn());
    QCOMPARE(rig->timers.Period(COrvoSyncDlg::kReloginTimer), 10000);
    QVERIFY(!rig->timers.IsActive(COrvoSyncDlg::kAlarmListTimer));
    QVERIFY(!rig->window->Page()->HasEngine());

    // The re-login signs in again with the saved boxes.
    rig->timers.Fire(COrvoSyncDlg::kReloginTimer);
    QVERIFY(rig->window->IsLoggedIn());
}

void TestOrvoSyncDlg::reloginRetriesAtMostFourTimes()
{
    REQUIRE_SERVICE();
    auto rig = SignedIn();
    m_service.FailNext(u"/alarm/simple_list.xml"_s, LocalServiceProcess::Fault::MalformedXml);
    rig->timers.Fire(COrvoSyncDlg::kAlarmListTimer);
    QVERIFY(!rig->window->IsLoggedIn());

    // The service cannot be reached: every attempt ends with 7004.
    const QString login = u"/login"_s;
    // Ten faults for at most five attempts, so that the service does not start answering halfway
    // through the loop.
    m_service.FailNext(u"/dxm/sb_updatev2.xml"_s, LocalServiceProcess::Fault::CloseConnection, 10);
    // Forgets the 10 second start made by the logout. Only the restarts made by the retries
    // themselves are to be counted.
    rig->timers.ClearStarts();
    // Stops early when the timer is no longer active, since that would mean the controller had
    // given up or had signed in. The period list below then comes out too short and the test
    // fails.
    for (int attempt = 0; attempt < 5 && rig->timers.IsActive(COrvoSyncDlg::kReloginTimer); ++attempt)
        rig->timers.Fire(COrvoSyncDlg::kReloginTimer);
    m_service.ClearFaults();
    QList<int> periods;
    for (const auto &start : rig->timers.Starts())
        if (start.id == COrvoSyncDlg::kReloginTimer)
            periods << start.periodMs;
    // Four quick retries, then the slow pace that goes on until the service answers.
    QCOMPARE(periods, (QList<int>{2000, 2000, 2000, 2000, SessionController::kReloginSlowMs}));
    // The fifth attempt switches to the slow pace without raising the counter, so it stays at 4.
    QCOMPARE(rig->window->ReloginRetries(), 4);
    QVERIFY(rig->timers.IsActive(COrvoSyncDlg::kReloginTimer));
    Q_UNUSED(login);
}

void TestOrvoSyncDlg::keepAliveFailuresLogOut()
{
    REQUIRE_SERVICE();
    auto rig = SignedIn();
    // One keep-alive makes up to six requests. With five failures the sixth is answered and the
    // login stays; with six failures, as set below, no attempt succeeds and the window signs out.
    m_service.FailNext(u"/bin/orvotrans.gif"_s, LocalServiceProcess::Fault::CloseConnection, 5);
    rig->timers.Fire(COrvoSyncDlg::kKeepAliveTimer);
    QVERIFY2(rig->window->IsLoggedIn(), "five failures and one answer keep the login");
    m_service.FailNext(u"/bin/orvotrans.gif"_s, LocalServiceProcess::Fault::CloseConnection, 6);
    rig->timers.Fire(COrvoSyncDlg::kKeepAliveTimer);
    QVERIFY(!rig->window->IsLoggedIn());
    m_service.ClearFaults();
}

void TestOrvoSyncDlg::suspendLogsOutAndResumeLogsIn()
{
    REQUIRE_SERVICE();
    auto rig = SignedIn();
    Q_EMIT rig->power.PowerBroadcast(PowerEvent::Suspend);
    QVERIFY(!rig->window->IsLoggedIn());
    QVERIFY(rig->window->IsSuspended());
    Q_EMIT rig->power.PowerBroadcast(PowerEvent::ResumeSuspend);
    QVERIFY(!rig->window->IsSuspended());
    // After a resume the new sign-in comes after 100 ms, much sooner than the 10 seconds after a
    // failed poll.
    QCOMPARE(rig->timers.Period(COrvoSyncDlg::kReloginTimer), 100);
    rig->timers.Fire(COrvoSyncDlg::kReloginTimer);
    QVERIFY(rig->window->IsLoggedIn());
}

void TestOrvoSyncDlg::logoutSignsOffTheNotificationServer()
{
    REQUIRE_SERVICE();
    auto rig = SignedIn();
    // The connection is made in the background after the sign-in. Without it there would be
    // nothing to sign off from, and the wait for "OUT" at the end would say nothing.
    QTRY_VERIFY_WITH_TIMEOUT(rig->window->NotificationConnection()->IsConnected(), 5000);
    QTRY_VERIFY_WITH_TIMEOUT(rig->timers.IsActive(COrvoSyncDlg::kCounterTimer), 5000);
    // Logout waits for the page action under way, as the command is ignored while one is.
    QTRY_VERIFY_WITH_TIMEOUT(!rig->window->IsNavigationBusy(), 15000);
    rig->window->MenuAction(COrvoSyncDlg::ID_LOGOUT)->trigger();
    QVERIFY(!rig->window->IsLoggedIn());
    QCOMPARE(rig->window->size(), COrvoSyncDlg::kSignedOutSize);
    QVERIFY(!rig->timers.IsActive(COrvoSyncDlg::kCounterTimer));
    QTRY_VERIFY_WITH_TIMEOUT(m_service.NotifyLines().contains("OUT"), 5000);
}

void TestOrvoSyncDlg::pushedMailRaisesTheAlertUnlessLocked()
{
    REQUIRE_SERVICE();
    Rig rig(m_service.HostsFile());
    rig.settings.WriteNumber(SettingIndex::IsMailAlarm, 1);
    rig.Make();
    rig.TypeAndSignIn(u"demo"_s, u"orvo1234"_s);
    QTRY_VERIFY_WITH_TIMEOUT(rig.window->NotificationConnection()->IsConnected(), 5000);
    QTRY_VERIFY_WITH_TIMEOUT(rig.window->Control(COrvoSyncDlg::MailLabel)->isVisible(), 5000);

    QVERIFY(m_service.PushMail(u"회의 자료"_s, u"김철수"_s));
    QTRY_VERIFY_WITH_TIMEOUT(rig.opener.calls.contains(u"mail(회의 자료,김철수)"_s), 5000);

    // Locked, a notice shows nothing.
    rig.window->Lock();
    rig.opener.calls.clear();
    QVERIFY(m_service.PushMail(u"두번째"_s, u"이영희"_s));
    // That something does not happen cannot be waited for, so the test gives the notice half a
    // second to arrive and then checks that no mail alert was opened.
    QTest::qWait(500);
    QVERIFY(rig.opener.calls.filter(u"mail("_s).isEmpty());
}

void TestOrvoSyncDlg::serviceEventsReachTheirWindows()
{
    REQUIRE_SERVICE();
    Rig rig(m_service.HostsFile());
    rig.settings.WriteNumber(SettingIndex::IsMailAlarm, 1);
    RecordingSoundPlayer sound;
    NotifyWindowsDeps deps(rig.settings, sound);
    deps.screens = &rig.screens;
    // The notification windows use the rig's clock like the main window does, so a snooze chosen
    // in a pop-up is measured on the clock that this test moves.
    deps.now = [&rig] { return rig.now; };
    NotifyWindows notify(deps);
    rig.opener.notify = &notify;
    // Finds the alerts of one kind among the application's top-level windows, because the main
    // window hands out no pointers to them.
    auto alerts = [](int mode) {
        QList<CAlertWnd *> found;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *a = qobject_cast<CAlertWnd *>(w); a && a->m_mode == mode)
                found << a;
        return found;
    };
    auto popups = [] {
        // A closed pop-up is destroyed through a deferred delete. Running those first keeps
        // windows that are already closed out of the count.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QList<CAlarmDlg *> found;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *p = qobject_cast<CAlarmDlg *>(w))
                found << p;
        return found;
    };
    rig.Make();
    rig.TypeAndSignIn(u"demo"_s, u"orvo1234"_s);
    QTRY_VERIFY_WITH_TIMEOUT(rig.window->NotificationConnection()->IsConnected(), 5000);

    // The unread count after sign-in, and a mail the server pushes.
    QTRY_VERIFY_WITH_TIMEOUT(!alerts(CAlertWnd::MailCount).isEmpty(), 5000);
    QVERIFY(m_service.PushMail(u"회의 자료"_s, u"김철수"_s));
    QTRY_VERIFY_WITH_TIMEOUT(!alerts(CAlertWnd::Mail).isEmpty(), 5000);
    CAlertWnd *mail = alerts(CAlertWnd::Mail).first();
    QCOMPARE(mail->findChild<QAbstractButton *>(u"IDC_MAIN_TEXT"_s)->text(), u"회의 자료"_s);
    QCOMPARE(mail->findChild<QAbstractButton *>(u"IDC_THIRD_TEXT"_s)->text(), u"김철수"_s);
    QVERIFY(mail->OpenAddress().contains(u"/quillo/Index.orvo?error=login&COMMAND=view&MSGID="_s));

    // The service's alarm falls due: a pop-up while AlarmMode is 0. Only the first alarm is kept: the demo
    // data's others may fall due within the minutes this test moves the clock on.
    QVERIFY(!rig.window->Alarms().empty());
    // A copy taken before the alarm fires. The list is cut down and extended below, which could
    // leave a reference dangling, and the copy still has its original state.
    const dataAlarm due = rig.window->Alarms().front();
    rig.window->Alarms().erase(std::next(rig.window->Alarms().begin()), rig.window->Alarms().end());
    rig.now = due.alarmAt;
    rig.window->FireDueAlarms();
    QCOMPARE(popups().size(), 1);
    QCOMPARE(popups().first()->findChild<QAbstractButton *>(u"IDC_TITLE_LINK"_s)->text(), due.title);
    // AlarmMode 1: an alert with the same texts, and with the calendar locked a pop-up again.
    rig.settings.WriteNumber(SettingIndex::AlarmMode, 1);
    // The same alarm once more with its fired mark cleared; with the mark set it would be passed
    // over.
    dataAlarm again = due;
    again.fired = false;
    rig.window->Alarms().push_back(again);
    rig.window->FireDueAlarms();
    QCOMPARE(alerts(CAlertWnd::Alarm).size(), 1);
    QCOMPARE(alerts(CAlertWnd::Alarm).first()->findChild<QAbstractButton *>(u"IDC_MAIN_TEXT"_s)->text(),
             due.title);
    rig.window->Lock();
    rig.window->Alarms().push_back(again);
    rig.window->FireDueAlarms();
    // The first pop-up is still open, so the one raised while locked makes two, even though
    // AlarmMode still asks for alerts.
    QCOMPARE(popups().size(), 2);

    // Snoozed for a minute from the first pop-up, it comes back a minute later.
    CAlarmDlg *first = popups().first();
    first->findChild<QCheckBox *>(u"IDC_SNOOZE"_s)->setChecked(true);
    first->findChild<QComboBox *>(u"IDC_SNOOZE_LIST"_s)->setCurrentIndex(0);
    first->findChild<QAbstractButton *>(u"IDOK"_s)->click();
    // Only the other pop-up remains, and the snoozed alarm has moved to the list of snoozed ones.
    // A minute later it is due again and brings the count back to two.
    QCOMPARE(popups().size(), 1);
    QCOMPARE(rig.window->SnoozedAlarms().size(), size_t(1));
    rig.now = rig.now.addSecs(60);
    rig.window->FireDueAlarms();
    QCOMPARE(popups().size(), 2);
    // Closes what is still open before notify and the rig go out of scope, so no window is left to
    // disturb the tests that follow.
    notify.CloseAll();
}

void TestOrvoSyncDlg::bridgeWordsFromThePage()
{
    REQUIRE_SERVICE();
    auto rig = SignedIn();
    COrvoSyncDlg &w = *rig->window;
    rig->usage.events.clear();
    const QString base = rig->session.Url(HostRole::CalendarHost, u"/"_s);
    QVERIFY(w.Bridge()->BeforeNavigate(base + u"event/new/2009-02-25"_s));
    QVERIFY(w.Bridge()->BeforeNavigate(base + u"todo/sub/edit/55/12"_s));
    // The page writes the date with dashes and the editor receives it without them: 2009-02-25
    // becomes 20090225. In the second address 55 is the item and 12 its parent.
    QCOMPARE(rig->opener.calls, QStringList({u"event(20090225,,,)"_s, u"todo(55,sub,12)"_s}));
    QCOMPARE(rig->usage.events, QStringList({u"input"_s, u"write"_s}));
    // Editors are opened with their menu items disabled, and enabled again after.
    QVERIFY(rig->MenuEnabled(COrvoSyncDlg::ID_NEWEVENT));
}

void TestOrvoSyncDlg::newPageVersionRunsTheUpdateCheckOnce_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("closes");
    QTest::newRow("same program version goes on") << 1 << false;
    QTest::newRow("agreed update starts the updater and closes") << 2 << true;
}

void TestOrvoSyncDlg::newPageVersionRunsTheUpdateCheckOnce()
{
    REQUIRE_SERVICE();
    QFETCH(int, answer);
    QFETCH(bool, closes);

    Rig rig(m_service.HostsFile());
    // Any text that differs from the version the service's page reports will do; the difference is
    // what triggers the update check.
    rig.settings.WriteText(SettingIndex::Version, u"an older page"_s);
    rig.updateAnswer = answer;
    rig.Make();
    QTRY_COMPARE(rig.updateChecks, 1); // the check right after set-up
    QVERIFY(rig.settings.ReadText(SettingIndex::Version) != u"an older page"_s);
    QVERIFY(!rig.timers.IsActive(COrvoSyncDlg::kVersionTimer));
    QCOMPARE(rig.updaterLaunches, closes ? 1 : 0);
    QCOMPARE(!rig.window->isVisible(), closes); // the program closed
    QCOMPARE(rig.usage.usageTimes.size(), closes ? 1 : 0);

    // Seen once: no further check in this run, even when the page version changes again.
    rig.settings.WriteText(SettingIndex::Version, u"an older page"_s);
    // The stored version is out of date again, so only the memory of the earlier check within this
    // run can keep the count at 1.
    rig.window->VersionCheck();
    QCOMPARE(rig.updateChecks, 1);
}

void TestOrvoSyncDlg::linksClickedInThePage()
{
    REQUIRE_SERVICE();
    auto rig = SignedIn();
    COrvoSyncDlg &w = *rig->window;
    // Once the page has a document (RunScript answers false until then), one click.
    auto click = [&w](const char *selector) {
        // Failures inside this lambda leave the lambda and not the test. The busy flag is checked
        // as well, because a click during a navigation could be ignored.
        QTRY_VERIFY_WITH_TIMEOUT(!w.IsNavigationBusy() && w.Page()->RunScript(u"void 0;"_s), 15000);
        QVERIFY(
            w.Page()->RunScript(u"document.querySelector(\"%1\").click();"_s.arg(QLatin1String(selector))));
    };

    // The day's "+" link: the event editor preset to that day, and the page stays where it was.
    // The service draws its page for its own today, which is the machine's, not the rig's clock.
    rig->opener.calls.clear();
    // Noted before the click and compared together with the date after it, so a run that crosses
    // midnight passes with either day.
    const QDate before = QDate::currentDate();
    click("#newevent");
    QTRY_VERIFY_WITH_TIMEOUT(!rig->opener.calls.filter(u"event("_s).isEmpty(), 10000);
    const QString opened = rig->opener.calls.filter(u"event("_s).first();
    QVERIFY2(opened == u"event(%1,,,)"_s.arg(before.toString(u"yyyyMMdd"_s)) ||
                 opened == u"event(%1,,,)"_s.arg(QDate::currentDate().toString(u"yyyyMMdd"_s)),
             qPrintable(opened));

    // "캘린더 홈" opens the service's root in the browser, signed in.
    rig->browser.opened.clear();
    click("a[href='/#top']");
    QTRY_COMPARE_WITH_TIMEOUT(rig->browser.opened, QStringList{u"signed-in"_s}, 10000);

    // The mini to-do list link is remembered as the choice for mini mode, not followed.
    click("a[href*='mode=TodoView']");
    QTRY_VERIFY_WITH_TIMEOUT(rig->settings.ReadText(SettingIndex::OpenURL).contains(u"mode=TodoView"_s),
                             10000);
    // The window is still expanded: the link changed the stored address but neither the layout nor
    // the current view.
    QCOMPARE(w.ViewKind(), 1);
}

// The service goes away while signed in: the next poll shows the band and signs out. It comes back on
// other ports with a new hosts file at the same place: the re-login reads it and signs in again, the
// notification connection included, without a restart of the program.
void TestOrvoSyncDlg::lostServiceIsFoundAgainOnOtherPorts()
{
    // A service and a hosts file of its own, since this test stops the process and the shared one
    // has to survive for the other tests.
    QTemporaryDir place;
    const QString hostsFile = place.filePath(u"hosts.conf"_s);
    auto first = std::make_unique<LocalServiceProcess>();
    if (!first->Start({u"--hosts-file"_s, hostsFile}))
        QSKIP("the local service is not available");
    const quint16 firstPort = first->HttpPort();
    Rig rig(hostsFile);
    rig.Make();
    rig.TypeAndSignIn(LocalServiceProcess::DemoAccount(), LocalServiceProcess::DemoPassword());
    COrvoSyncDlg &w = *rig.window;
    QVERIFY(w.IsLoggedIn());
    auto *band = w.findChild<QWidget *>(u"serviceBand"_s);
    QVERIFY(band && !band->isVisible());

    // Nothing notices the loss by itself here; firing the alarm list timer makes the request that
    // fails.
    first->Stop();
    rig.timers.Fire(COrvoSyncDlg::kAlarmListTimer);
    QVERIFY(!w.IsLoggedIn());
    QVERIFY(band->isVisible());
    QCOMPARE(band->property("text").toString(), SessionController::kUnreachableBandText);
    // The band has to cover the date caption completely, or parts of the caption would show beside
    // the message.
    QVERIFY(band->geometry().contains(w.Control(COrvoSyncDlg::DateCaptionId)->geometry()));
    Grab(&w, u"service-band"_s);

    // Still gone: the automatic attempt says so on the failure pane, not as a wrong password.
    rig.timers.Fire(COrvoSyncDlg::kReloginTimer);
    QVERIFY(!w.IsLoggedIn());
    CErrorDlg *failure = w.BackgroundPane()->FailurePane();
    QVERIFY(failure && failure->isVisible());
    const QString said = failure->findChild<QWidget *>(u"Message"_s)->property("text").toString();
    QVERIFY2(!said.contains(u"비밀번호"_s), qPrintable(said));
    QVERIFY(band->isVisible());
    Grab(&w, u"service-unreachable-pane"_s);

    LocalServiceProcess second;
    QVERIFY2(second.Start({u"--hosts-file"_s, hostsFile}), qPrintable(second.ErrorString()));
    // If the new process got the old port again, the sign-in would work without reading the hosts
    // file and the test would prove nothing.
    QVERIFY(second.HttpPort() != firstPort);
    rig.timers.Fire(COrvoSyncDlg::kReloginTimer);
    QVERIFY(w.IsLoggedIn());
    QVERIFY(!band->isVisible());
    // Signing in over HTTP is not enough: the notification connection has its own port and must
    // have followed the new file too.
    QTRY_VERIFY_WITH_TIMEOUT(w.NotificationConnection()->IsConnected(), 5000);
    QTRY_VERIFY_WITH_TIMEOUT(!second.NotifyLines().isEmpty(), 5000);
    QVERIFY(second.NotifyLines().first().startsWith("ENT "));
}

// The end request of a signal or the session: what the exit command keeps is kept, nothing is asked, and
// a second request changes nothing.
void TestOrvoSyncDlg::endRequestSignsOffAndKeepsThePosition()
{
    REQUIRE_SERVICE();
    auto rig = SignedIn();
    QTRY_VERIFY_WITH_TIMEOUT(rig->window->NotificationConnection()->IsConnected(), 5000);
    // Earlier tests have signed off from the same service, so the lines are counted before the
    // request and exactly one more is expected after it.
    const auto outs = [this] { return m_service.NotifyLines().count("OUT"); };
    const qsizetype before = outs();
    QSignalSpy closed(rig->window.get(), &COrvoSyncDlg::closed);
    rig->window->EndSession();
    QCOMPARE(closed.count(), 1);
    QCOMPARE(rig->usage.usageTimes.size(), 1);
    QVERIFY(rig->settings.ReadPosition());
    QVERIFY(rig->opener.calls.filter(u"message("_s).isEmpty());
    QTRY_COMPARE_WITH_TIMEOUT(outs(), before + 1, 5000);
    // The end request can arrive twice. The second must not emit closed or send the usage time
    // again.
    rig->window->EndSession();
    QCOMPARE(closed.count(), 1);
    QCOMPARE(rig->usage.usageTimes.size(), 1);
}

// The title bar's refresh against a service whose answers come late: the alarm list times out, the
// logout that follows tells the mail server, and the click holds the window at most one time-out.
void TestOrvoSyncDlg::refreshOnASlowServiceBlocksOneTimeOut()
{
    REQUIRE_SERVICE();
    auto rig = SignedIn();
    QTRY_VERIFY_WITH_TIMEOUT(rig->window->NotificationConnection()->IsConnected(), 5000);
    QTRY_VERIFY_WITH_TIMEOUT(rig->window->Controller().HasMailServer(), 5000);
    // The total time-out is 5000 ms, so the answers come after 8000 ms, safely too late for the
    // client to accept them.
    const int late = rig->http.Options().totalTimeoutMs + 3000;
    m_service.FailNext(u"/alarm/simple_list.xml"_s, LocalServiceProcess::Fault::Delay, 1, late);
    // The logout request is delayed as well. Waiting for it after the alarm list would take about
    // 10 seconds, while the limit below is 6, so the click must not wait for both.
    m_service.FailNext(u"/Mail-bin/messenger_use.cgi"_s, LocalServiceProcess::Fault::Delay, 1, late);
    QElapsedTimer blocked;
    blocked.start();
    rig->window->OnCommand(COrvoDlg::IDC_REFRESH);
    // Read before the faults are cleared, so that the time measured covers the command alone.
    const qint64 ms = blocked.elapsed();
    m_service.ClearFaults();
    QVERIFY(!rig->window->IsLoggedIn());
    QVERIFY2(ms < rig->http.Options().totalTimeoutMs + 1000, qPrintable(u"blocked %1 ms"_s.arg(ms)));
    QVERIFY(rig->window->findChild<QWidget *>(u"serviceBand"_s)->isVisible());
}

int main(int argc, char *argv[])
{
    // The display run needs an X server; where tools/with-display could not start one it is skipped.
    if (qEnvironmentVariable("QT_QPA_PLATFORM") == u"xcb"_s && qEnvironmentVariableIsEmpty("DISPLAY"))
        return 77;
    // Keep this before the QApplication: process-wide settings for Qt WebEngine have to be made
    // before the application object is constructed.
    PrepareWebEngineProcess();
    QApplication app(argc, argv);
    TestOrvoSyncDlg test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_orvosyncdlg.moc"
