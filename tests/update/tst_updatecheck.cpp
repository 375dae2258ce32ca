/*
 * Runs CUpdateCheck against updater.xml files in a temporary folder and a version document served
 * on loopback. The dialog is replaced by a callback that records each message and gives a preset
 * answer. A test writes the XML files, sets the published body where it needs one, calls
 * CheckForUpdate() and compares the result: 2 for an accepted update, 1 for an equal version or a
 * declined update, 0 when only the user's copy exists, -1 after an error message. LaunchUpdater()
 * is tried only after a result of 2, with a launcher that starts no process.
 */
#include "orvokit/httpcontext.h"
#include "update/updatecheck.h"

#include <httplib.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <thread>

using namespace Qt::StringLiterals;

namespace {

// Serves the published version document on loopback from a thread of its own, because the check's request
// blocks the test's thread.
class VersionServer
{
public:
    VersionServer()
    {
        m_server.Get("/version.xml", [this](const httplib::Request &, httplib::Response &res) {
            res.set_content(m_body, "text/xml; charset=utf-8");
        });
        // Bound before the thread starts, so Url() holds the real port as soon as the constructor
        // returns.
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        // stop() has no effect before the loop runs; without this wait an early destructor could
        // hang in join().
        while (!m_server.is_running())
            std::this_thread::yield();
    }
    ~VersionServer()
    {
        m_server.stop();
        m_thread.join();
    }
    // Call it only between checks: the server's thread reads m_body without a lock while it
    // answers a request.
    void SetBody(std::string body) { m_body = std::move(body); }
    QString Url() const { return Root() + u"/version.xml"_s; }
    QString Root() const { return u"http://127.0.0.1:%1"_s.arg(m_port); }

private:
    httplib::Server m_server;
    std::string m_body;
    int m_port = 0;
    std::thread m_thread;
};

// Creates missing parent folders and replaces an existing file. A failed QVERIFY marks the test as
// failed but returns only from this helper, so the calling test runs on. The file is closed on
// return, so the check reads the complete text.
void WriteFile(const QString &path, const QString &text)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text.toUtf8());
}

struct Message
{
    QString caption;
    QString text;
};

// Common tail of the messages 1000, 1002, 1003 and 1004; the tests put the number in front. 1001
// has a text of its own.
const QString kReinstall = u": 설치중에 파일이 손상되었습니다.\nOrvoplan를 재설치 해주시기 바랍니다."_s;

} // namespace

class TestUpdateCheck : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this before each test function and before each row of a data-driven one.
    void init();
    void compareWithPublished_data();
    void compareWithPublished();
    void brokenInstallation_data();
    void brokenInstallation();
    void onlyTheUserCopySkipsTheCheck();
    void versionPathIsTakenOnTheService();
    void updaterStaysInsideTheProgramFolder_data();
    void updaterStaysInsideTheProgramFolder();

private:
    // `answer` is returned for every message, error messages included. The dialog's third argument
    // is not recorded.
    CUpdateCheck MakeCheck(bool answer = true)
    {
        return CUpdateCheck(m_http, m_docs, m_programDir,
                            [this, answer](const QString &c, const QString &t, int) {
                                m_messages.push_back({c, t});
                                return answer;
                            });
    }
    // The values are inserted without XML escaping, so they must not contain "&" or "<".
    QString ProgramXml(const QString &version, const QString &url, const QString &updater = u"updater.sh"_s)
    {
        return u"<?xml version=\"1.0\"?><root><version>%1</version><versionurl>%2</versionurl>"
               u"<updater>%3</updater></root>"_s.arg(version, url, updater);
    }

    VersionServer m_server;
    HttpContext m_http;
    QTemporaryDir m_dir;
    QString m_docs;
    QString m_programDir;
    std::vector<Message> m_messages;
};

void TestUpdateCheck::init()
{
    m_messages.clear();
    m_docs = m_dir.filePath(u"docs/Orvo/updater.xml"_s);
    // The row "parent folder" gets "program-parent_folder", so scripts and links made for one row
    // stay out of the others. Tests without rows share one folder.
    m_programDir = m_dir.filePath(u"program-%1"_s.arg(QTest::currentDataTag()).replace(u' ', u'_'));
    QDir().mkpath(m_programDir);
    // All tests share m_docs, and a leftover copy would change the next result: the check reads
    // the user's copy as well as the program's.
    QFile::remove(m_docs);
    QFile::remove(QDir(m_programDir).filePath(u"updater.xml"_s));
}

