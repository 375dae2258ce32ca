/*
 * Checks which server address each role gets: the built-in local defaults, the overrides read from
 * a hosts.conf, and the order in which that file is searched for. The file tests write their text
 * into a temporary directory, load it into a HostRoles and compare the roots, options and
 * remembered path. The last test joins a HostRoles with a fake network state to see when
 * ServiceConnection counts as connected. The tests share no objects, but locateOrder changes an
 * environment variable of the whole process and has to clear it again.
 */
#include "service/hostroles.h"
#include "service/serviceconnection.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestHostRoles : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void localServiceNeedsNoNetwork_data();
    void localServiceNeedsNoNetwork();
    void defaultsPointAtTheLocalService();
    void loadReadsRolesAndOptions();
    void malformedLinesAreSkippedWithWarnings();
    void saveThenLoadRoundTrip();
    void locateOrder();
    void reloadReadsTheSameFileAgain();
};

void TestHostRoles::defaultsPointAtTheLocalService()
{
    const HostRoles hosts;
    QCOMPARE(hosts.Root(HostRole::CalendarHost), QStringLiteral("http://127.0.0.1:18080"));
    QCOMPARE(hosts.Root(HostRole::SecureLoginHost), QStringLiteral("https://127.0.0.1:18443"));
    // The scheme passed in is combined with port 18080, not with the 18443 that SecureLoginHost
    // uses.
    QCOMPARE(hosts.Url(HostRole::JoinHost, QStringLiteral("/joininorvo/intro.join"), QStringLiteral("https")),
             QStringLiteral("https://127.0.0.1:18080/joininorvo/intro.join"));
}

void TestHostRoles::loadReadsRolesAndOptions()
{
    QTemporaryDir dir;
    QFile f(dir.filePath(QStringLiteral("hosts.conf")));
    QVERIFY(f.open(QIODevice::WriteOnly));
    // Three values change on the way in: Root drops the trailing slash of the address, ca.pem is
    // resolved against the folder of hosts.conf, and seconds become milliseconds, so 3 reads as
    // 3000.
    f.write("# comment\nCalendarHost = http://calendar.example:8081/\nCAFile = ca.pem\n"
            "ConnectTimeout = 3\nTotalTimeout = 7\nSystemCodePage = CP949\n");
    // Load opens the path by itself, so the buffered text has to be on disk before it runs.
    f.close();
    HostRoles hosts;
    QStringList warnings;
    QVERIFY(hosts.Load(f.fileName(), &warnings));
    QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(u'\n')));
    QCOMPARE(hosts.Root(HostRole::CalendarHost), QStringLiteral("http://calendar.example:8081"));
    QCOMPARE(hosts.Root(HostRole::MailHost), QStringLiteral("http://127.0.0.1:18080"));
    QCOMPARE(hosts.Options().caFile, dir.filePath(QStringLiteral("ca.pem")));
    QCOMPARE(hosts.Options().connectTimeoutMs, 3000);
    QCOMPARE(hosts.Options().totalTimeoutMs, 7000);
    QCOMPARE(hosts.Options().systemCodePage, QByteArray("CP949"));
}

void TestHostRoles::malformedLinesAreSkippedWithWarnings()
{
    QTemporaryDir dir;
    QFile f(dir.filePath(QStringLiteral("hosts.conf")));
    QVERIFY(f.open(QIODevice::WriteOnly));
    // Each line is wrong in its own way and costs one warning, five in all: a scheme that is not
    // http, a path after the host, no equals sign, an unknown key and a negative number.
    f.write("CalendarHost = ftp://x\nMailHost = http://mail.example/path\nno equals here\nBogus = 1\n"
            "ConnectTimeout = -4\n");
    f.close();
    HostRoles hosts;
    QStringList warnings;
    // Bad lines do not fail the load; a missing file does, as the last check shows.
    QVERIFY(hosts.Load(f.fileName(), &warnings));
    QCOMPARE(warnings.size(), 5);
    QCOMPARE(hosts.Root(HostRole::CalendarHost), HostRoles().Root(HostRole::CalendarHost));
    QCOMPARE(hosts.Root(HostRole::MailHost), HostRoles().Root(HostRole::MailHost));
    QCOMPARE(hosts.Options().connectTimeoutMs, 10000);
    QVERIFY(!hosts.Load(dir.filePath(QStringLiteral("missing.conf"))));
}

void TestHostRoles::saveThenLoadRoundTrip()
{
    QTemporaryDir dir;
    HostRoles hosts;
    hosts.SetBase(HostRole::PortalHost, QUrl(QStringLiteral("http://portal.example:9000")));
    // The path is absolute, so resolving it against the folder of hosts.conf on load leaves it as
    // it was.
    hosts.Options().caFile = dir.filePath(QStringLiteral("ca.pem"));
    const QString path = dir.filePath(QStringLiteral("hosts.conf"));
    QVERIFY(hosts.Save(path));
    HostRoles back;
    QVERIFY(back.Load(path));
    // The cast relies on the roles being numbered from 0 without gaps up to kHostRoleCount.
    for (int i = 0; i < kHostRoleCount; ++i)
        QCOMPARE(back.Root(HostRole(i)), hosts.Root(HostRole(i)));
    QCOMPARE(back.Options().caFile, hosts.Options().caFile);
}

