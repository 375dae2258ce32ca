/*
 * Loads pages of a locally started calendar service in the explorer widget and checks what clicks
 * and scripts in them make the navigation bridge do. initTestCase builds the chain once: service,
 * host table, login, bridge, explorer. Each test then loads a page through Show, runs scripts in
 * it with Evaluate, and looks for text entries in m_host.calls, which the whole run shares. A test
 * therefore clears that list after loading and before the action it wants to observe.
 */
#include "calendarpage.h"
#include "recordingbridgehost.h"
#include "support/desktopstubs.h"
#include "support/localserviceprocess.h"
#include "support/pagescript.h"

#include "orvokit/httpcontext.h"
#include "orvokit/platform/autostart.h"
#include "orvokit/webbrowser.h"
#include "pagehost/explorer.h"
#include "pagehost/navigationbridge.h"
#include "pagehost/webengineprocess.h"
#include "service/hostroles.h"
#include "service/servicesession.h"
#include "service/settingsstore.h"

#include <QApplication>
#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEnginePage>

// The page host and the bridge against the calendar service's own pages, signed in by the program's login.
class TestPageHostService : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void pageIsSignedInByTheProgramsLogin();
    void wordsClickedInThePage_data();
    void wordsClickedInThePage();
    void itemToolTipGetsTheDaysRecords();

private:
    bool Show(const QString &path);
    QString Attribute(const QString &selector, const QString &attribute);

    // Members are destroyed in reverse order, so whatever a later one was built from outlives it:
    // the explorer goes before the bridge its handler calls, and the bridge before the settings
    // and hosts.
    LocalServiceProcess m_service;
    HostRoles m_hosts;
    std::unique_ptr<HttpContext> m_http;
    NoBrowser m_browser;
    std::unique_ptr<ServiceSession> m_session;
    QTemporaryDir m_dir;
    NoAutoStart m_autoStart;
    std::unique_ptr<SettingsStore> m_settings;
    RecordingBridgeHost m_host;
    std::unique_ptr<CNavigationBridge> m_bridge;
    std::unique_ptr<CExplorer> m_explorer;
};

void TestPageHostService::initTestCase()
{
    QVERIFY2(m_service.Start(), qPrintable(m_service.ErrorString()));
    // Load needs the file of a running service, so it follows Start. A failed check here leaves
    // initTestCase, and Qt Test then runs none of the test functions.
    QVERIFY(m_hosts.Load(m_service.HostsFile()));
    m_http = std::make_unique<HttpContext>(m_hosts.Options());
    m_session = std::make_unique<ServiceSession>(*m_http, m_hosts, m_browser);
    // The login works on the same HttpContext whose cookie store is handed to the explorer below,
    // which is how the page gets the sign-in.
    QVERIFY(m_session->Login(LocalServiceProcess::DemoAccount().toLatin1(),
                             LocalServiceProcess::DemoPassword().toLatin1(), false));

    SettingsKey key;
    key.iniFile = m_dir.filePath(QStringLiteral("settings.ini"));
    m_settings = std::make_unique<SettingsStore>(key, m_autoStart);
    m_bridge = std::make_unique<CNavigationBridge>(m_host, *m_settings, m_hosts);
    m_explorer = std::make_unique<CExplorer>(m_http->Cookies());
    m_explorer->resize(538, 355);
    m_explorer->show();
    // Returning true cancels the navigation. That lets a click become a call on m_host while the
    // page stays at its address.
    m_explorer->SetBeforeNavigate([this](const QString &address, bool mainFrame) {
        return m_bridge->BeforeNavigate(address, mainFrame);
    });
}

void TestPageHostService::cleanupTestCase()
{
    // The explorer goes first, while the service still answers its page. After an early failure in
    // initTestCase the pointer is null and reset does nothing.
    m_explorer.reset();
    m_service.Stop();
}

bool TestPageHostService::Show(const QString &path)
{
    // The callback reports the number the listing script yields; a result that is not a number
    // counts as 0.
    return ShowCalendarPage(*m_explorer, m_hosts.Url(HostRole::CalendarHost, path),
                            [this] { return Evaluate(m_explorer->Page(), kListedEventsScript).toInt(); });
}

QString TestPageHostService::Attribute(const QString &selector, const QString &attribute)
{
    // The selector lands between double quotes, so it may contain single quotes but no double
    // ones. getAttribute returns the text as written in the page, not a resolved address, and a
    // missing element gives an empty string.
    return Evaluate(m_explorer->Page(),
                    QStringLiteral("(function () { var e = document.querySelector(\"%1\");"
                                   " return e ? e.getAttribute('%2') : ''; })()")
                        .arg(selector, attribute))
        .toString();
}

void TestPageHostService::pageIsSignedInByTheProgramsLogin()
{
    QVERIFY(m_session->IsSignedIn() || !m_session->CookieString().isEmpty());
    // Forgets earlier requests, so the first one found below belongs to this load.
    m_service.ClearReceived();
    QVERIFY(Show(QStringLiteral("/messenger/?todo_visible=1")));
    QCOMPARE(Evaluate(m_explorer->Page(), QStringLiteral("document.getElementById('notice').textContent")),
             QVariant(QString()));
    const auto requests = m_service.ReceivedRequests(QStringLiteral("/messenger/"));
    QVERIFY(!requests.isEmpty());
    const QByteArray cookie = requests.constFirst().Header("Cookie");
    QVERIFY2(cookie.contains("QL_CU="), cookie.constData());
    // The page's load is an ordinary one: the busy flag went up for it.
    QVERIFY(m_host.calls.contains(QStringLiteral("busy 1")));

    const QString shots = qEnvironmentVariable("ORVO_SCREENSHOT_DIR");
    if (!shots.isEmpty()) {
        QTest::qWait(500); // the first paint after the data request
        m_explorer->grab().save(QDir(shots).filePath(QStringLiteral("page-expanded.png")));
    }
}

