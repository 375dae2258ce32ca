/*
 * These tests drive the login, lock and failure panes of one CDlgBG against a real service process
 * on the local machine. The process is started once for the whole run, and init() clears its
 * faults and recorded requests before each test. A test then builds a World, which joins session,
 * settings, saved accounts and notification connection to the panes through the two callbacks of a
 * recording host. A click on the sign-in button runs the sign-in to its end, so the tests compare
 * the recorded calls at once, then look at the panes, the stored settings and what the service
 * received.
 */
#include "account/dlgbg.h"
#include "account/dlglock.h"
#include "account/errordlg.h"
#include "account/logindlg.h"
#include "account/savedaccounts.h"
#include "notify/net/deskns.h"
#include "notify/net/desknshost.h"
#include "orvokit/httpcontext.h"
#include "orvokit/platform/autostart.h"
#include "orvokit/qttimerdriver.h"
#include "orvokit/webbrowser.h"
#include "paneshost.h"
#include "service/alarmrequests.h"
#include "service/hostroles.h"
#include "service/servicesession.h"
#include "service/settingsstore.h"
#include "skin/orvobutton.h"
#include "skin/orvostatic.h"
#include "support/desktopstubs.h"
#include "support/localserviceprocess.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// Its empty overrides let a real CDeskNS connect and announce the user while its events go
// nowhere. The tests judge the connection by the lines the service received.
class QuietDeskNSHost : public DeskNSHost
{
public:
    void SetMailServer(const QString &) override {}
    void NotifyMessengerUse(bool) override {}
    void StartCounterTimer(int) override {}
    void StopCounterTimer() override {}
    void OnNewMail(const QString &, const QString &, const QString &, const QString &) override {}
};

// Not an owner: it points into m_service, is set only after Start() succeeded and is cleared
// before the process goes. World's constructor uses it unchecked, so no World may exist outside
// that span.
LocalServiceProcess *g_service = nullptr;

// The sign-in world of the main window, against the local service: session, settings, saved accounts, the
// notification connection the directory lookup starts, and the background pane.
struct World
{
    // Pass false when a test must write settings before the panes first read them, and call
    // MakePanes() afterwards. The saved-account clock is fixed, so the time stored with a password
    // is the same in every run.
    explicit World(bool makePanes = true)
        : session(http, hosts, browser)
        , store(SettingsKey{QString(), QString(), dir.filePath(QStringLiteral("calendar.ini"))}, autoStart)
        , accounts(store, []() { return qint64(1700000000); })
        , requests(session)
        , deskNS(nsHost, nsTimers)
    {
        hosts.Load(g_service->HostsFile());
        // Must follow Load(), because the options are taken from the hosts just loaded.
        http.SetOptions(hosts.Options());
        // Stands in for the main window's directory step after an accepted password. Returning
        // false turns the whole sign-in into a failure, as the "directory reply empty" row shows.
        host.lookup = [this](const QString &id) {
            NotificationServer server;
            if (!requests.LookupNotificationServer(id, server))
                return false;
            // The token goes in before Connect(), so that the announcement on the new connection
            // can carry the session's cookies.
            deskNS.SetToken(session.CookieString());
            deskNS.Connect(server.address, server.port, NotificationServer::kConnectTimeout);
            // True says only that the directory gave an address. The notification server may
            // answer later, which is why signIn() waits for its lines.
            return true;
        };
        host.onResult = [this](bool ok, bool automatic) {
            session.SetSignedIn(ok);
            // An automatic failure stays silent, so ok=false with automatic=true records the
            // result but leaves the panes alone. The test of bg covers a World whose panes are not
            // made yet.
            if (!ok && !automatic && bg)
                bg->ShowOnlyFailurePane();
        };
        if (makePanes)
            MakePanes();
    }

    // A second call imitates a program restart: the panes are built anew while session, settings
    // and saved accounts stay, so the new panes show what was stored. Widget pointers taken from
    // the old panes are invalid afterwards.
    void MakePanes()
    {
        bg = std::make_unique<CDlgBG>(session, store, accounts, host);
        QVERIFY(bg->CreateLoginPane());
        QVERIFY(bg->CreateLockPane());
        bg->show();
    }

