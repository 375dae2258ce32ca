/*
 * Checks how host text is sorted into IP addresses and names, and which addresses mean this
 * machine. Each _data method fills a table, and Qt Test runs the slot of the same name once per
 * row, so a new case is one more row. Columns are fetched by name and type, which have to agree in
 * both methods.
 */
#include "orvokit/hostaddress.h"

#include <QTest>

class TestHostAddress : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void hostKind_data();
    void hostKind();
    void dottedIpv4_data();
    void dottedIpv4();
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
    // The mapped form carries an IPv4 address in its last 32 bits, so it counts as loopback
    // although the text is not ::1.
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

void TestHostAddress::dottedIpv4_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::newRow("address") << "192.168.10.5" << true;
    // Both ends of a part's range, 0 and 255; the next row takes the first value past it.
    QTest::newRow("bounds") << "0.0.0.255" << true;
    QTest::newRow("part too large") << "1.2.3.256" << false;
    QTest::newRow("three parts") << "10.0.1" << false;
    QTest::newRow("empty part") << "10..0.1" << false;
    // A general number conversion may read +1 as 1; here a part has to be digits alone.
    QTest::newRow("sign") << "10.0.0.+1" << false;
    QTest::newRow("name") << "localhost" << false;
    QTest::newRow("blank around") << " 10.0.0.1" << false;
}

void TestHostAddress::dottedIpv4()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QCOMPARE(ParseIpv4(text), valid);
}

QTEST_GUILESS_MAIN(TestHostAddress)
#include "tst_hostaddress.moc"