void TestPageHostService::wordsClickedInThePage_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("selector");
    // "{last}" is the part of the href after its last slash, and "{date}" its last ten characters
    // without dashes. An empty call marks the row that is checked through the settings instead.
    QTest::addColumn<QString>("call"); // what the bridge did; "{href}" is the link's address

    const QString base = m_hosts.Root(HostRole::CalendarHost);
    const QString expanded = QStringLiteral("/messenger/?todo_visible=1");
    const QString mini = QStringLiteral("/messenger/?size=small&todo_visible=1");
    // The fragment links are expected as browser addresses: "#top" becomes the bare root, while
    // "#today_schedule" becomes "/sharp/today_schedule".
    QTest::newRow("calendar home") << expanded << "a[href$='#top']"
                                   << "browser " + base + "/";
    QTest::newRow("today's schedule") << expanded << "a[href$='#today_schedule']"
                                      << "browser " + base + "/sharp/today_schedule";
    QTest::newRow("shared invitations") << expanded << "a[href$='#share_receive_invitation']"
                                        << "browser " + base + "/sharp/share_receive_invitation";
    QTest::newRow("new event on the day") << expanded << "#newevent"
                                          << "event editor date '{date}' id '' start '' end ''";
    QTest::newRow("new to-do") << expanded << "a[title='할일 등록']"
                               << "todo editor id '' sub 0 parent ''";
    QTest::newRow("edit to-do") << expanded << "#todos li:not(.sub) a.title"
                                << "todo editor id '{last}' sub 0 parent ''";
    QTest::newRow("new sub-to-do") << expanded << "#todos a.plus"
                                   << "todo editor id '' sub 1 parent '{last}'";
    QTest::newRow("web tool tip of the day") << expanded << "#dayhead"
                                             << "web tooltip '{href}' at 500,370";
    QTest::newRow("larger view") << mini << "a[title='크게 보기']"
                                 << "window 0 375x250";
    QTest::newRow("hide the calendar") << mini << "a[title='달력 숨기기']"
                                       << "window 190 190x250";
    QTest::newRow("to-do list remembered") << mini << "a[href$='mode=TodoView']"
                                           << "";
}

void TestPageHostService::wordsClickedInThePage()
{
    QFETCH(QString, page);
    QFETCH(QString, selector);
    QFETCH(QString, call);
    QVERIFY(Show(page));
    const QUrl shown = m_explorer->Page()->url();
    const QString href = Attribute(selector, QStringLiteral("href"));
    // Stops the row when the selector finds no link; the click script below would otherwise call
    // click on null.
    QVERIFY2(!href.isEmpty(), qPrintable(selector));
    // Plain joining, so "{href}" comes out right only for an href that starts with a slash.
    const QString absolute = m_hosts.Root(HostRole::CalendarHost) + href;
    call.replace(QStringLiteral("{href}"), absolute);
    // For example, an href ending in "/view/12" gives "12".
    call.replace(QStringLiteral("{last}"), href.section(QLatin1Char('/'), -1));
    call.replace(QStringLiteral("{date}"), href.right(10).remove(QLatin1Char('-')));

    // Loading the page records calls too, such as the busy flag, so the list is emptied just
    // before the click.
    m_host.calls.clear();
    Evaluate(m_explorer->Page(),
             QStringLiteral("document.querySelector(\"%1\").click(); true").arg(selector));
    if (call.isEmpty()) {
        // Remembered by its path on CalendarHost: the service's port changes from run to run.
        QTRY_COMPARE(m_settings->ReadText(SettingIndex::OpenURL), href);
    } else {
        QTRY_VERIFY2_WITH_TIMEOUT(m_host.calls.contains(call), qPrintable(m_host.calls.join(" | ")), 10000);
    }
    // Gives a navigation that was not cancelled time to change the address before it is compared.
    QTest::qWait(200);
    QCOMPARE(m_explorer->Page()->url(), shown);
}

void TestPageHostService::itemToolTipGetsTheDaysRecords()
{
    QVERIFY(Show(QStringLiteral("/messenger/?todo_visible=1")));
    // The page's own tool tip code, for a day of the demo data that has items.
    const QString records =
        Evaluate(m_explorer->Page(), QStringLiteral("tipRecords(D.items[0].date)")).toString();
    // With empty records the expected text below would prove nothing about the day's items.
    QVERIFY(!records.isEmpty());
    m_host.calls.clear();
    Evaluate(m_explorer->Page(), QStringLiteral("openTip(D.items[0].date); true"));
    const QString expected = QStringLiteral("item tooltip '%1' at 508,385").arg(records);
    QTRY_VERIFY2_WITH_TIMEOUT(m_host.calls.contains(expected), qPrintable(m_host.calls.join(" | ")), 10000);
    // The test sets this state itself before the page closes its tool tip.
    m_host.itemToolTipOpen = true;
    Evaluate(m_explorer->Page(), QStringLiteral("closeTip(); true"));
    QTRY_VERIFY(m_host.calls.contains(QStringLiteral("close item tooltip")));
}

int main(int argc, char **argv)
{
    // Comes before QApplication because Qt WebEngine depends on settings, such as shared OpenGL
    // contexts, that must be made before the application object exists.
    PrepareWebEngineProcess();
    QApplication app(argc, argv);
    // Declared after app, so its widgets and page objects are destroyed while the application
    // still exists.
    TestPageHostService test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_pagehostservice.moc"
