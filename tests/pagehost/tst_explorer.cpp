/*
 * Runs CExplorer with a real web engine against a PageServer on loopback, covering engine creation
 * and release, link interception, cookie exchange and input handling. Each test gets a fresh
 * CookieStore and CExplorer, while the server and its request log are shared by the whole run.
 * Navigations are offered to a callback that records the address and cancels those containing
 * listed words; DocumentComplete tells the tests when a load has ended. Much of this crosses to
 * the engine asynchronously, so positive results are polled for and negative ones are checked
 * after a fixed wait.
 */
#include "pageserver.h"

#include "orvokit/cookiestore.h"
#include "pagehost/explorer.h"
#include "pagehost/webengineprocess.h"
#include "support/pagescript.h"

#include <QApplication>
#include <QDir>
#include <QLibrary>
#include <QMimeData>
#include <QPointer>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

namespace {

// Served at /links, so the relative href event/new/2009-02-25 resolves to /event/new/2009-02-25
// and "#top" to /links#top. The tests find the links by id and compare the resolved addresses, so
// changing an id or href means changing the rows of linksReachBeforeNavigate_data too.
const QByteArray kLinksPage =
    R"html(<!doctype html><html><head><meta charset="utf-8"><title>links</title></head>
<body>
<a id="new" href="event/new/2009-02-25">new</a>
<a id="top" href="#top">top</a>
<a id="blank" href="#today_schedule" target="_blank">today</a>
<a id="other" href="/other">other</a>
<a id="section" href="#section">section</a>
<div id="area" style="width:300px;height:200px">area</div>
</body></html>)html";

} // namespace

class TestExplorer : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void noEngineUntilFirstNavigation();
    void withoutTheModuleThePageStaysEmpty();
    void moduleRefusesAnotherVersion();
    void externalObject_data();
    void externalObject();
    void linksReachBeforeNavigate_data();
    void linksReachBeforeNavigate();
    void stoppedLoadStillCompletes();
    void secondaryViewSharesTheProfileAndHandsOnLinks();
    void programCookiesReachThePage();
    void pageCookiesReachTheProgram();
    void rightClickShowsNoMenu();
    void droppedFileIsNotOpened();
    void keysThePageLeavesReachTheWindow();
    void hiddenPageIsReleasedAndComesBack();
    void rootOnlyGetsNoSandbox_data();
    void rootOnlyGetsNoSandbox();

private:
    // Loads /links in the current explorer, creating the engine if there is none yet; false means
    // no completion was seen within 20 seconds.
    bool LoadLinks();

    // Lives for the whole run, so its paths and cookieHeaders keep growing from test to test.
    // Tests therefore look at the last entry, compare sizes, or clear the list first.
    PageServer m_server;
    std::unique_ptr<CookieStore> m_cookies;
    std::unique_ptr<CExplorer> m_explorer;
    QStringList m_asked;  // addresses offered to BeforeNavigate
    QStringList m_cancel; // words whose navigation is cancelled
};

void TestExplorer::initTestCase()
{
    QVERIFY(m_server.isListening());
    m_server.pages["/links"] = {kLinksPage, {}};
    m_server.pages["/other"] = {"<html><body>other</body></html>", {}};
    m_server.pages["/echo"] = {"<html><body>echo</body></html>", {}};
    // The attributes matter to pageCookiesReachTheProgram: HttpOnly must survive the trip into the
    // program's store, and Max-Age=3600 makes this a persistent cookie instead of a session
    // cookie.
    m_server.pages["/setcookie"] = {"<html><body>set</body></html>",
                                    "Set-Cookie: fromServer=yes; Path=/; HttpOnly; Max-Age=3600\r\n"};
}