void TestHostRoles::locateOrder()
{
    QTemporaryDir config, program;
    QVERIFY(QDir(config.path()).mkpath(QStringLiteral("Orvo")));
    const QString user = config.filePath(QStringLiteral("Orvo/hosts.conf"));
    const QString beside = program.filePath(QStringLiteral("hosts.conf"));
    // A value inherited from the calling shell would win over both folders and spoil the first
    // checks.
    qunsetenv("ORVOPLAN_HOSTS");
    QCOMPARE(HostRoles::Locate(config.path(), program.path()), QString());
    // Files appear from the lowest priority to the highest, and the earlier ones stay in place, so
    // each step proves that the new place wins over those before it.
    QVERIFY(HostRoles().Save(beside));
    QCOMPARE(HostRoles::Locate(config.path(), program.path()), beside);
    QVERIFY(HostRoles().Save(user));
    QCOMPARE(HostRoles::Locate(config.path(), program.path()), user);
    // The variable names the file that has just lost to the user's one, so only the variable can
    // explain this result.
    qputenv("ORVOPLAN_HOSTS", beside.toUtf8());
    QCOMPARE(HostRoles::Locate(config.path(), program.path()), beside);
    qunsetenv("ORVOPLAN_HOSTS");
}

// A service restarted on other ports rewrites the file at the same place: the next reload takes the new
// ports, roles the new file leaves out go back to the defaults, and a file that is gone changes nothing.
void TestHostRoles::reloadReadsTheSameFileAgain()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("hosts.conf"));
    HostRoles hosts;
    QVERIFY(!hosts.Reload()); // nothing loaded yet
    // Truncate keeps no tail of a longer earlier text, and the QFile closes as the lambda ends, so
    // the next read sees the whole text.
    auto write = [&](const QByteArray &text) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
    };
    write("CalendarHost = http://127.0.0.1:9000\nTrackHost = http://127.0.0.1:9001\nTotalTimeout = 5\n");
    QVERIFY(hosts.Load(path));
    QCOMPARE(hosts.File(), path);
    write("CalendarHost = http://127.0.0.1:9100\n");
    QVERIFY(hosts.Reload());
    QCOMPARE(hosts.Root(HostRole::CalendarHost), QStringLiteral("http://127.0.0.1:9100"));
    QCOMPARE(hosts.Root(HostRole::TrackHost), HostRoles().Root(HostRole::TrackHost));
    // Options go back to their defaults like roles do: the 5000 ms of the first text must not
    // survive.
    QCOMPARE(hosts.Options().totalTimeoutMs, HttpOptions().totalTimeoutMs);
    QVERIFY(QFile::remove(path));
    // A failed reload keeps the addresses and the remembered path, so a later one can still find
    // the file.
    QVERIFY(!hosts.Reload());
    QCOMPARE(hosts.Root(HostRole::CalendarHost), QStringLiteral("http://127.0.0.1:9100"));
    QCOMPARE(hosts.File(), path);
    // A file found elsewhere now (the first one a service wrote) is taken instead.
    const QString other = dir.filePath(QStringLiteral("other.conf"));
    HostRoles written;
    written.SetBase(HostRole::CalendarHost, QUrl(QStringLiteral("http://127.0.0.1:9200")));
    QVERIFY(written.Save(other));
    QVERIFY(hosts.Reload(other));
    QCOMPARE(hosts.Root(HostRole::CalendarHost), QStringLiteral("http://127.0.0.1:9200"));
    QCOMPARE(hosts.File(), other);
}

void TestHostRoles::localServiceNeedsNoNetwork_data()
{
    QTest::addColumn<QString>("calendarHost");
    QTest::addColumn<bool>("networkUp");
    // QTEST fetches the expected value by this column name.
    QTest::addColumn<bool>("connected");
    QTest::newRow("local service, offline") << QStringLiteral("http://127.0.0.1:18080") << false << true;
    QTest::newRow("localhost, offline") << QStringLiteral("http://localhost:18080") << false << true;
    QTest::newRow("IPv6 loopback, offline") << QStringLiteral("http://[::1]:18080") << false << true;
    QTest::newRow("remote service, offline")
        << QStringLiteral("http://calendar.example:80") << false << false;
    QTest::newRow("remote service, online") << QStringLiteral("http://calendar.example:80") << true << true;
}

// An offline machine running the local service must not wait for a network at start or before a poll.
void TestHostRoles::localServiceNeedsNoNetwork()
{
    QFETCH(QString, calendarHost);
    QFETCH(bool, networkUp);
    struct Network : ConnectionState
    {
        bool IsConnected() const override { return up; }
        bool up = false;
    } network;
    network.up = networkUp;
    HostRoles hosts; // every role at the local service
    // The other roles stay local, so the remote rows show that a remote calendar host alone is
    // enough to need the network.
    hosts.SetBase(HostRole::CalendarHost, QUrl(calendarHost));
    QTEST(ServiceConnection(network, hosts).IsConnected(), "connected");
}

QTEST_GUILESS_MAIN(TestHostRoles)
#include "tst_hostroles.moc"