void TestUpdateCheck::compareWithPublished_data()
{
    QTest::addColumn<QString>("installed");
    QTest::addColumn<std::string>("published");
    // `answer` is what the user replies to the question, and `message` is the expected caption; an
    // empty one means that no dialog may appear.
    QTest::addColumn<bool>("answer");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("message");

    // The comparison ignores case: "1.7.0b" and "1.7.0B" count as equal, so nothing is asked.
    QTest::newRow("same version, letters in another case")
        << u"1.7.0b"_s << std::string("<version current=\"1.7.0B\"/>") << true << 1 << QString();
    QTest::newRow("newer version, user agrees")
        << u"1.7.0"_s
        << std::string("<version current=\"1.8.0\"><update minVersion=\"1\" "
                       "maxVersion=\"2\" url=\"x\"/></version>")
        << true << 2 << u"Orvoplan 업데이트"_s;
    // Gives the same 1 as an equal version; only the recorded question tells the two apart.
    QTest::newRow("newer version, user declines")
        << u"1.7.0"_s << std::string("<version current=\"1.8.0\"/>") << false << 1 << u"Orvoplan 업데이트"_s;
    // The request itself succeeds here, yet a reply without the expected element is reported like
    // a lost connection, with message 1001.
    QTest::newRow("reply without version element")
        << u"1.7.0"_s << std::string("<other current=\"1.8.0\"/>") << true << -1 << u"에러"_s;
}