void TestExplorer::init()
{
    m_asked.clear();
    // Matched as substrings of the full address: /links#top contains "#top" and is cancelled,
    // while /links#section contains none of the three and goes through.
    m_cancel = {QStringLiteral("event/new"), QStringLiteral("#top"), QStringLiteral("#today_schedule")};
    m_cookies = std::make_unique<CookieStore>();
    m_explorer = std::make_unique<CExplorer>(*m_cookies);
    m_explorer->resize(400, 300);
    m_explorer->show();
    // Returning true cancels the navigation. The address is recorded before the decision, so
    // m_asked holds cancelled and permitted navigations alike.
    m_explorer->SetBeforeNavigate([this](const QString &address, bool) {
        m_asked << address;
        for (const QString &word : std::as_const(m_cancel)) {
            if (address.contains(word))
                return true;
        }
        return false;
    });
}

void TestExplorer::cleanup()
{
    // The explorer was built on the cookie store, so it is destroyed first and the store outlives
    // it.
    m_explorer.reset();
    m_cookies.reset();
}

bool TestExplorer::LoadLinks()
{
    QSignalSpy complete(m_explorer.get(), &CExplorer::DocumentComplete);
    m_explorer->Navigate(QString::fromLatin1(m_server.Base() + "/links"));
    // wait() reports only a signal emitted while it is waiting; the second check accepts one that
    // already came during Navigate.
    return complete.wait(20000) || !complete.isEmpty();
}

void TestExplorer::noEngineUntilFirstNavigation()
{
    QVERIFY(!m_explorer->HasEngine());
    // Without an engine the script is refused with false, and asking does not create an engine;
    // the same call succeeds after the first navigation below.
    QVERIFY(!m_explorer->RunScript(QStringLiteral("document.title = 'ran';")));
    QVERIFY(LoadLinks());
    QVERIFY(m_explorer->HasEngine());
    // The program's own Navigate is offered to the callback as well, exactly once.
    QCOMPARE(m_asked, QStringList{QString::fromLatin1(m_server.Base() + "/links")});
    QVERIFY(m_explorer->RunScript(QStringLiteral("document.title = 'ran';")));
    QTRY_COMPARE(m_explorer->Page()->title(), QStringLiteral("ran"));
}

void TestExplorer::withoutTheModuleThePageStaysEmpty()
{
    // A folder without the module: the page is never made, and nothing else is searched for it.
    QTemporaryDir empty;
    QVERIFY(empty.isValid());
    m_explorer->SetProgramDir(empty.path());
    // ignoreMessage lets one matching warning pass and fails the test if none comes; failOnWarning
    // makes a further one a failure. Together they demand exactly one warning from the two
    // Navigate calls below.
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression(QStringLiteral("^The calendar page cannot be shown")));
    QTest::failOnWarning(QRegularExpression(QStringLiteral("^The calendar page cannot be shown")));
    QSignalSpy complete(m_explorer.get(), &CExplorer::DocumentComplete);
    m_explorer->Navigate(QString::fromLatin1(m_server.Base() + "/links"));
    // Warned (and looked for) once only.
    m_explorer->Navigate(QString::fromLatin1(m_server.Base() + "/links"));
    QVERIFY(!m_explorer->HasEngine());
    QVERIFY(!m_explorer->Page());
    QVERIFY(!m_explorer->Profile());
    QVERIFY(!m_explorer->RunScript(QStringLiteral("void 0;")));
    QVERIFY(m_explorer->findChildren<QWidget *>().isEmpty());
    // No completion may be reported for a page that was never made, and the callback is not asked
    // about the address either.
    QVERIFY(!complete.wait(300));
    QVERIFY(m_asked.isEmpty());
}

