#include "account/dlglock.h"
#include "mainwindow/faketimerdriver.h"
#include "orvokit/httpcontext.h"
#include "orvokit/webbrowser.h"
#include "paneshost.h"
#include "service/hostroles.h"
#include "service/servicesession.h"
#include "skin/orvobutton.h"
#include "support/desktopstubs.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

namespace {

struct Fixture
{
    // The lambda captures `remembered` by value because the pane may call it after the
    // constructor's argument is gone.
    explicit Fixture(const QString &remembered)
        : session(http, hosts, browser)
        , pane(session, host, timers, [remembered]() { return remembered; })
    {
        // The pane has to start visible for the later isVisible check to show that an unlock hides
        // it.
        pane.show();
    }

    void Type(const QString &text)
    {
        // Found by object name: if the pane renames the box, findChild gives null and the next
        // line crashes instead of failing the test.
        auto *box = pane.findChild<QLineEdit *>(QStringLiteral("PasswordBox"));
        box->setText(text);
    }
    void ClickUnlock()
    {
        QTest::mouseClick(pane.findChild<COrvoButton *>(QStringLiteral("Unlock")), Qt::LeftButton);
    }
    QString Typed() const { return pane.findChild<QLineEdit *>(QStringLiteral("PasswordBox"))->text(); }

    // Members are built in this order and destroyed in reverse. The session takes http, hosts and
    // browser, and the pane takes the session, host and timers, so the pane must stay last.
    HttpContext http;
    HostRoles hosts;
    NoBrowser browser;
    ServiceSession session;
    RecordingLoginHost host;
    FakeTimerDriver timers;
    CDlgLock pane;
};

} // namespace

class TestDlgLock : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void unlocksOnlyWithTheExactPassword_data();
    void unlocksOnlyWithTheExactPassword();
    void wrongPasswordBlinksThreeTimes();
    void unlockDuringBlinkRestartsIt();
    void linksOpenTheirPages();
};

// The wrong rows show that there is no case folding, prefix match or trimming. The last row shows
// that an empty remembered password is matched by an empty entry.
void TestDlgLock::unlocksOnlyWithTheExactPassword_data()
{
    QTest::addColumn<QString>("remembered");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("unlocks");

    QTest::newRow("exact") << "Orvo1234"
                           << "Orvo1234" << true;
    QTest::newRow("letter case differs") << "Orvo1234"
                                         << "orvo1234" << false;
    QTest::newRow("empty typed") << "Orvo1234"
                                 << "" << false;
    QTest::newRow("prefix only") << "Orvo1234"
                                 << "Orvo" << false;
    QTest::newRow("trailing blank") << "Orvo1234"
                                    << "Orvo1234 " << false;
    QTest::newRow("empty remembered, empty typed") << ""
                                                   << "" << true;
}

void TestDlgLock::unlocksOnlyWithTheExactPassword()
{
    QFETCH(QString, remembered);
    QFETCH(QString, typed);
    QFETCH(bool, unlocks);

    Fixture f(remembered);
    f.Type(typed);
    f.ClickUnlock();

    // A wrong password must leave no call at all on the host, not even a failed result.
    QCOMPARE(f.host.calls, unlocks ? QStringList{"unlock"} : QStringList{});
    QVERIFY(f.Typed().isEmpty()); // emptied either way
    QCOMPARE(f.pane.isVisible(), !unlocks);
    QCOMPARE(f.pane.StateText(), unlocks ? CDlgLock::LockedText() : CDlgLock::WrongPasswordText());
    QCOMPARE(f.timers.IsActive(CDlgLock::kBlinkTimer), !unlocks);
}

void TestDlgLock::wrongPasswordBlinksThreeTimes()
{
    Fixture f(QStringLiteral("pw"));
    f.Type(QStringLiteral("nope"));
    f.ClickUnlock();
    QCOMPARE(f.timers.Period(CDlgLock::kBlinkTimer), 500);

    const QString wrong = CDlgLock::WrongPasswordText();
    // The click already shows the wrong-password text, so the first tick blanks it. Three pairs of
    // blank and text take six ticks, and the seventh brings back the locked text.
    const QStringList expected{"", wrong, "", wrong, "", wrong, CDlgLock::LockedText()};
    QStringList seen;
    for (int tick = 0; tick < 7; ++tick) {
        QVERIFY(f.timers.Fire(CDlgLock::kBlinkTimer));
        seen << f.pane.StateText();
    }
    QCOMPARE(seen, expected);
    QVERIFY(!f.timers.IsActive(CDlgLock::kBlinkTimer)); // the seventh tick, 3.5 s in, ends it
}

void TestDlgLock::unlockDuringBlinkRestartsIt()
{
    Fixture f(QStringLiteral("pw"));
    f.Type(QStringLiteral("a"));
    f.ClickUnlock();
    for (int tick = 0; tick < 4; ++tick)
        f.timers.Fire(CDlgLock::kBlinkTimer);

    f.Type(QStringLiteral("b"));
    f.ClickUnlock();
    QCOMPARE(f.pane.StateText(), CDlgLock::WrongPasswordText());
    // From the beginning again: seven more ticks, not three.
    for (int tick = 0; tick < 6; ++tick) {
        QVERIFY(f.timers.Fire(CDlgLock::kBlinkTimer));
        // A tick count carried over from the first attempt would stop the timer on the third pass.
        QVERIFY(f.timers.IsActive(CDlgLock::kBlinkTimer));
    }
    QVERIFY(f.timers.Fire(CDlgLock::kBlinkTimer));
    QCOMPARE(f.pane.StateText(), CDlgLock::LockedText());
    QVERIFY(!f.timers.IsActive(CDlgLock::kBlinkTimer));

    // The right password still unlocks after any number of wrong ones.
    f.Type(QStringLiteral("pw"));
    f.ClickUnlock();
    // The wrong attempts recorded nothing, so the single entry comes from this last click.
    QCOMPARE(f.host.calls, QStringList{"unlock"});
}

void TestDlgLock::linksOpenTheirPages()
{
    Fixture f(QStringLiteral("pw"));
    // The hosts file read again after the pane was made: the links follow it.
    f.hosts.SetBase(HostRole::JoinHost, QUrl(QStringLiteral("http://join.moved.test:8081")));
    f.hosts.SetBase(HostRole::AccountHost, QUrl(QStringLiteral("http://account.moved.test:8082")));
    QTest::mouseClick(f.pane.findChild<COrvoButton *>(QStringLiteral("SignUpLink")), Qt::LeftButton);
    QTest::mouseClick(f.pane.findChild<COrvoButton *>(QStringLiteral("FindIdLink")), Qt::LeftButton);
    QCOMPARE(f.host.calls,
             (QStringList{"open:" + f.hosts.Url(HostRole::JoinHost, "/joininorvo/intro.join", "https"),
                          "open:" + f.hosts.Url(HostRole::AccountHost, "/findid/html/index.html", "https")}));
    QVERIFY(f.host.calls.first().contains(QLatin1String("join.moved.test")));
}

QTEST_MAIN(TestDlgLock)
#include "tst_dlglock.moc"
