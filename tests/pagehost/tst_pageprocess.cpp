#include "calendarpage.h"
#include "support/desktopstubs.h"
#include "support/localserviceprocess.h"

#include "orvokit/cookiestore.h"
#include "orvokit/httpcontext.h"
#include "orvokit/webbrowser.h"
#include "pagehost/explorer.h"
#include "pagehost/webengineprocess.h"
#include "service/hostroles.h"
#include "service/servicesession.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <QUrlQuery>

#include <csignal>

namespace {

// The page processes this test started (children named orvopagehost).
QList<qint64> PageProcesses()
{
    QList<qint64> found;
    const QString self = QString::number(QCoreApplication::applicationPid());
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (const QString &entry : entries) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(entry));
        if (!entry.toLongLong() || !stat.open(QIODevice::ReadOnly))
            continue;
        // pid (comm) state ppid ...
        const QByteArray line = stat.readAll();
        const qsizetype close = line.lastIndexOf(')');
        const QByteArray comm = line.mid(line.indexOf('(') + 1, close - line.indexOf('(') - 1);
        const QList<QByteArray> rest = line.mid(close + 2).split(' ');
        if (comm == "orvopagehost" && rest.value(0) != "Z" && rest.value(1) == self.toLatin1())
            found << entry.toLongLong();
    }
    return found;
}

// The processes the engine started under `pid` (renderer, zygotes), and theirs.
QList<qint64> Descendants(qint64 pid)
{
    QList<qint64> found;
    const QStringList tasks =
        QDir(QStringLiteral("/proc/%1/task").arg(pid)).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &task : tasks) {
        QFile children(QStringLiteral("/proc/%1/task/%2/children").arg(pid).arg(task));
        if (!children.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray &child : children.readAll().split(' ')) {
            if (child.trimmed().toLongLong() > 0) {
                found << child.trimmed().toLongLong();
                found << Descendants(child.trimmed().toLongLong());
            }
        }
    }
    return found;
}

bool AnyAlive(const QList<qint64> &pids)
{
    for (qint64 pid : pids) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (stat.open(QIODevice::ReadOnly) && !stat.readAll().contains(") Z "))
            return true;
    }
    return false;
}

// The keys that reach a widget.
class KeyRecorder : public QObject
{
public:
    QList<int> keys;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress)
            keys << static_cast<QKeyEvent *>(event)->key();
        return QObject::eventFilter(watched, event);
    }
};

const QString kProbe = QStringLiteral("http://probe.invalid/");

} // namespace

// The calendar page in a process of its own (X11), against the service's pages, signed in by the
// program's login. What the page holds is read back through the navigation handler: a script sends a
// frame of the page to kProbe with the value in the address, and the handler cancels that navigation.
class TestPageProcess : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanupTestCase();
    void pageIsSignedInInItsOwnProcess();
    void navigations_data();
    void navigations();
    void cookiesBothWays();
    void clicksAndKeysReachThePage();
    void secondaryViewSharesTheSession();
    void releaseEndsTheProcess();
    void killedProcessComesBack();

private:
    bool Show(const QString &path);
    QString Probe(const QString &expression);

    LocalServiceProcess m_service;
    HostRoles m_hosts;
    std::unique_ptr<HttpContext> m_http;
    NoBrowser m_browser;
    std::unique_ptr<ServiceSession> m_session;
    std::unique_ptr<CExplorer> m_explorer;
    QStringList m_asked; // addresses offered to BeforeNavigate, probes left out
    QStringList m_probes;
};