void TestExplorer::moduleRefusesAnotherVersion()
{
    QLibrary module(QDir(QStringLiteral(ORVO_PROGRAM_DIR)).filePath(PageHostModuleFileName()));
    QVERIFY2(module.load(), qPrintable(module.errorString()));
    auto create = reinterpret_cast<CreatePageEngineFn>(module.resolve(kCreatePageEngineSymbol));
    QVERIFY(create);
    PageEngineHost host;
    QWidget container;
    // The factory answers null to a version other than its own and to a missing host, so a caller
    // has to check the result before using it.
    QCOMPARE(create(kPageEngineVersion + 1, &host, &container), nullptr);
    QCOMPARE(create(kPageEngineVersion, nullptr, &container), nullptr);
    // Declared after the host and the container, so the engine is destroyed before both of them.
    std::unique_ptr<PageEngine> engine(create(kPageEngineVersion, &host, &container));
    QVERIFY(engine);
    // Creating the engine makes neither view nor page.
    QVERIFY(!engine->View());
    QVERIFY(!engine->Page());
}

void TestExplorer::externalObject_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("answer");
    QTest::newRow("the program's name") << "String(window.external.cfvlqf)"
                                        << "Dmktni";
    QTest::newRow("any name starting cfv") << "String(window.external.cfvXYZ)"
                                           << "Dmktni";
    // The doubled backslashes leave the escapes for JavaScript to decode, so the page asks for a
    // name whose first three letters are the full-width forms of c, f and v.
    QTest::newRow("full-width letters") << "String(window.external['\\uFF43\\uFF46\\uFF56q'])"
                                        << "Dmktni";
    QTest::newRow("case counts") << "String(window.external.Cfvlqf)"
                                 << "undefined";
    QTest::newRow("too short") << "String(window.external.cf)"
                               << "undefined";
    QTest::newRow("other names unknown") << "String('AddSearchProvider' in window.external)"
                                         << "false";
    // The page assigns its own object first and then reads the property; the program's answer must
    // still come back.
    QTest::newRow("the page cannot replace it")
        << "window.external = {cfvlqf: 'x'}; String(window.external.cfvlqf)"
        << "Dmktni";
}

void TestExplorer::externalObject()
{
    QFETCH(QString, script);
    QFETCH(QString, answer);
    QVERIFY(LoadLinks());
    QCOMPARE(Evaluate(m_explorer->Page(), script).toString(), answer);
}

void TestExplorer::linksReachBeforeNavigate_data()
{
    // "link" is the id of an anchor in kLinksPage, "asked" the path and fragment expected after
    // the server's base address, and "cancelled" whether a word in m_cancel matches it.
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("asked");
    QTest::addColumn<bool>("cancelled");
    QTest::newRow("word link cancelled") << "new"
                                         << "/event/new/2009-02-25" << true;
    QTest::newRow("jump word cancelled") << "top"
                                         << "/links#top" << true;
    // This anchor has target="_blank", so the request for a new window must reach the same
    // callback as an ordinary click.
    QTest::newRow("new-window word cancelled") << "blank"
                                               << "/links#today_schedule" << true;
    QTest::newRow("ordinary link let through") << "other"
                                               << "/other" << false;
    QTest::newRow("ordinary jump let through") << "section"
                                               << "/links#section" << false;
}

void TestExplorer::linksReachBeforeNavigate()
{
    QFETCH(QString, link);
    QFETCH(QString, asked);
    QFETCH(bool, cancelled);
    QVERIFY(LoadLinks());
    const QUrl start = m_explorer->Page()->url();
    // LoadLinks has recorded its own navigation; clearing it lets the final comparison cover the
    // click alone.
    m_asked.clear();
    QSignalSpy complete(m_explorer.get(), &CExplorer::DocumentComplete);
    const QString wanted = QString::fromLatin1(m_server.Base()) + asked;
    Evaluate(m_explorer->Page(), QStringLiteral("document.getElementById('%1').click(); true").arg(link));
    QTRY_VERIFY_WITH_TIMEOUT(m_asked.contains(wanted), 10000);
    if (cancelled) {
        // A cancelled click leaves no signal to wait for, so a navigation that slipped through
        // gets 300 ms to show itself before the address is checked.
        QTest::qWait(300);
        QCOMPARE(m_explorer->Page()->url(), start);
        // Asks the document itself as well as the Qt page object, since a jump within the page
        // could alter the one without the other.
        QCOMPARE(Evaluate(m_explorer->Page(), QStringLiteral("location.href")).toString(), start.toString());
        QVERIFY(complete.isEmpty());
    } else {
        // Whatever it loads, the page reports it complete (the busy flag rests on that).
        QTRY_VERIFY_WITH_TIMEOUT(!complete.isEmpty(), 10000);
        QCOMPARE(m_explorer->Page()->url().toString(), wanted);
    }
    // Comparing the whole list also catches a click that is offered twice or under a second
    // address.
    QCOMPARE(m_asked, QStringList{wanted});
}