    // This and the finders below look the widget up at each call, so they stay right after
    // MakePanes() has replaced the panes.
    CLoginDlg *Login() const { return bg->LoginPane(); }
    QComboBox *IdBox() const { return Login()->findChild<QComboBox *>(QStringLiteral("IdBox")); }
    QLineEdit *PasswordBox() const { return Login()->findChild<QLineEdit *>(QStringLiteral("PasswordBox")); }
    QCheckBox *Check(const char *name) const { return Login()->findChild<QCheckBox *>(QLatin1String(name)); }

    void SignIn(const QString &id, const QString &password)
    {
        // The id goes in before the password, because a change of id can empty the password box,
        // as savedAccountRoundTrip() checks.
        IdBox()->setEditText(id);
        PasswordBox()->setText(password);
        QTest::mouseClick(Login()->findChild<COrvoButton *>(QStringLiteral("SignIn")), Qt::LeftButton);
    }

    // Members are built in the order declared here. The folder comes before the store whose file
    // lies in it, and hosts, http and browser come before the session that takes them.
    QTemporaryDir dir;
    HostRoles hosts;
    HttpContext http;
    NoBrowser browser;
    ServiceSession session;
    NoAutoStart autoStart;
    SettingsStore store;
    SavedAccounts accounts;
    AlarmRequests requests;
    QuietDeskNSHost nsHost;
    QtTimerDriver nsTimers;
    CDeskNS deskNS;
    RecordingLoginHost host;
    // Declared last so that it is destroyed first, while the session, store, accounts and host
    // handed to the panes still exist.
    std::unique_ptr<CDlgBG> bg;
};

} // namespace

class TestLoginPane : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void signIn_data();
    void signIn();
    void failurePaneLeadsBackToLogin();
    void failureSaysWhetherTheServiceAnswered();
    void savedAccountRoundTrip();
    void withoutSavePasswordOnlyTheIdShows();
    void lockPaneTakesTheSignedInPassword();
    void emptyBoxesDoNothing();
    void secureSettingHoldsWithoutSavedAccount();
    void hiddenPanesKeepNoFocus();

private:
    // Shared by all tests, since only init() separates them: whatever one test leaves armed or
    // recorded in the process is cleared there.
    std::unique_ptr<LocalServiceProcess> m_service;
};

void TestLoginPane::initTestCase()
{
    m_service = std::make_unique<LocalServiceProcess>();
    // When the start fails, QVERIFY2 returns here and Qt Test runs none of the tests, so g_service
    // is never used while null.
    QVERIFY2(m_service->Start(), qPrintable(m_service->ErrorString()));
    g_service = m_service.get();
}

void TestLoginPane::cleanupTestCase()
{
    g_service = nullptr;
    m_service.reset();
}

void TestLoginPane::init()
{
    // A fault that a failed test armed but never used up would otherwise hit the next test's
    // request.
    QVERIFY(m_service->ClearFaults());
    QVERIFY(m_service->ClearReceived());
}

void TestLoginPane::signIn_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("secure");
    QTest::addColumn<QString>("failPath");
    QTest::addColumn<QStringList>("calls");
    // The expected LastError(), where -1 means that the row does not check it.
    QTest::addColumn<int>("error");

    const QString demo = LocalServiceProcess::DemoAccount();
    const QString pw = LocalServiceProcess::DemoPassword();
    // The order matters: the directory lookup comes before the result is reported.
    const QStringList ok{"lookup:" + demo, "result:ok:manual"};
    QTest::newRow("demo account") << demo << pw << false << QString() << ok << 0;
    // The lookup is expected with the id as DemoAccount() spells it, so the typed capitals must be
    // gone by then.
    QTest::newRow("id typed in upper case") << demo.toUpper() << pw << false << QString() << ok << 0;
    QTest::newRow("secure sign-in") << demo << pw << true << QString() << ok << 0;
    // No lookup is expected, because a refused password ends the sign-in before the directory is
    // asked.
    QTest::newRow("wrong password") << demo << pw + "x" << false << QString()
                                    << QStringList{"result:failed:manual"} << -1;
    QTest::newRow("password differing in case")
        << demo << pw.toUpper() << false << QString() << QStringList{"result:failed:manual"} << -1;
    // Here the password is accepted and the lookup does start, but its empty reply still makes the
    // sign-in fail.
    QTest::newRow("directory reply empty")
        << demo << pw << false << "/dxm/sb_updatev2.xml"
        << QStringList{"lookup:" + demo, "result:failed:manual"} << int(ServiceSession::kErrorRequest);
}