void TestPageProcess::initTestCase()
{
    QVERIFY2(m_service.Start(), qPrintable(m_service.ErrorString()));
    QVERIFY(m_hosts.Load(m_service.HostsFile()));
    m_http = std::make_unique<HttpContext>(m_hosts.Options());
    m_session = std::make_unique<ServiceSession>(*m_http, m_hosts, m_browser);
    QVERIFY(m_session->Login(LocalServiceProcess::DemoAccount().toLatin1(),
                             LocalServiceProcess::DemoPassword().toLatin1(), false));
    m_explorer = std::make_unique<CExplorer>(m_http->Cookies());
    m_explorer->resize(538, 355);
    m_explorer->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_explorer.get()));
    m_explorer->SetBeforeNavigate([this](const QString &address, bool) {
        if (address.startsWith(kProbe)) {
            m_probes << QUrlQuery(QUrl(address)).queryItemValue(QStringLiteral("v"), QUrl::FullyDecoded);
            return true;
        }
        m_asked << address;
        return address.contains(QLatin1String("cancelled=1"));
    });
}

void TestPageProcess::init()
{
    m_asked.clear();
    m_probes.clear();
}

void TestPageProcess::cleanupTestCase()
{
    m_explorer.reset();
    QVERIFY(PageProcesses().isEmpty());
    m_service.Stop();
}

bool TestPageProcess::Show(const QString &path)
{
    return ShowCalendarPage(*m_explorer, m_hosts.Url(HostRole::CalendarHost, path),
                            [this] { return Probe(kListedEventsScript).toInt(); });
}

QString TestPageProcess::Probe(const QString &expression)
{
    m_probes.clear();
    // In a frame of its own, so that the page's own loads go on.
    if (!m_explorer->RunScript(QStringLiteral("(function () { var f = document.createElement('iframe');"
                                              " f.style.display = 'none';"
                                              " f.src = '%1?v=' + encodeURIComponent(String(%2));"
                                              " document.documentElement.appendChild(f);"
                                              " setTimeout(function () { f.remove(); }, 2000); })();")
                                   .arg(kProbe, expression)))
        return QStringLiteral("<no document>");
    if (!QTest::qWaitFor([&] { return !m_probes.isEmpty(); }, 10000))
        return QStringLiteral("<no answer>");
    return m_probes.constFirst();
}

void TestPageProcess::pageIsSignedInInItsOwnProcess()
{
    QVERIFY(!m_explorer->HasEngine());
    QVERIFY(!m_explorer->RunScript(QStringLiteral("void 0;")));
    QVERIFY(PageProcesses().isEmpty());
    m_service.ClearReceived();
    QVERIFY(Show(QStringLiteral("/messenger/?todo_visible=1")));
    QVERIFY(m_explorer->HasEngine());
    QVERIFY(!m_explorer->Page());
    QVERIFY(!m_explorer->Profile());
    QCOMPARE(PageProcesses().size(), 1);
    // Signed in: the program's cookies went with the page's request, and the page shows no notice.
    const auto requests = m_service.ReceivedRequests(QStringLiteral("/messenger/"));
    QVERIFY(!requests.isEmpty());
    QVERIFY2(requests.constFirst().Header("Cookie").contains("QL_CU="),
             requests.constFirst().Header("Cookie").constData());
    QCOMPARE(Probe(QStringLiteral("document.getElementById('notice').textContent")), QString());
    // The page's window sits in the control, at its size.
    auto *window = m_explorer->findChild<QWidget *>(QStringLiteral("pageWindow"));
    QVERIFY(window);
    QTRY_COMPARE(Probe(QStringLiteral("window.innerWidth + 'x' + window.innerHeight")),
                 QStringLiteral("538x355"));
    m_explorer->resize(375, 250);
    QTRY_COMPARE(Probe(QStringLiteral("window.innerWidth + 'x' + window.innerHeight")),
                 QStringLiteral("375x250"));
    // Moved to zero size, the page is out of sight (X keeps a window at least one pixel large).
    m_explorer->resize(0, 0);
    QTRY_VERIFY(!window->isVisible());
    m_explorer->resize(538, 355);
    QTRY_VERIFY(window->isVisible());
    QTRY_COMPARE(Probe(QStringLiteral("window.innerWidth + 'x' + window.innerHeight")),
                 QStringLiteral("538x355"));
}

