#include "service/datebox.h"

#include <QtTest>

using namespace Qt::StringLiterals;

// Every reader of a date box (editor rules, repeat end, request bodies) takes the same texts and refuses
// the same ones, so the table below is the whole rule.
class TestDateBox : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void formats();
    void reads_data();
    void reads();
};

void TestDateBox::formats()
{
    QCOMPARE(DateBox::Format(2009, 2, 5), u"2009년 02월 05일"_s);
    QCOMPARE(DateBox::Format(QDate(2031, 12, 24)), u"2031년 12월 24일"_s);
    QCOMPARE(DateBox::FromCompact(u"20090225"_s), u"2009년 02월 25일"_s);
}

void TestDateBox::reads_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("date"); // invalid: does not read

    QTest::newRow("as written") << u"2009년 02월 25일"_s << QDate(2009, 2, 25);
    QTest::newRow("single digits") << u"2009년 2월 5일"_s << QDate(2009, 2, 5);
    QTest::newRow("blanks around") << u"  2009년 02월 25일 "_s << QDate(2009, 2, 25);
    QTest::newRow("month 13") << u"2009년 13월 05일"_s << QDate();
    QTest::newRow("day 0") << u"2009년 02월 00일"_s << QDate();
    QTest::newRow("day 32") << u"2009년 12월 32일"_s << QDate();
    QTest::newRow("year 4001") << u"4001년 01월 01일"_s << QDate();
    QTest::newRow("letters") << u"2009년 ab월 05일"_s << QDate();
    QTest::newRow("three digit month") << u"2009년 003월 05일"_s << QDate();
    QTest::newRow("no day") << u"2009년 3월"_s << QDate();
    QTest::newRow("no blank") << u"20090225"_s << QDate();
    QTest::newRow("31 february") << u"2009년 02월 31일"_s << QDate();
    QTest::newRow("29 february, leap year") << u"2028년 02월 29일"_s << QDate(2028, 2, 29);
    QTest::newRow("empty") << QString() << QDate();
}

void TestDateBox::reads()
{
    QFETCH(QString, text);
    QFETCH(QDate, date);
    QCOMPARE(DateBox::Read(text).value_or(QDate()), date);
    // The wire forms follow the reader exactly: a box that does not read sends nothing.
    QCOMPARE(DateBox::Compact(text), date.isValid() ? date.toString(u"yyyyMMdd"_s) : QString());
    QCOMPARE(DateBox::Dashed(text), date.isValid() ? date.toString(u"yyyy-MM-dd"_s) : QString());
}

QTEST_GUILESS_MAIN(TestDateBox)
#include "tst_datebox.moc"