void TestExplorer::stoppedLoadStillCompletes()
{
    // The window's busy flag waits for the document to complete; a load that never ends must not hold it.
    QVERIFY(LoadLinks());
    QSignalSpy complete(m_explorer.get(), &CExplorer::DocumentComplete);
    // The server logs the path /hang and then sends no reply, which keeps the load pending until
    // it is stopped.
    m_explorer->Navigate(QString::fromLatin1(m_server.Base() + "/hang"));
    // Waits until the request has reached the server, so that Stop below interrupts a load in
    // progress and not one that has yet to start.
    QTRY_VERIFY(m_server.paths.contains("/hang"));
    QVERIFY(complete.isEmpty());
    m_explorer->Page()->triggerAction(QWebEnginePage::Stop);
    QTRY_COMPARE(complete.count(), 1);
}

void TestExplorer::secondaryViewSharesTheProfileAndHandsOnLinks()
{
    QWidget bubble;
    // Before the first navigation there is no engine to share, and the call returns null.
    QVERIFY(!m_explorer->OpenSecondaryView(&bubble, QString::fromLatin1(m_server.Base() + "/links")));
    // Nothing is fetched from /login; the address just gives the store the host the cookie belongs
    // to.
    m_cookies->SetCookiesFromReply(QUrl(QString::fromLatin1(m_server.Base() + "/login")),
                                   {QByteArrayLiteral("SESSION=abc123; Path=/; HttpOnly")});
    QVERIFY(LoadLinks());
    m_asked.clear();
    const qsizetype served = m_server.paths.size();
    // The guarded pointer turns null when the view is deleted, which is how the end of the test
    // sees that Release destroyed it while its parent, the bubble, still exists.
    QPointer<QWidget> view =
        m_explorer->OpenSecondaryView(&bubble, QString::fromLatin1(m_server.Base() + "/links"));
    QVERIFY(view);
    QCOMPARE(view->parentWidget(), &bubble);
    QCOMPARE(m_explorer->SecondaryViewCount(), 1);
    bubble.resize(240, 64);
    bubble.show();
    auto *page = qobject_cast<QWebEngineView *>(view.data())->page();
    QTRY_VERIFY_WITH_TIMEOUT(m_server.paths.size() > served, 10000);
    // The log has grown since "served" was taken, so its last entry stems from the secondary view;
    // the session cookie in it shows that the view uses the explorer's profile.
    QCOMPARE(m_server.cookieHeaders.constLast(), QByteArray("SESSION=abc123"));
    // Its own load is not offered; a link in it is, as the calendar page's links are.
    QTRY_VERIFY_WITH_TIMEOUT(Evaluate(page, QStringLiteral("!!document.getElementById('new')")).toBool(),
                             10000);
    QVERIFY(m_asked.isEmpty());
    Evaluate(page, QStringLiteral("document.getElementById('new').click(); true"));
    const QString wanted = QString::fromLatin1(m_server.Base()) + QStringLiteral("/event/new/2009-02-25");
    QTRY_VERIFY_WITH_TIMEOUT(m_asked.contains(wanted), 10000);

    // At logout the view goes before the engine and its profile.
    m_explorer->Release();
    // Checked without running the event loop, so the view must be gone by the time Release
    // returns.
    QVERIFY(view.isNull());
    QCOMPARE(m_explorer->SecondaryViewCount(), 0);
}