void TestPageProcess::navigations_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("cancelled");
    QTest::newRow("cancelled by the handler") << "/messenger/?todo_visible=1&cancelled=1" << true;
    QTest::newRow("let through") << "/messenger/?size=small&todo_visible=1" << false;
}

void TestPageProcess::navigations()
{
    QFETCH(QString, path);
    QFETCH(bool, cancelled);
    QVERIFY(Show(QStringLiteral("/messenger/?todo_visible=1")));
    const QString start = Probe(QStringLiteral("location.href"));
    m_asked.clear();
    QSignalSpy complete(m_explorer.get(), &CExplorer::DocumentComplete);
    const QString wanted = m_hosts.Url(HostRole::CalendarHost, path);
    QVERIFY(m_explorer->RunScript(QStringLiteral("location.href = '%1';").arg(wanted)));
    QTRY_VERIFY_WITH_TIMEOUT(m_asked.contains(wanted), 10000);
    if (cancelled) {
        QTest::qWait(500);
        QVERIFY(complete.isEmpty());
        QCOMPARE(Probe(QStringLiteral("location.href")), start);
    } else {
        QTRY_VERIFY_WITH_TIMEOUT(!complete.isEmpty(), 10000);
        QCOMPARE(complete.constLast().at(0).toString(), wanted);
        QCOMPARE(Probe(QStringLiteral("location.href")), wanted);
    }
}

void TestPageProcess::cookiesBothWays()
{
    QVERIFY(Show(QStringLiteral("/messenger/?todo_visible=1")));
    const QUrl origin(m_hosts.Root(HostRole::CalendarHost) + QStringLiteral("/"));
    // Set by the program: the page sees it.
    HttpCookie fromProgram("fromProgram", "1");
    fromProgram.SetDomain(origin.host());
    fromProgram.SetPath(QStringLiteral("/"));
    m_http->Cookies().Insert(fromProgram);
    QTRY_VERIFY_WITH_TIMEOUT(
        Probe(QStringLiteral("document.cookie")).contains(QLatin1String("fromProgram=1")), 10000);
    // Removed by the program: gone from the page.
    m_http->Cookies().Remove(fromProgram);
    QTRY_VERIFY_WITH_TIMEOUT(!Probe(QStringLiteral("document.cookie")).contains(QLatin1String("fromProgram")),
                             10000);
    // Set by the page: the program's store has it.
    QVERIFY(m_explorer->RunScript(QStringLiteral("document.cookie = 'fromPage=2; path=/';")));
    QTRY_VERIFY_WITH_TIMEOUT(m_http->Cookies().CookieHeaderFor(origin).contains("fromPage=2"), 10000);
}

void TestPageProcess::clicksAndKeysReachThePage()
{
    const QString xdotool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
    if (xdotool.isEmpty())
        QSKIP("xdotool is not installed");
    QVERIFY(Show(QStringLiteral("/messenger/?todo_visible=1")));
    // A click and a key as the X server delivers them, at a spot of the page that reports both.
    QVERIFY(m_explorer->RunScript(QStringLiteral(
        "var spot = document.createElement('div');"
        "spot.style.cssText = 'position:fixed;left:0;top:0;width:100%;height:100%;z-index:99999';"
        "document.body.appendChild(spot);"
        "spot.addEventListener('mousedown', function (e) { window.clicked = e.clientX + ',' + e.clientY; });"
        "document.addEventListener('keydown', function (e) { window.typed = e.key; });")));
    QTRY_COMPARE(Probe(QStringLiteral("typeof spot")), QStringLiteral("object"));
    const QPoint at = m_explorer->mapToGlobal(QPoint(120, 80));
    QCOMPARE(
        QProcess::execute(xdotool, {QStringLiteral("mousemove"), QString::number(at.x()),
                                    QString::number(at.y()), QStringLiteral("click"), QStringLiteral("1")}),
        0);
    QTRY_COMPARE(Probe(QStringLiteral("window.clicked")), QStringLiteral("120,80"));
    QTest::qWait(200);
    KeyRecorder window;
    m_explorer->installEventFilter(&window);
    QCOMPARE(QProcess::execute(xdotool, {QStringLiteral("key"), QStringLiteral("x")}), 0);
    QTRY_COMPARE(Probe(QStringLiteral("window.typed")), QStringLiteral("x"));
    // The page left the key: it comes back to the control, and from there to the main window.
    QTRY_COMPARE(window.keys, QList<int>{Qt::Key_X});
}

