/*
 * Checks the Korean caption made from a date and time, with the lunar date in brackets at its end.
 * Each data row gets a new DateCaption, because the object carries its last lunar date into later
 * calls. A separate test calls one object twice to pin that down.
 */
#include "mainwindow/datecaption.h"

#include <QtTest>

class TestDateCaption : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void text_data();
    void text();
    void keepsLastLunarDate();
};

void TestDateCaption::text_data()
{
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<QString>("caption");

    QTest::newRow("half past noon is afternoon")
        << QDateTime(QDate(2009, 6, 23), QTime(12, 30))
        << QStringLiteral("2009년 6월 23일 화요일 오후12시30분  (음력 5/1)");
    // Hour and minute each fill two places, so 9:05 gets a blank before each digit.
    QTest::newRow("morning pads with blanks")
        << QDateTime(QDate(2010, 2, 14), QTime(9, 5))
        << QStringLiteral("2010년 2월 14일 일요일 오전 9시 5분  (음력 1/1)");
    QTest::newRow("midnight") << QDateTime(QDate(2010, 2, 14), QTime(0, 0))
                              << QStringLiteral("2010년 2월 14일 일요일 오전 0시 0분  (음력 1/1)");
    QTest::newRow("last minute of the day")
        << QDateTime(QDate(2010, 2, 13), QTime(23, 59))
        << QStringLiteral("2010년 2월 13일 토요일 오후11시59분  (음력 12/30)");
    // A new object has no earlier lunar date, so the brackets are left out.
    QTest::newRow("outside the lunar table")
        << QDateTime(QDate(2050, 1, 1), QTime(13, 0)) << QStringLiteral("2050년 1월 1일 토요일 오후 1시 0분");
}

void TestDateCaption::text()
{
    QFETCH(QDateTime, now);
    DateCaption caption;
    QTEST(caption.Text(now), "caption");
}

void TestDateCaption::keepsLastLunarDate()
{
    DateCaption caption;
    // Called only to leave 5/1 behind for the 2050 caption.
    caption.Text(QDateTime(QDate(2009, 6, 23), QTime(8, 0)));
    QCOMPARE(caption.Text(QDateTime(QDate(2050, 1, 1), QTime(8, 0))),
             QStringLiteral("2050년 1월 1일 토요일 오전 8시 0분  (음력 5/1)"));
}

QTEST_GUILESS_MAIN(TestDateCaption)
#include "tst_datecaption.moc"
