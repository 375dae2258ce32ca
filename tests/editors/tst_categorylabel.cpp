/*
 * Checks the display text of a calendar entry, where the status decides between a leading blank
 * for an own calendar and the "(공유)" prefix for a shared one.
 */
#include "editors/categorylabel.h"
#include "service/calendarrequests.h"

#include <QtTest>

using namespace Qt::StringLiterals;

class TestCategoryLabel : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void label_data();
    void label();
};

void TestCategoryLabel::label_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("label");
    QTest::newRow("own calendar") << u"내 일정"_s << u"NORMAL"_s << u" 내 일정"_s;
    QTest::newRow("shared calendar") << u"팀 일정"_s << u"SHARED"_s << u"(공유)팀 일정"_s;
    QTest::newRow("empty status is own") << u"가족"_s << QString() << u" 가족"_s;
    // An unknown status falls on the shared side; the prefix does not depend on the word SHARED.
    QTest::newRow("any other status is shared") << u"고장"_s << u"BROKEN"_s << u"(공유)고장"_s;
}

void TestCategoryLabel::label()
{
    QFETCH(QString, name);
    QFETCH(QString, status);
    _comboItem item;
    item.name = name;
    item.status = status;
    // QTEST fetches the expected column by its name.
    QTEST(CategoryLabel(item), "label");
}

QTEST_GUILESS_MAIN(TestCategoryLabel)
#include "tst_categorylabel.moc"