void TestLoginPane::signIn()
{
    QFETCH(QString, id);
    QFETCH(QString, password);
    QFETCH(bool, secure);
    QFETCH(QString, failPath);
    QFETCH(QStringList, calls);
    QFETCH(int, error);

    // Armed before the sign-in, since the fault applies to the next request for that path.
    if (!failPath.isEmpty())
        QVERIFY(m_service->FailNext(failPath, LocalServiceProcess::Fault::EmptyReply));
    World w;
    w.Check("Secure")->setChecked(secure);
    w.SignIn(id, password);

    QCOMPARE(w.host.calls, calls);
    const bool ok = calls.contains("result:ok:manual");
    if (error >= 0)
        QCOMPARE(w.session.LastError(), error);
    if (ok) {
        // The choice of secure sign-in is stored after a success even though SavePassword was not
        // ticked.
        QCOMPARE(w.store.ReadNumber(SettingIndex::IsSecure), secure ? 1 : 0);
        // The window keeps the password exactly as typed, and the lock pane later compares against
        // it.
        QCOMPARE(w.bg->LastPassword(), password);
        // The notification server hears the user announced with the session's cookies.
        QTRY_VERIFY(!m_service->NotifyLines().isEmpty());
        QVERIFY(m_service->NotifyLines().constFirst().startsWith("ENT 0 "));
        const auto logins = m_service->ReceivedRequests();
        QVERIFY(!logins.isEmpty());
        // init() emptied the list, so its first request belongs to this sign-in. Only the presence
        // of an id is checked, not its value.
        QCOMPARE(logins.constFirst().Form().queryItemValue(QStringLiteral("id")).isEmpty(), false);
    } else {
        // A failed attempt must not leave a password behind that could open the lock pane.
        QVERIFY(w.bg->LastPassword().isEmpty());
        QVERIFY(w.bg->FailurePane() && w.bg->FailurePane()->isVisible());
        QVERIFY(!w.Login()->isVisible());
    }
}

void TestLoginPane::failurePaneLeadsBackToLogin()
{
    World w;
    w.SignIn(QStringLiteral("demo"), QStringLiteral("wrong"));
    CErrorDlg *failure = w.bg->FailurePane();
    QVERIFY(failure && failure->isVisible());
    QTest::mouseClick(failure->findChild<COrvoButton *>(QStringLiteral("Confirm")), Qt::LeftButton);
    QVERIFY(!failure->isVisible());
    QVERIFY(w.Login()->isVisible());
    QVERIFY(!w.bg->LockPane()->isVisible());

    // An automatic attempt that fails shows nothing.
    w.host.calls.clear();
    w.Login()->findChild<QLineEdit *>(QStringLiteral("PasswordBox"))->setText(QStringLiteral("wrong"));
    // Passing true marks the attempt as automatic, as if the program had started it. World's
    // onResult then skips ShowOnlyFailurePane(), and the pane closed above must stay hidden.
    w.Login()->DoLogin(true);
    QCOMPARE(w.host.calls, QStringList{"result:failed:auto"});
    QVERIFY(!failure->isVisible());
}