void TestUpdateCheck::compareWithPublished()
{
    QFETCH(QString, installed);
    QFETCH(std::string, published);
    QFETCH(bool, answer);
    QFETCH(int, result);
    QFETCH(QString, message);

    m_server.SetBody("<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + published);
    WriteFile(QDir(m_programDir).filePath(u"updater.xml"_s), ProgramXml(installed, m_server.Url()));
    CUpdateCheck check = MakeCheck(answer);
    QCOMPARE(check.CheckForUpdate(), result);
    // The installed version is available after every outcome, even when the check failed.
    QCOMPARE(check.Parameter(), installed);
    if (message.isEmpty()) {
        QVERIFY(m_messages.empty());
    } else {
        QCOMPARE(m_messages.size(), size_t(1));
        QCOMPARE(m_messages[0].caption, message);
        // A message with result 1 or 2 is the update question. For -1 it is the connection error,
        // compared by its beginning only, since brokenInstallation() checks the full text.
        if (result == 1 || result == 2)
            QCOMPARE(m_messages[0].text,
                     u"기능을 개선한 버전이 나왔습니다.\r\n확인 버튼을 누르고 업데이트해 주세요."_s);
        else
            QVERIFY(m_messages[0].text.startsWith(u"1001: 현재 인터넷 연결이 끊어져 있거나"_s));
    }
}

void TestUpdateCheck::brokenInstallation_data()
{
    QTest::addColumn<QString>("documentsXml"); // empty: no such file
    QTest::addColumn<QString>("programXml");
    QTest::addColumn<QString>("message");

    const QString url = u"http://127.0.0.1:1/version.xml"_s;
    // The user's copy goes first: its missing version ends the check with 1002 although the
    // program's copy has one.
    QTest::newRow("user copy lacks version")
        << u"<root><updater>u</updater></root>"_s << u"<root><version>1</version></root>"_s
        << u"1002"_s + kReinstall;
    QTest::newRow("program copy lacks version")
        << QString() << u"<root><updater>u</updater></root>"_s << u"1003"_s + kReinstall;
    QTest::newRow("no updater.xml anywhere") << QString() << QString() << u"1004"_s + kReinstall;
    // The version is known but there is no address to ask, which gives 1000 when the program's
    // copy exists. With the user's copy alone the check is skipped instead.
    QTest::newRow("program copy lacks versionurl")
        << QString() << u"<root><version>1</version></root>"_s << u"1000"_s + kReinstall;
    QTest::newRow("version address unreachable")
        << QString() << u"<root><version>1</version><versionurl>%1</versionurl></root>"_s.arg(url)
        << u"1001: 현재 인터넷 연결이 끊어져 있거나 지금 접속하신 곳에서\nOrvoplan가 차단되어 있습니다. "
           u"인터넷 연결을 다시 "
           u"하시거나\n담당 네트워크 운영자에게 문의해주시기 바랍니다."_s;
}

void TestUpdateCheck::brokenInstallation()
{
    QFETCH(QString, documentsXml);
    QFETCH(QString, programXml);
    QFETCH(QString, message);

    // An empty column leaves the file absent, as init() has removed both.
    if (!documentsXml.isEmpty())
        WriteFile(m_docs, documentsXml);
    if (!programXml.isEmpty())
        WriteFile(QDir(m_programDir).filePath(u"updater.xml"_s), programXml);
    CUpdateCheck check = MakeCheck();
    // The callback answers true here, but agreeing to an error message does not turn the failure
    // into an update.
    QCOMPARE(check.CheckForUpdate(), -1);
    QCOMPARE(m_messages.size(), size_t(1));
    QCOMPARE(m_messages[0].caption, u"에러"_s);
    QCOMPARE(m_messages[0].text, message);
}

void TestUpdateCheck::onlyTheUserCopySkipsTheCheck()
{
    WriteFile(m_docs, u"<root><version>1.7.0</version></root>"_s);
    CUpdateCheck check = MakeCheck();
    QCOMPARE(check.CheckForUpdate(), 0);
    QCOMPARE(check.Parameter(), u"1.7.0"_s);
    QVERIFY(m_messages.empty());
}

void TestUpdateCheck::versionPathIsTakenOnTheService()
{
    m_server.SetBody("<version current=\"1.7.0\"/>");
    WriteFile(QDir(m_programDir).filePath(u"updater.xml"_s), ProgramXml(u"1.7.0"_s, u"/version.xml"_s));
    // Built by hand because MakeCheck() does not pass the last argument, the root that completes a
    // versionurl holding only a path. Result 1 without a message shows that "/version.xml" was
    // fetched from m_server.
    CUpdateCheck check(
        m_http, m_docs, m_programDir,
        [this](const QString &c, const QString &t, int) {
            m_messages.push_back({c, t});
            return true;
        },
        m_server.Root());
    QCOMPARE(check.CheckForUpdate(), 1);
    QVERIFY(m_messages.empty());
}

void TestUpdateCheck::updaterStaysInsideTheProgramFolder_data()
{
    QTest::addColumn<QString>("updater");
    QTest::addColumn<bool>("started");
    QTest::newRow("plain name in the program folder") << u"updater.sh"_s << true;
    QTest::newRow("parent folder") << u"../updater.sh"_s << false;
    QTest::newRow("absolute path") << u"/bin/sh"_s << false;
    QTest::newRow("sub folder") << u"sub/updater.sh"_s << false;
    QTest::newRow("backslash path") << u"..\\updater.sh"_s << false;
    // The name looks as plain as the first row's, so only following the link reveals that its
    // target lies outside.
    QTest::newRow("link leading out") << u"outside.sh"_s << false;
    QTest::newRow("missing file") << u"absent.sh"_s << false;
}

void TestUpdateCheck::updaterStaysInsideTheProgramFolder()
{
    QFETCH(QString, updater);
    QFETCH(bool, started);

    // Real files are put at the parent and sub folder places too, so those rows are refused for
    // where they point and not because the file is absent.
    const QDir program(m_programDir);
    WriteFile(program.filePath(u"updater.sh"_s), u"#!/bin/sh\n"_s);
    QDir().mkpath(program.filePath(u"sub"_s));
    WriteFile(program.filePath(u"sub/updater.sh"_s), u"#!/bin/sh\n"_s);
    WriteFile(m_dir.filePath(u"updater.sh"_s), u"#!/bin/sh\n"_s);
    // The target is the script one level above the program folder, the same file that
    // "../updater.sh" names.
    QFile::link(m_dir.filePath(u"updater.sh"_s), program.filePath(u"outside.sh"_s));
    WriteFile(program.filePath(u"updater.xml"_s), ProgramXml(u"1.7.0"_s, m_server.Url(), updater));

    // A newer version and an agreeing user bring the check to 2, the state in which the updater
    // would be started.
    m_server.SetBody("<version current=\"1.8.0\"/>");
    CUpdateCheck check = MakeCheck();
    QCOMPARE(check.CheckForUpdate(), 2);
    QString launched;
    QStringList arguments;
    // The launcher only notes its arguments and reports success, so a false result comes from
    // LaunchUpdater() itself.
    const bool ok = check.LaunchUpdater([&](const QString &p, const QStringList &a) {
        launched = p;
        arguments = a;
        return true;
    });
    QCOMPARE(ok, started);
    if (started) {
        // The launcher gets the full path, not the bare name from the XML, and the installed
        // version as its single argument.
        QCOMPARE(launched, program.filePath(u"updater.sh"_s));
        QCOMPARE(arguments, QStringList{u"1.7.0"_s});
    } else {
        // Still empty, so the launcher was not called with any path.
        QVERIFY(launched.isEmpty());
    }
}

QTEST_GUILESS_MAIN(TestUpdateCheck)
#include "tst_updatecheck.moc"