void TestPageProcess::secondaryViewSharesTheSession()
{
    QVERIFY(Show(QStringLiteral("/messenger/?todo_visible=1")));
    auto bubble = std::make_unique<QWidget>();
    bubble->resize(240, 120);
    bubble->show();
    m_service.ClearReceived();
    m_asked.clear();
    const QString address = m_hosts.Url(HostRole::CalendarHost, QStringLiteral("/messenger/?size=small"));
    QPointer<QWidget> view = m_explorer->OpenSecondaryView(bubble.get(), address);
    QVERIFY(view);
    QCOMPARE(view->parentWidget(), bubble.get());
    view->setGeometry(0, 0, 240, 120);
    view->show();
    QCOMPARE(m_explorer->SecondaryViewCount(), 1);
    // Its load went with the sign-in cookies, and was not offered to the handler.
    QTRY_VERIFY_WITH_TIMEOUT(!m_service.ReceivedRequests(QStringLiteral("/messenger/")).isEmpty(), 10000);
    QVERIFY(m_service.ReceivedRequests(QStringLiteral("/messenger/"))
                .constFirst()
                .Header("Cookie")
                .contains("QL_CU="));
    QTRY_VERIFY_WITH_TIMEOUT(view->findChild<QWidget *>(QStringLiteral("pageWindow")), 10000);
    QVERIFY2(m_asked.isEmpty(), qPrintable(m_asked.join(' ')));
    // The bubble closes with its view.
    bubble.reset();
    QVERIFY(view.isNull());
    QCOMPARE(m_explorer->SecondaryViewCount(), 0);
    // The page is still there.
    QCOMPARE(Probe(QStringLiteral("1 + 1")), QStringLiteral("2"));

    // A click in the view reaches its page, and leaves the focus with the bubble, which would close
    // without it.
    const QString xdotool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
    if (xdotool.isEmpty())
        QSKIP("xdotool is not installed");
    bubble = std::make_unique<QWidget>();
    bubble->resize(240, 120);
    bubble->show();
    QVERIFY(QTest::qWaitForWindowExposed(bubble.get()));
    view = m_explorer->OpenSecondaryView(
        bubble.get(),
        QStringLiteral("data:text/html,<body style='height:100%%;margin:0' onmousedown=\"location.href="
                       "'%1?v=clicked'\">")
            .arg(kProbe));
    view->setGeometry(0, 0, 240, 120);
    view->show();
    QTRY_VERIFY_WITH_TIMEOUT(view->findChild<QWidget *>(QStringLiteral("pageWindow")), 10000);
    bubble->activateWindow();
    QTRY_COMPARE(QGuiApplication::focusWindow(), bubble->windowHandle());
    QTest::qWait(500); // the view's first paint
    m_probes.clear();
    const QPoint at = view->mapToGlobal(QPoint(120, 60));
    QCOMPARE(
        QProcess::execute(xdotool, {QStringLiteral("mousemove"), QString::number(at.x()),
                                    QString::number(at.y()), QStringLiteral("click"), QStringLiteral("1")}),
        0);
    QTRY_COMPARE_WITH_TIMEOUT(m_probes, QStringList{QStringLiteral("clicked")}, 10000);
    QTest::qWait(300);
    QCOMPARE(QGuiApplication::focusWindow(), bubble->windowHandle());
}

