/*
 * Tests CWebBrowser without starting a real browser: a subclass overrides the last step,
 * OpenInBrowser, and records what arrives there. LaunchBrowser passes on an address, while
 * LaunchBrowserPost writes a temporary page that submits a form and opens that page instead. The
 * tests cover which addresses get through, how form fields are escaped, and how long the page file
 * exists.
 */
#include "orvokit/webbrowser.h"

#include <QFile>
#include <QTest>
#include <QUrl>

namespace {

// Records what would have been handed to the system browser, and what the page said at that moment.
class RecordingBrowser : public CWebBrowser
{
public:
    QStringList opened;
    QByteArray page;
    QFileDevice::Permissions permissions;
    bool succeed = true;

protected:
    // The page has to be read here, during the call, because after a failed open the file is
    // already gone when LaunchBrowserPost returns.
    bool OpenInBrowser(const QString &url) override
    {
        opened << url;
        const QUrl address(url);
        if (address.isLocalFile()) {
            QFile file(address.toLocalFile());
            if (file.open(QIODevice::ReadOnly))
                page = file.readAll();
            permissions = file.permissions();
        }
        return succeed;
    }
};

} // namespace

class TestWebBrowser : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void launchOpensOnlyWebAddresses_data();
    void launchOpensOnlyWebAddresses();
    void postPageCarriesTheFormEscaped();
    void postPageIsPrivateAndRemoved();
};

void TestWebBrowser::launchOpensOnlyWebAddresses_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("opened");
    QTest::newRow("http") << "http://127.0.0.1:18080/mail/list" << true;
    QTest::newRow("https") << "https://help.example/faq?x=1" << true;
    QTest::newRow("local file") << "file:///etc/passwd" << false;
    // Text without a scheme is refused, so it cannot reach a browser command line as an option.
    QTest::newRow("option-like text") << "--help" << false;
    QTest::newRow("script") << "javascript:alert(1)" << false;
    QTest::newRow("empty") << "" << false;
}

void TestWebBrowser::launchOpensOnlyWebAddresses()
{
    QFETCH(QString, url);
    QFETCH(bool, opened);
    RecordingBrowser browser;
    QCOMPARE(browser.LaunchBrowser(url), opened);
    // Counts the hand-overs as well as the result: a refused address must not reach OpenInBrowser
    // at all.
    QCOMPARE(browser.opened.size(), opened ? 1 : 0);
}

void TestWebBrowser::postPageCarriesTheFormEscaped()
{
    // Fields are split at & and = before percent-decoding, then escaped for HTML. The %26 inside
    // url thus stays part of its value, becoming & and finally &amp; in the page.
    const QByteArray page = CWebBrowser::MakePostPage(
        QStringLiteral("http://127.0.0.1:18080/Mail-bin/uin_open2.cgi"),
        "url=http%3A%2F%2Fh%2Fa%3Fb%3D1%26c%3D%22%3E%3Cscript%3E&QL_CU=u%2B1&PROF=%ED%95%9C");
    QVERIFY(page.contains("action=\"http://127.0.0.1:18080/Mail-bin/uin_open2.cgi\""));
    QVERIFY(page.contains("method=\"post\""));
    QVERIFY(page.contains("document.forms[0].submit()"));
    QVERIFY(page.contains(
        "<input type=\"hidden\" name=\"url\" value=\"http://h/a?b=1&amp;c=&quot;&gt;&lt;script&gt;\">"));
    QVERIFY(page.contains("<input type=\"hidden\" name=\"QL_CU\" value=\"u+1\">"));
    QVERIFY(page.contains("<input type=\"hidden\" name=\"PROF\" value=\"\xED\x95\x9C\">"));
    // Holds for the whole page, so its own submit call cannot sit in a bare script tag either.
    QVERIFY(!page.contains("<script>"));
}

void TestWebBrowser::postPageIsPrivateAndRemoved()
{
    // Declared outside the block so the file can be looked up after the browser object is
    // destroyed.
    QString path;
    {
        RecordingBrowser browser;
        QVERIFY(!browser.LaunchBrowserPost(QStringLiteral("file:///tmp/x"), "a=1")); // not a web address
        QVERIFY(browser.opened.isEmpty());
        QVERIFY(browser.LaunchBrowserPost(QStringLiteral("http://127.0.0.1:18080/Mail-bin/uin_open2.cgi"),
                                          "QL_CU=u1"));
        QCOMPARE(browser.opened.size(), 1);
        path = QUrl(browser.opened.first()).toLocalFile();
        QVERIFY(browser.page.contains("value=\"u1\""));
        // Masks out the owner's bits; what remains must be empty, so no other account can read or
        // change the form data.
        QCOMPARE(browser.permissions & (QFileDevice::ReadGroup | QFileDevice::ReadOther |
                                        QFileDevice::WriteGroup | QFileDevice::WriteOther),
                 QFileDevice::Permissions());
        // The file outlives the call, since a real browser loads it some time later; it goes away
        // with the browser object.
        QVERIFY(QFile::exists(path));
    }
    QVERIFY2(!QFile::exists(path), "the sign-in page outlived its browser object");

    RecordingBrowser failing;
    failing.succeed = false;
    QVERIFY(!failing.LaunchBrowserPost(QStringLiteral("http://127.0.0.1/"), "a=1"));
    // When opening fails, the page is removed at once, while the browser object still exists.
    QVERIFY(!QFile::exists(QUrl(failing.opened.first()).toLocalFile()));
}

QTEST_GUILESS_MAIN(TestWebBrowser)
#include "tst_webbrowser.moc"