void TestExplorer::programCookiesReachThePage()
{
    // What the program's login received, before any page exists.
    m_cookies->SetCookiesFromReply(QUrl(QString::fromLatin1(m_server.Base() + "/login")),
                                   {QByteArrayLiteral("SESSION=abc123; Path=/; HttpOnly")});
    // This creates the engine, and its request must already carry the cookie that was stored
    // beforehand.
    QVERIFY(LoadLinks());
    QCOMPARE(m_server.cookieHeaders.constLast(), QByteArray("SESSION=abc123"));

    // A later change, and a removal, follow.
    HttpCookie changed("SESSION", "def456");
    // Name, domain and path equal those of the stored cookie, so Insert replaces it; that is why
    // the store still holds one cookie further down.
    changed.SetDomain(QStringLiteral("127.0.0.1"));
    changed.SetPath(QStringLiteral("/"));
    m_cookies->Insert(changed);
    // The change travels to the engine asynchronously. Without the pause the next request could
    // still send the old value.
    QTest::qWait(200);
    QSignalSpy complete(m_explorer.get(), &CExplorer::DocumentComplete);
    m_explorer->Navigate(QString::fromLatin1(m_server.Base() + "/echo"));
    QVERIFY(complete.wait(10000));
    QCOMPARE(m_server.cookieHeaders.constLast(), QByteArray("SESSION=def456"));
    QCOMPARE(m_cookies->AllCookies().size(), 1);

    m_cookies->Remove(changed);
    QTest::qWait(200);
    m_explorer->Navigate(QString::fromLatin1(m_server.Base() + "/echo"));
    QVERIFY(complete.wait(10000));
    // The server logs an empty entry for a request without a Cookie header, so this means that no
    // cookie was sent at all.
    QCOMPARE(m_server.cookieHeaders.constLast(), QByteArray());
    QVERIFY(m_cookies->AllCookies().isEmpty());
}

void TestExplorer::pageCookiesReachTheProgram()
{
    QVERIFY(LoadLinks());
    // Listens to the store's own signal to prove that cookies coming from the engine are not
    // announced as new ones, which would send them round in a circle.
    QSignalSpy added(m_cookies.get(), &CookieStore::cookieAdded);
    const QUrl origin(QString::fromLatin1(m_server.Base() + "/"));

    // Set by a reply to the page, and by a script of the page.
    QSignalSpy complete(m_explorer.get(), &CExplorer::DocumentComplete);
    m_explorer->Navigate(QString::fromLatin1(m_server.Base() + "/setcookie"));
    QVERIFY(complete.wait(10000));
    Evaluate(m_explorer->Page(), QStringLiteral("document.cookie = 'fromPage=1; path=/'; true"));
    // Polled because the engine reports its cookies asynchronously. The expected header lists them
    // in the order they were set.
    QTRY_COMPARE(m_cookies->CookieHeaderFor(origin), QByteArray("fromServer=yes; fromPage=1"));

    // The page expires one of them.
    Evaluate(
        m_explorer->Page(),
        QStringLiteral("document.cookie = 'fromPage=; path=/; expires=Thu, 01 Jan 1970 00:00:00 GMT'; true"));
    QTRY_COMPARE(m_cookies->CookieHeaderFor(origin), QByteArray("fromServer=yes"));

    // The program's store took them quietly: nothing was handed back to the engine as new.
    QCOMPARE(added.count(), 0);
    // The engine's cookie arrived with its attributes.
    const QList<HttpCookie> kept = m_cookies->AllCookies();
    QCOMPARE(kept.size(), 1);
    QCOMPARE(kept.constFirst().Domain(), origin.host());
    QCOMPARE(kept.constFirst().Path(), QStringLiteral("/"));
    QVERIFY(kept.constFirst().IsHttpOnly());
    // Max-Age=3600 in the reply gave the cookie an expiry, and the store must have kept it.
    QVERIFY(!kept.constFirst().IsSessionCookie());
}

