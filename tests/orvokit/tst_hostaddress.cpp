#include "orvokit/hostaddress.h"

#include <QTest>

class TestHostAddress : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void hostKind_data();
    void hostKind();
};

// Each row: a host as QUrl::host() gives it, whether it is an address and whether that is this machine.
void TestHostAddress::hostKind_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<bool>("address");
    QTest::addColumn<bool>("loopback");

    QTest::newRow("IPv4 loopback") << "127.0.0.1" << true << true;
    QTest::newRow("anywhere in 127/8") << "127.255.0.9" << true << true;
    QTest::newRow("IPv4 elsewhere") << "192.168.0.127" << true << false;
    QTest::newRow("IPv6 loopback") << "::1" << true << true;
    QTest::newRow("IPv4 loopback mapped to IPv6") << "::ffff:127.0.0.1" << true << true;
    QTest::newRow("IPv6 elsewhere") << "fe80::1" << true << false;
    QTest::newRow("name") << "calendar.orvo.example" << false << false;
    QTest::newRow("localhost is a name") << "localhost" << false << false;
    QTest::newRow("name of digits and dots") << "127.0.0.1.example" << false << false;
    QTest::newRow("part over 255") << "127.0.0.256" << false << false;
    QTest::newRow("three parts") << "127.0.1" << false << false;
    QTest::newRow("empty") << "" << false << false;
}

void TestHostAddress::hostKind()
{
    QFETCH(QString, host);
    QFETCH(bool, address);
    QFETCH(bool, loopback);
    QCOMPARE(IsAddressLiteral(host), address);
    QCOMPARE(IsLoopbackAddress(host), loopback);
}

QTEST_GUILESS_MAIN(TestHostAddress)
#include "tst_hostaddress.moc"