void TestPageProcess::releaseEndsTheProcess()
{
    QVERIFY(Show(QStringLiteral("/messenger/?todo_visible=1")));
    QCOMPARE(PageProcesses().size(), 1);
    // The engine's own processes, if it runs any besides (the page process runs its renderer itself).
    const QList<qint64> engineProcesses = Descendants(PageProcesses().constFirst());
    m_explorer->Release();
    QVERIFY(PageProcesses().isEmpty());
    // They end with it.
    QTRY_VERIFY_WITH_TIMEOUT(!AnyAlive(engineProcesses), 10000);
    QVERIFY(!m_explorer->HasEngine());

    // Hidden to the tray long enough: the process ends; shown, the page is back where it was, signed in.
    m_explorer->SetReleaseWhenHidden(300);
    const QString small = QStringLiteral("/messenger/?size=small&todo_visible=1");
    QVERIFY(Show(small));
    QCOMPARE(PageProcesses().size(), 1);
    m_explorer->hide();
    QTRY_VERIFY(m_explorer->IsReleasedWhileHidden());
    QVERIFY(PageProcesses().isEmpty());
    m_service.ClearReceived();
    QSignalSpy complete(m_explorer.get(), &CExplorer::DocumentComplete);
    m_explorer->show();
    QTRY_VERIFY_WITH_TIMEOUT(!complete.isEmpty(), 20000);
    QCOMPARE(complete.constLast().at(0).toString(), m_hosts.Url(HostRole::CalendarHost, small));
    QVERIFY(m_service.ReceivedRequests(QStringLiteral("/messenger/"))
                .constFirst()
                .Header("Cookie")
                .contains("QL_CU="));
    m_explorer->SetReleaseWhenHidden(-1);
}

void TestPageProcess::killedProcessComesBack()
{
    QVERIFY(Show(QStringLiteral("/messenger/?todo_visible=1")));
    const QList<qint64> first = PageProcesses();
    QCOMPARE(first.size(), 1);
    const auto killPageProcess = [] {
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("^The calendar page's process ended")));
        const qint64 pid = PageProcesses().constFirst();
        ::kill(pid_t(pid), SIGKILL);
        QTRY_VERIFY(!PageProcesses().contains(pid));
    };
    const auto staysEmpty = [this] {
        if (!QTest::qWaitFor([this] { return !m_explorer->RunScript(QStringLiteral("void 0;")); }))
            return false;
        QTest::qWait(500);
        return PageProcesses().isEmpty() && !m_explorer->findChild<QWidget *>(QStringLiteral("pageWindow"));
    };

    // Hidden: it waits for the next show.
    m_explorer->hide();
    killPageProcess();
    QVERIFY(staysEmpty());
    QSignalSpy complete(m_explorer.get(), &CExplorer::DocumentComplete);
    m_explorer->show();
    QTRY_VERIFY_WITH_TIMEOUT(!complete.isEmpty(), 20000);
    QCOMPARE(PageProcesses().size(), 1);
    QVERIFY(PageProcesses() != first);

    // On the screen: it comes back by itself in a new process, at the same address.
    complete.clear();
    killPageProcess();
    QTRY_VERIFY_WITH_TIMEOUT(!complete.isEmpty(), 20000);
    QCOMPARE(PageProcesses().size(), 1);
    QVERIFY(complete.constLast().value(0).toString().contains(QStringLiteral("todo_visible=1")));

    // On the screen again, but back on its own less than a minute ago: it waits for a navigation.
    killPageProcess();
    QVERIFY(staysEmpty());
    QVERIFY(Show(QStringLiteral("/messenger/?size=small&todo_visible=1")));
    QCOMPARE(PageProcesses().size(), 1);
}

int main(int argc, char **argv)
{
    PrepareWebEngineProcess();
    QApplication app(argc, argv);
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return 77; // the page is embedded from a process of its own on X11 only
    TestPageProcess test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_pageprocess.moc"