void TestExplorer::rightClickShowsNoMenu()
{
    QVERIFY(LoadLinks());
    // The web view takes its input through an inner widget, its focus proxy; events sent to the
    // view itself would not reach the page.
    QWidget *target = m_explorer->findChild<QWidget *>(QStringLiteral("explorerView"))->focusProxy();
    QVERIFY(target);
    QTest::mouseClick(target, Qt::RightButton, {}, QPoint(100, 100));
    // A menu would open only after the page has handled the click, so it gets half a second to
    // appear.
    QTest::qWait(500);
    QCOMPARE(QApplication::activePopupWidget(), nullptr);
    // Looks through the top-level windows too, in case a menu is visible without being the active
    // popup.
    for (QWidget *widget : QApplication::topLevelWidgets())
        QVERIFY2(!widget->isVisible() || !widget->inherits("QMenu"), "a context menu opened");
}

void TestExplorer::droppedFileIsNotOpened()
{
    QVERIFY(LoadLinks());
    m_asked.clear();
    QWidget *target = m_explorer->findChild<QWidget *>(QStringLiteral("explorerView"))->focusProxy();
    QVERIFY(target);
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QStringLiteral(ORVO_TEST_DATA "/dropped.html"))});
    const QPointF at(100, 100);
    // Enter, move and drop are sent in the order a real drag produces them. The point lies inside
    // the 400 by 300 explorer and the button is held throughout.
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction | Qt::LinkAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(target, &enter);
    QDragMoveEvent move(at.toPoint(), Qt::CopyAction | Qt::LinkAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(target, &move);
    QDropEvent drop(at, Qt::CopyAction | Qt::LinkAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(target, &drop);
    // Opening the file would be an asynchronous navigation, so an unchanged address means
    // something only after a wait.
    QTest::qWait(1000);
    QCOMPARE(m_explorer->Page()->url().path(), QStringLiteral("/links"));
    // The drop must not even be offered to the callback, let alone be followed.
    QCOMPARE(m_asked, QStringList{});
}

namespace {
// Takes the place of the main window. Qt passes a key press that a child widget does not accept on
// to its parent, so this list holds the keys the page left unused.
class KeyRecorder : public QWidget
{
public:
    QList<int> keys;

protected:
    void keyPressEvent(QKeyEvent *event) override { keys << event->key(); }
};
} // namespace

void TestExplorer::keysThePageLeavesReachTheWindow()
{
    // The main window's letter keys (Q, T, L ...) work while the page has the focus.
    KeyRecorder window;
    m_explorer->setParent(&window);
    // The window is on the stack and would delete its children, although m_explorer is owned by a
    // unique_ptr. The guard is declared after the window, so it detaches the explorer first, even
    // when a failed check returns early.
    const auto giveBack = qScopeGuard([this] { m_explorer->setParent(nullptr); });
    window.resize(400, 300);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(LoadLinks());
    QWidget *target = m_explorer->findChild<QWidget *>(QStringLiteral("explorerView"))->focusProxy();
    // Gives the page the focus without hitting a link: x = 350 lies to the right of the 300 pixel
    // wide area, and y = 250 well below the row of links.
    QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(350, 250));
    QTest::keyClick(target, Qt::Key_Q);
    // The key goes to the page first and comes back when it is not used there, hence the polling.
    // The exact list also rules out a second delivery.
    QTRY_COMPARE(window.keys, QList<int>{Qt::Key_Q});
}