void TestLoginPane::failureSaysWhetherTheServiceAnswered()
{
    World w;
    // Both texts are read from the pane at each call, so the second round sees the wording of the
    // second failure.
    const auto title = [&w] {
        return w.bg->FailurePane()->findChild<COrvoStatic *>(QStringLiteral("Title"))->text();
    };
    const auto message = [&w] {
        return w.bg->FailurePane()->findChild<COrvoStatic *>(QStringLiteral("Message"))->text();
    };
    w.SignIn(QStringLiteral("demo"), QStringLiteral("wrong"));
    QCOMPARE(title(), QStringLiteral("로그인 실패"));
    QVERIFY(message().contains(QStringLiteral("비밀번호를 다시")));
    QTest::mouseClick(w.bg->FailurePane()->findChild<COrvoButton *>(QStringLiteral("Confirm")),
                      Qt::LeftButton);

    // Nothing listens at the login host: asking for the password again would not help.
    QTcpServer probe;
    // The system picks a free port, and closing the server at once leaves a port number where
    // connections are refused.
    QVERIFY(probe.listen(QHostAddress::LocalHost));
    const quint16 closed = probe.serverPort();
    probe.close();
    w.hosts.SetBase(HostRole::LoginHost, QUrl(QStringLiteral("http://127.0.0.1:%1").arg(closed)));
    // Both login roles are moved, so the attempt fails whichever of them the Secure box selects.
    w.hosts.SetBase(HostRole::SecureLoginHost, QUrl(QStringLiteral("https://127.0.0.1:%1").arg(closed)));
    // The password is right this time, so only the missing connection can explain the failure.
    w.SignIn(QStringLiteral("demo"), LocalServiceProcess::DemoPassword());
    QVERIFY(w.bg->FailurePane()->isVisible());
    QCOMPARE(title(), QStringLiteral("연결 실패"));
    QVERIFY(message().contains(QStringLiteral("연결할 수 없습니다")));
    // Saves a picture of the pane for a person to look at; it has no part in the test's outcome.
    if (!qEnvironmentVariableIsEmpty("ORVO_TEST_PNG"))
        w.bg->FailurePane()->grab().save(qEnvironmentVariable("ORVO_TEST_PNG"));
}

void TestLoginPane::savedAccountRoundTrip()
{
    World w;
    w.Check("SavePassword")->setChecked(true);
    w.Check("AutoLogin")->setChecked(true);
    w.SignIn(QStringLiteral("Demo"), LocalServiceProcess::DemoPassword());
    // Entry 0 is the lookup and entry 1 the result. value() gives an empty string when the list is
    // shorter, so a missing result fails the comparison instead of asserting.
    QCOMPARE(w.host.calls.value(1), QStringLiteral("result:ok:manual"));
    QCOMPARE(w.store.ReadNumber(SettingIndex::SavePW), 1);
    QCOMPARE(w.store.ReadNumber(SettingIndex::AutoLogin), 1);
    // "Demo" was typed, but the id is stored in lower case, both as the last id and as the first
    // recent one.
    QCOMPARE(w.store.ReadValue(QStringLiteral("UserID")), QStringLiteral("demo"));
    QCOMPARE(w.store.ReadValue(QStringLiteral("UserID_1")), QStringLiteral("demo"));
    // World gives SavedAccounts no secret store, so the password lands in the settings file in
    // protected form.
    QVERIFY(!w.store.ReadValue(QStringLiteral("UserPW")).isEmpty());
    QVERIFY(!w.store.ReadValue(QStringLiteral("UserPW")).contains(LocalServiceProcess::DemoPassword()));

    // The next start shows the account ready to sign in.
    w.MakePanes();
    QCOMPARE(w.IdBox()->currentText(), QStringLiteral("demo"));
    QCOMPARE(w.PasswordBox()->text(), LocalServiceProcess::DemoPassword());
    QVERIFY(w.Check("SavePassword")->isChecked());
    QVERIFY(w.Check("AutoLogin")->isChecked());
    QCOMPARE(w.IdBox()->count(), 1);

    // Choosing another id empties the password; the user's own typing does too.
    QTest::keyClick(w.IdBox()->lineEdit(), Qt::Key_X);
    QVERIFY(w.PasswordBox()->text().isEmpty());
}

