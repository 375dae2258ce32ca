#include "account/passwordprotect.h"

#include <QtTest>

class TestPasswordProtect : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void knownVectors_data();
    void knownVectors();
    void roundTrips_data();
    void roundTrips();
    void refusesWhatCannotBeStored();
    void damagedHexNeverCrashes_data();
    void damagedHexNeverCrashes();
    void keyTextAndOverrides();
};

// Expected values computed with the openssl command line and the default keys:
//   key  = MD5(key text || 6C06294B45110AF2DF112A26788B14AA), bytes from the first zero byte on zeroed
//   printf 'orvoE048AAAE-ACCB-4E6D-8FD0-9FA9464CED621234567890' > kt.bin
//   echo 6C06294B45110AF2DF112A26788B14AA | xxd -r -p >> kt.bin; openssl md5 kt.bin
//     -> 5BC093C915A2535159107EE2D9173121
//   printf 'secret\0\0' |
//     openssl enc -des-ede-cbc -K 5BC093C915A2535159107EE2D9173121 -iv 0DADAFACA6BB2E5F -nopad | xxd -p -u
//     -> 2DD02DD8A1DB0DEA
//   printf 'abcdefgh12345678' | openssl enc ... (same key and iv)    -> 5F7287BBCD4A959AD10EA4AF74090D99
// "user7" with LastLogin 0 (key text = the id alone) has the digest 4F110013C73E0BA86ED4957FB8EF4EF0, whose
// third byte is zero, so both keys end there:
//   printf 'p@ss\0\0\0\0' |
//     openssl enc -des-ede-cbc -K 4F110000000000000000000000000000 -iv 0DADAFACA6BB2E5F -nopad | xxd -p -u
//     -> ADCE0B2169A78495
void TestPasswordProtect::knownVectors_data()
{
    QTest::addColumn<QByteArray>("password");
    QTest::addColumn<QByteArray>("user");
    QTest::addColumn<quint32>("lastLogin");
    QTest::addColumn<QByteArray>("hex");

    QTest::newRow("padded to one block") << QByteArray("secret") << QByteArray("orvo") << quint32(1234567890)
                                         << QByteArray("2DD02DD8A1DB0DEA");
    QTest::newRow("two whole blocks, no padding")
        << QByteArray("abcdefgh12345678") << QByteArray("orvo") << quint32(1234567890)
        << QByteArray("5F7287BBCD4A959AD10EA4AF74090D99");
    QTest::newRow("digest with a zero byte")
        << QByteArray("p@ss") << QByteArray("user7") << quint32(0) << QByteArray("ADCE0B2169A78495");
}

void TestPasswordProtect::knownVectors()
{
    QFETCH(QByteArray, password);
    QFETCH(QByteArray, user);
    QFETCH(quint32, lastLogin);
    QFETCH(QByteArray, hex);
    QCOMPARE(ProtectPassword(password, user, lastLogin), hex);
    QCOMPARE(UnprotectPassword(hex, user, lastLogin), password);
    QCOMPARE(UnprotectPassword(hex.toLower(), user, lastLogin), password);
}

void TestPasswordProtect::roundTrips_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<quint32>("lastLogin");
    QTest::newRow("korean text") << QStringLiteral("비밀번호123") << quint32(1700000000);
    QTest::newRow("time above 2^31 written as negative") << QStringLiteral("x") << quint32(0xF0000000u);
    QTest::newRow("longest that fits") << QString(1024, QLatin1Char('a')) << quint32(7);
}

void TestPasswordProtect::roundTrips()
{
    QFETCH(QString, password);
    QFETCH(quint32, lastLogin);
    const QString hex = ProtectPassword(password, QStringLiteral("someone"), lastLogin);
    QVERIFY(!hex.isEmpty());
    QCOMPARE(hex, hex.toUpper());
    QCOMPARE(UnprotectPassword(hex, QStringLiteral("someone"), lastLogin), password);
    // Another time value is another key: the text does not come back.
    QVERIFY(UnprotectPassword(hex, QStringLiteral("someone"), lastLogin + 1) != password);
}

void TestPasswordProtect::refusesWhatCannotBeStored()
{
    QVERIFY(ProtectPassword(QByteArray(), "orvo", 1).isEmpty());
    QVERIFY(ProtectPassword(QByteArray(1025, 'a'), "orvo", 1).isEmpty());
}

void TestPasswordProtect::damagedHexNeverCrashes_data()
{
    QTest::addColumn<QByteArray>("hex");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("odd length") << QByteArray("2DD02DD8A1DB0DE");
    QTest::newRow("not hex") << QByteArray("2DD02DD8A1DB0DZZ");
    QTest::newRow("over the limit") << QByteArray(2050, 'A');
}

void TestPasswordProtect::damagedHexNeverCrashes()
{
    QFETCH(QByteArray, hex);
    QVERIFY(UnprotectPassword(hex, "orvo", 1234567890).isEmpty());
}

void TestPasswordProtect::keyTextAndOverrides()
{
    const ProtectionKeys keys = ProtectionKeys::Defaults();
    QCOMPARE(PasswordProtection::KeyText("orvo", 0, keys), QByteArray("orvo"));
    QCOMPARE(PasswordProtection::KeyText("orvo", 0xFFFFFFFFu, keys),
             QByteArray("orvoE048AAAE-ACCB-4E6D-8FD0-9FA9464CED62-1"));

    // A cipher text cut short of a whole block still decrypts the whole blocks it has; the cut one is
    // garbled, never read past.
    QVERIFY(UnprotectPassword(QByteArray("5F7287BBCD4A959AD10E"), "orvo", 1234567890).startsWith("abcdefgh"));

    const auto other = ProtectionKeys::FromTexts(QStringLiteral("00000000-1111-2222-3333-444444444444"),
                                                 QStringLiteral("00112233445566778899AABBCCDDEEFF"),
                                                 QStringLiteral("0001020304050607"));
    QVERIFY(other);
    const QByteArray hex = ProtectPassword(QByteArray("secret"), "orvo", 1234567890, *other);
    QVERIFY(hex != "2DD02DD8A1DB0DEA");
    QCOMPARE(UnprotectPassword(hex, "orvo", 1234567890, *other), QByteArray("secret"));

    QVERIFY(
        !ProtectionKeys::FromTexts(QStringLiteral("not a guid"), QStringLiteral("00"), QStringLiteral("00")));
    QVERIFY(!ProtectionKeys::FromTexts(QStringLiteral("00000000-1111-2222-3333-444444444444"),
                                       QStringLiteral("0011"), QStringLiteral("0001020304050607")));
}

QTEST_GUILESS_MAIN(TestPasswordProtect)
#include "tst_passwordprotect.moc"