void TestExplorer::hiddenPageIsReleasedAndComesBack()
{
    HttpCookie session("SESSION", "abc123");
    session.SetDomain(QStringLiteral("127.0.0.1"));
    session.SetPath(QStringLiteral("/"));
    m_cookies->Insert(session);
    // The delay is in milliseconds. The waits below are chosen around it: 100 hidden is too short
    // for a release.
    m_explorer->SetReleaseWhenHidden(300);
    QVERIFY(LoadLinks());
    QSignalSpy complete(m_explorer.get(), &CExplorer::DocumentComplete);
    const QString echo = QString::fromLatin1(m_server.Base() + "/echo");
    m_explorer->Navigate(echo);
    QVERIFY(complete.wait(10000));

    // Shown again before the delay: the same page, nothing reloaded.
    QWebEnginePage *page = m_explorer->Page();
    m_explorer->hide();
    QTest::qWait(100);
    m_explorer->show();
    // With the 100 ms hidden this makes 500 ms since hide(), well past the delay of 300, so a
    // release that showing the explorer had failed to call off would have happened by now.
    QTest::qWait(400);
    QCOMPARE(m_explorer->Page(), page);

    // Hidden long enough: released; shown: the last address again, signed in.
    m_explorer->hide();
    QTRY_VERIFY(!m_explorer->HasEngine());
    QVERIFY(m_explorer->IsReleasedWhileHidden());
    complete.clear();
    // Emptied so that the entry checked below can only come from the page's return.
    m_server.cookieHeaders.clear();
    m_explorer->show();
    // The signal's first argument is the address. Waiting for /echo shows that the last page comes
    // back, not the first one loaded.
    QTRY_VERIFY_WITH_TIMEOUT(!complete.isEmpty() && complete.constLast().at(0).toString() == echo, 10000);
    QVERIFY(m_explorer->HasEngine());
    QVERIFY(!m_explorer->IsReleasedWhileHidden());
    // The cookie store outlives the released engine, and the new engine is given the session from
    // it.
    QCOMPARE(m_server.cookieHeaders.constLast(), QByteArray("SESSION=abc123"));

    // Released by a logout while hidden: nothing comes back.
    m_explorer->hide();
    QTRY_VERIFY(!m_explorer->HasEngine());
    // The engine is already gone here; what Release must still drop is the intention to bring the
    // page back when the explorer is shown.
    m_explorer->Release();
    complete.clear();
    m_explorer->show();
    QVERIFY(!complete.wait(500));
    QVERIFY(!m_explorer->HasEngine());
}

void TestExplorer::rootOnlyGetsNoSandbox_data()
{
    // "current" is the flag string found, "root" whether the process runs as root, and "flags" the
    // complete string expected back.
    QTest::addColumn<QByteArray>("current");
    QTest::addColumn<bool>("root");
    QTest::addColumn<QByteArray>("flags");
    QTest::newRow("user keeps the sandbox") << QByteArray("--foo") << false << QByteArray("--foo");
    QTest::newRow("root, no flags yet") << QByteArray() << true << QByteArray("--no-sandbox --no-zygote");
    QTest::newRow("root, flags kept")
        << QByteArray(" --foo ") << true << QByteArray("--foo --no-sandbox --no-zygote");
    // Only the missing flag is appended: "--no-sandbox --foo" gains --no-zygote at the end, and
    // the order of the existing flags stays.
    QTest::newRow("root, one already there")
        << QByteArray("--no-sandbox --foo") << true << QByteArray("--no-sandbox --foo --no-zygote");
    QTest::newRow("root, both already there")
        << QByteArray("--no-zygote --no-sandbox") << true << QByteArray("--no-zygote --no-sandbox");
}

void TestExplorer::rootOnlyGetsNoSandbox()
{
    QFETCH(QByteArray, current);
    QFETCH(bool, root);
    QFETCH(QByteArray, flags);
    // The user is passed in as a parameter, so the root rows can be tested from an ordinary
    // account.
    QCOMPARE(ChromiumFlagsFor(current, root), flags);
}

int main(int argc, char **argv)
{
    // Has to come before the QApplication. QTEST_MAIN constructs the application itself, so main
    // is written out here to put this call ahead of it.
    PrepareWebEngineProcess();
    QApplication app(argc, argv);
    TestExplorer test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_explorer.moc"