void TestLoginPane::withoutSavePasswordOnlyTheIdShows()
{
    World w;
    w.Check("SavePassword")->setChecked(true);
    w.SignIn(QStringLiteral("demo"), LocalServiceProcess::DemoPassword());
    w.MakePanes();
    w.Check("SavePassword")->setChecked(false);
    // The second sign-in, with the box cleared, must turn the two settings off without removing
    // the password stored by the first.
    w.SignIn(QStringLiteral("demo"), LocalServiceProcess::DemoPassword());
    QCOMPARE(w.store.ReadNumber(SettingIndex::SavePW), 0);
    QCOMPARE(w.store.ReadNumber(SettingIndex::AutoLogin), 0);
    QVERIFY(w.IdBox()->currentText().isEmpty()); // both boxes emptied after the sign-in
    QVERIFY(w.PasswordBox()->text().isEmpty());
    QVERIFY(!w.store.ReadValue(QStringLiteral("UserPW")).isEmpty()); // stays stored

    w.MakePanes();
    // The id comes back because a stored password still exists, while SavePW 0 keeps that password
    // out of its box.
    QCOMPARE(w.IdBox()->currentText(), QStringLiteral("demo"));
    QVERIFY(w.PasswordBox()->text().isEmpty());
    QVERIFY(!w.Check("SavePassword")->isChecked());
    QVERIFY(!w.Check("AutoLogin")->isChecked());
    QCOMPARE(w.IdBox()->count(), 1);
}

void TestLoginPane::lockPaneTakesTheSignedInPassword()
{
    World w;
    w.SignIn(QStringLiteral("demo"), LocalServiceProcess::DemoPassword());
    w.bg->ShowOnlyLockPane();
    CDlgLock *lock = w.bg->LockPane();
    QVERIFY(lock->isVisible());
    QVERIFY(!w.Login()->isVisible());
    auto *box = lock->findChild<QLineEdit *>(QStringLiteral("PasswordBox"));
    // The same letters in another case must be refused, so the comparison is exact. The first
    // OnUnlock() leaves no "unlock" call, the second one does.
    box->setText(LocalServiceProcess::DemoPassword().toUpper());
    lock->OnUnlock();
    QVERIFY(!w.host.calls.contains("unlock"));
    box->setText(LocalServiceProcess::DemoPassword());
    lock->OnUnlock();
    QVERIFY(w.host.calls.contains("unlock"));
}

void TestLoginPane::emptyBoxesDoNothing()
{
    World w;
    w.SignIn(QStringLiteral("demo"), QString());
    w.SignIn(QString(), QStringLiteral("pw"));
    QVERIFY(w.host.calls.isEmpty());
    // Half-filled boxes must stop the sign-in before anything is sent, not merely hide its result.
    QVERIFY(m_service->ReceivedRequests().isEmpty());
}

void TestLoginPane::secureSettingHoldsWithoutSavedAccount()
{
    // A fresh machine with secure sign-in chosen: the first sign-in goes over HTTPS and the choice stays.
    World w(false);
    // Written before MakePanes(), because the panes take the box's state from the settings when
    // they are made.
    w.store.WriteNumber(SettingIndex::IsSecure, 1);
    w.MakePanes();
    QVERIFY(w.Check("Secure")->isChecked());
    w.SignIn(QStringLiteral("demo"), LocalServiceProcess::DemoPassword());
    QCOMPARE(w.host.calls.value(1), QStringLiteral("result:ok:manual"));
    QCOMPARE(w.store.ReadNumber(SettingIndex::IsSecure), 1);

    const auto requests = m_service->ReceivedRequests();
    QVERIFY(!requests.isEmpty());
    const QByteArray host = requests.constFirst().Header("Host");
    const QByteArray httpsPort = QByteArray(":") + QByteArray::number(m_service->HttpsPort());
    // The Host header tells which port was reached. The colon is part of the comparison so that,
    // for example, :8443 does not match a port 18443.
    QVERIFY2(host.endsWith(httpsPort), host.constData());
}

void TestLoginPane::hiddenPanesKeepNoFocus()
{
    // A focused line edit blinks its cursor twice a second; once the panes are hidden after sign-in none
    // of them may keep the focus.
    World w;
    w.bg->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w.bg.get()));
    w.IdBox()->setFocus();
    // Proves that the focus really was inside the panes; without this the checks after hiding
    // could pass for nothing.
    QVERIFY(w.bg->isAncestorOf(QApplication::focusWidget()));
    w.bg->HideAllPanes();
    // A window remembers its focus child even while inactive, so this is checked apart from the
    // application-wide focus below.
    QVERIFY(!w.bg->focusWidget());
    QVERIFY(!QApplication::focusWidget() || !w.bg->isAncestorOf(QApplication::focusWidget()));
}

QTEST_MAIN(TestLoginPane)
#include "tst_loginpane.moc"
