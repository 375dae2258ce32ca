/*
 * Checks how notification text is cut into tooltip rows, and how the tooltip window is sized and
 * placed. A record is a run of fields split by single bars and closed by a double bar; the fifth
 * field gives the length of the title after it. The tests pass literal text to Parse and compare
 * the rows that come back. They share no state, and a slot ending in _data supplies the table for
 * the slot of the same name.
 */
#include "notify/tooltiprecord.h"

#include <QtTest>

class TestTooltipRecord : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void oneRecord();
    void colours_data();
    void colours();
    void titleMayHoldBar();
    void tenRowsAtMost();
    void stopsAtBrokenRecord_data();
    void stopsAtBrokenRecord();
    void flipsNearTheRightEdge();
};

void TestTooltipRecord::oneRecord()
{
    const auto rows = TooltipText::Parse(QStringLiteral("7|E|rgb(255, 0, 0)|10:00|5|Hello||"));
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows[0].first, QStringLiteral("7"));
    QCOMPARE(rows[0].ShownLabel(), QStringLiteral("10:00"));
    // Red sits in the lowest byte: 255 + 0 * 256 + 0 * 65536.
    QCOMPARE(rows[0].colour, 255u);
    QCOMPARE(rows[0].title, QStringLiteral("Hello"));

    // The length counts QString characters, not UTF-8 bytes: this title is 2 characters but 6
    // bytes. The label field is parsed, yet an M record shows a fixed label in its place.
    const auto memorial = TooltipText::Parse(QStringLiteral("8|M|#FF0000|생일|2|엄마||"));
    QCOMPARE(memorial.size(), 1);
    QVERIFY(memorial[0].IsAnniversary());
    QCOMPARE(memorial[0].ShownLabel(), QStringLiteral("기념일"));
    QCOMPARE(memorial[0].title, QStringLiteral("엄마"));
}

void TestTooltipRecord::colours_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<uint>("colour");
    QTest::newRow("hex with #") << QStringLiteral("#00FF00") << 0x00FF00u;
    QTest::newRow("hex without #") << QStringLiteral("00FF00") << 0x00FF00u;
    QTest::newRow("rgb blue") << QStringLiteral("rgb(0,0,255)") << 0xFF0000u;
    QTest::newRow("RGB with blanks") << QStringLiteral("RGB(1, 2, 3)") << (1u + 2u * 256u + 3u * 65536u);
    QTest::newRow("hex byte order") << QStringLiteral("#123456") << 0x563412u;
    // Leading digits beyond six are dropped, so ff goes and 123456 is read as in the row above.
    QTest::newRow("last six after #") << QStringLiteral("#ff123456") << 0x563412u;
    // Clamping works per channel: 300 becomes 255, -4 becomes 0 and 12 stays.
    QTest::newRow("rgb out of range clamps") << QStringLiteral("rgb(300,-4,12)") << (255u + 12u * 65536u);
    QTest::newRow("nonsense") << QStringLiteral("blue") << 0u;
}

void TestTooltipRecord::colours()
{
    QFETCH(QString, field);
    QTEST(TooltipText::ParseColour(field), "colour");
}

void TestTooltipRecord::titleMayHoldBar()
{
    // The 5 covers a|b|c, so the title has to be taken by count. A search for the next bar would
    // cut it after a.
    const auto rows = TooltipText::Parse(QStringLiteral("1|E|#000000|9:00|5|a|b|c||2|E|#000000|10:00|1|d||"));
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows[0].title, QStringLiteral("a|b|c"));
    QCOMPARE(rows[1].label, QStringLiteral("10:00"));
    QCOMPARE(rows[1].title, QStringLiteral("d"));
}

void TestTooltipRecord::tenRowsAtMost()
{
    QString text;
    for (int i = 0; i < 12; ++i)
        text += QStringLiteral("%1|E|#000000|L|1|t||").arg(i);
    const auto rows = TooltipText::Parse(text);
    QCOMPARE(rows.size(), 10);
    // Records numbered 0 to 11 go in and the first ten are kept, so the last row is 9.
    QCOMPARE(rows.last().first, QStringLiteral("9"));
    QCOMPARE(TooltipText::WindowSize(rows.size()), QSize(225, 219));
}

void TestTooltipRecord::stopsAtBrokenRecord_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("lastTitle");
    QTest::newRow("missing fields") << QStringLiteral("1|E|#000000|x") << 0 << QString();
    QTest::newRow("length not a number") << QStringLiteral("1|E|#0|x|y|t||") << 0 << QString();
    // A length of 50 with 5 characters left takes what there is instead of dropping the record.
    QTest::newRow("length past the end")
        << QStringLiteral("1|E|#0|x|50|short") << 1 << QStringLiteral("short");
    // Rows read before the broken record are kept.
    QTest::newRow("good then broken") << QStringLiteral("1|E|#0|x|1|a||2|E|") << 1 << QStringLiteral("a");
    QTest::newRow("empty") << QString() << 0 << QString();
}

void TestTooltipRecord::stopsAtBrokenRecord()
{
    QFETCH(QString, text);
    const auto rows = TooltipText::Parse(text);
    QTEST(int(rows.size()), "rows");
    // last() must not be called on an empty list.
    if (!rows.isEmpty())
        QTEST(rows.last().title, "lastTitle");
}

void TestTooltipRecord::flipsNearTheRightEdge()
{
    // Starts as true so that the check below proves OriginX also writes false.
    bool flipped = true;
    QCOMPARE(TooltipText::OriginX(100, 1920, flipped), 100);
    QVERIFY(!flipped);
    // At 1800 a window 225 wide would end at 2025, past 1920. Flipped, it starts at 1565 and ends
    // at 1790, 10 short of the given point.
    QCOMPARE(TooltipText::OriginX(1800, 1920, flipped), 1800 - 235);
    QVERIFY(flipped);
}

QTEST_GUILESS_MAIN(TestTooltipRecord)
#include "tst_tooltiprecord.moc"
