#include "service/datebox.h"
#include "service/todorequests.h"

#include "servicetestsession.h"

#include <QtTest>

// Needed to pass whole records through the data table of bodies.
Q_DECLARE_METATYPE(TodoRecord)

namespace {

// The title is escaped from its UTF-8 bytes (보 is EB B3 B4), while the brackets in the key stay
// bare. The expected bodies begin with this, except the one for delete.
constexpr char kTitle[] = "todo[title]=%EB%B3%B4%EA%B3%A0%EC%84%9C%20%EC%A0%9C%EC%B6%9C"; // 보고서 제출

// The smallest useful record: no due date, no alarm, not completed. Importance is left at the
// record's default, which the tests expect to be 3.
TodoRecord Report()
{
    TodoRecord r;
    r.id = QStringLiteral("501");
    r.title = QStringLiteral("보고서 제출");
    return r;
}

} // namespace

class TestTodoRequests : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readsTodo();
    void readsAlarmLead_data();
    void readsAlarmLead();
    void errorReplyChangesNothing();
    void readsParent();
    void bodies_data();
    void bodies();
    void wireDueDate_data();
    void wireDueDate();
    void subTodoCheck_data();
    void subTodoCheck();
};

void TestTodoRequests::readsTodo()
{
    ServiceTestSession t;
    CMarkupSTL xml;
    QVERIFY(LoadReply(xml, Fixture(QStringLiteral("todo.xml"))));
    TodoRecord r;
    QVERIFY(TodoRequests::ReadTodo(t.session, xml, r));
    QCOMPARE(r.title, QStringLiteral("보고서 제출"));
    QCOMPARE(r.parentId, QStringLiteral("500"));
    QVERIFY(r.completed);
    // The date is kept in the form shown to the user; it becomes 2009-03-05 only when a body or
    // path is built.
    QCOMPARE(r.dueDate, QStringLiteral("2009년 03월 05일"));
    QCOMPARE(r.importance, 4);
    // The channels are bits in one number, so 3 means that two of them, 1 and 2, are on.
    QCOMPARE(r.alarmChannels, 3);
    // The lead is an index into the list of lead times, not a number of seconds or days. Index 0
    // is one day before.
    QCOMPARE(r.alarmLead, 0);
    QCOMPARE(TodoAlarmLeadTimes::LabelAt(r.alarmLead), QStringLiteral(" 1일전"));
}

void TestTodoRequests::readsAlarmLead_data()
{
    QTest::addColumn<QString>("reply");
    QTest::addColumn<int>("channels");
    QTest::addColumn<int>("lead");
    QTest::addColumn<QString>("dueDate");

    // 86400 seconds are 24 * 60 * 60, one day, which is index 0.
    QTest::newRow("one day") << QStringLiteral(
                                    "<todo><alarm><alarm-type>2</alarm-type><delta-sec>86400</delta-sec>"
                                    "</alarm></todo>")
                             << 2 << 0 << QStringLiteral("old");
    // 100000 seconds match no entry of the list, so the reading settles on index 2.
    QTest::newRow("unknown lead reads as three days")
        << QStringLiteral(
               "<todo><alarm><alarm-type>2</alarm-type><delta-sec>100000</delta-sec></alarm></todo>")
        << 2 << 2 << QStringLiteral("old");
    // Reading stops at the empty type, so the 604800 behind it is not used and the lead keeps the
    // 1 it had before.
    QTest::newRow("empty alarm type ends the reading")
        << QStringLiteral("<todo><alarm><alarm-type/><delta-sec>604800</delta-sec></alarm></todo>") << 0 << 1
        << QStringLiteral("old");
    // Without an alarm the lead is still set, to index 2. The due date is present but empty, which
    // clears the old one.
    QTest::newRow("no alarm") << QStringLiteral("<todo><duedate-on></duedate-on></todo>") << 0 << 2
                              << QString();
}

void TestTodoRequests::readsAlarmLead()
{
    QFETCH(QString, reply);
    QFETCH(int, channels);
    QFETCH(int, lead);
    QFETCH(QString, dueDate);
    ServiceTestSession t;
    CMarkupSTL xml;
    QVERIFY(LoadReply(xml, reply));
    TodoRecord r;
    // Values set beforehand tell a field that was written from one left alone: "old" survives
    // where the reply has no due date element.
    r.alarmLead = 1;
    r.dueDate = QStringLiteral("old");
    QVERIFY(TodoRequests::ReadTodo(t.session, xml, r));
    QCOMPARE(r.alarmChannels, channels);
    QCOMPARE(r.alarmLead, lead);
    QCOMPARE(r.dueDate, dueDate);
}

void TestTodoRequests::errorReplyChangesNothing()
{
    ServiceTestSession t;
    CMarkupSTL xml;
    // The title and priority behind the ERROR would change the record if reading went on, so both
    // are compared with their old values.
    QVERIFY(
        LoadReply(xml, QStringLiteral("<todo><ERROR TYPE=\"404\"/><title>other</title><priority>1</priority>"
                                      "</todo>")));
    TodoRecord r = Report();
    QVERIFY(!TodoRequests::ReadTodo(t.session, xml, r));
    QCOMPARE(r.title, QStringLiteral("보고서 제출"));
    QCOMPARE(r.importance, 3);
    QCOMPARE(t.session.LastError(), 404);
}

void TestTodoRequests::readsParent()
{
    ServiceTestSession t;
    CMarkupSTL xml;
    QVERIFY(LoadReply(xml, Fixture(QStringLiteral("todo.xml"))));
    TodoRecord r;
    QVERIFY(TodoRequests::ReadParentTodo(t.session, xml, r));
    // The parent's due date becomes one number, 2009 * 10000 + 3 * 100 + 5, so that later dates
    // compare as greater.
    QCOMPARE(r.parentDue, 20090305);
    QCOMPARE(r.parentImportance, QStringLiteral("4"));
    // The same reply has a title, but this reader fills only the parent fields.
    QVERIFY(r.title.isEmpty());

    // The record is reused and still holds 20090305, so the 0 shows that an empty date resets it.
    QVERIFY(LoadReply(xml, QStringLiteral("<todo><duedate-on/></todo>")));
    QVERIFY(TodoRequests::ReadParentTodo(t.session, xml, r));
    QCOMPARE(r.parentDue, 0);
}

void TestTodoRequests::bodies_data()
{
    QTest::addColumn<TodoRecord>("record");
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("body");

    const TodoRecord plain = Report();
    QTest::newRow("new, no due date, no alarm")
        << plain << QStringLiteral("create")
        << kTitle + QStringLiteral("&todo[priority]=3&meta[set_alarm]=false");
    // An update has to send the empty key to remove a date, whereas create leaves the key out
    // altogether.
    QTest::newRow("change removes the due date")
        << plain << QStringLiteral("update")
        << kTitle + QStringLiteral("&todo[priority]=3&todo[duedate_on]=&meta[set_alarm]=false&_method=put");

    TodoRecord sub = Report();
    sub.isSub = true;
    sub.parentId = QStringLiteral("500");
    sub.importance = 5;
    sub.dueDate = QStringLiteral("2009년 03월 05일");
    // Three channels are on, and create names just those three. Lead 4 goes out as 604800 seconds,
    // which is seven days.
    sub.alarmChannels = 1 | 2 | 16;
    sub.alarmLead = 4;
    QTest::newRow("new sub to-do with due date and alarm")
        << sub << QStringLiteral("create")
        << kTitle + QStringLiteral("&todo[priority]=5&todo[duedate_on]=2009-03-05&meta[set_alarm]=true"
                                   "&alarm[delta_sec]=604800&alarm[quillo]=1&alarm[program]=1&alarm[sms]=1"
                                   "&todo[parent_id]=500");
    TodoRecord touch = sub;
    // An update also sends 0 for program and sms, which are now off. Lead 9 lies outside the list
    // and goes out as 86400, one day.
    touch.alarmChannels = 4 | 8;
    touch.alarmLead = 9;
    QTest::newRow("change with carried channels")
        << touch << QStringLiteral("update")
        << kTitle + QStringLiteral("&todo[priority]=5&todo[duedate_on]=2009-03-05&meta[set_alarm]=true"
                                   "&alarm[delta_sec]=86400&alarm[program]=0&alarm[touch]=1&alarm[gadget]=1"
                                   "&alarm[sms]=0&todo[parent_id]=500&_method=put");
    QTest::newRow("complete")
        << plain << QStringLiteral("complete")
        << kTitle +
               QStringLiteral("&todo[priority]=3&meta[set_alarm]=false&todo[completed_at]=2009-03-04T21:07:09"
                              "&_method=put");
    // For a record already completed, the same request takes the completion back by sending an
    // empty completed_at. With no channel on, the lead is not sent either, although it is still 4.
    TodoRecord done = sub;
    done.completed = true;
    done.alarmChannels = 0;
    QTest::newRow("take the completion back")
        << done << QStringLiteral("complete")
        << kTitle + QStringLiteral("&todo[priority]=5&todo[duedate_on]=2009-03-05&meta[set_alarm]=false"
                                   "&todo[completed_at]=&_method=put");
    QTest::newRow("delete") << plain << QStringLiteral("delete") << QStringLiteral("&_method=delete");
}

void TestTodoRequests::bodies()
{
    QFETCH(TodoRecord, record);
    QFETCH(QString, operation);
    QFETCH(QString, body);
    // A fixed local time, passed in so that completed_at can be compared to the second.
    const QDateTime now(QDate(2009, 3, 4), QTime(21, 7, 9), Qt::LocalTime);
    QString built;
    // An operation that matches none of the names ends up at DeleteBody, so a misspelt row fails
    // on its body.
    if (operation == u"create")
        built = TodoRequests::CreateBody(record);
    else if (operation == u"update")
        built = TodoRequests::UpdateBody(record);
    else if (operation == u"complete")
        built = TodoRequests::CompleteBody(record, now);
    else
        built = TodoRequests::DeleteBody();
    QCOMPARE(built, body);
}

void TestTodoRequests::wireDueDate_data()
{
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("wire");

    QTest::newRow("shown date") << QStringLiteral("2009년 03월 05일") << QStringLiteral("2009-03-05");
    QTest::newRow("year beyond 4000") << QStringLiteral("5000년 01월 01일") << QString();
    QTest::newRow("month 13") << QStringLiteral("2009년 13월 01일") << QString();
    QTest::newRow("day 32") << QStringLiteral("2009년 12월 32일") << QString();
}

void TestTodoRequests::wireDueDate()
{
    QFETCH(QString, shown);
    QFETCH(QString, wire);
    QCOMPARE(DateBox::Dashed(shown), wire);

    // An out-of-range date is sent as the key alone.
    TodoRecord r = Report();
    r.dueDate = shown;
    // Including the start of the next field pins the end of the value. A date that is set but
    // invalid still sends its key, unlike an empty one, which create leaves out.
    QVERIFY(TodoRequests::CreateBody(r).contains(u"&todo[duedate_on]=" + wire + u"&meta"));
}

void TestTodoRequests::subTodoCheck_data()
{
    QTest::addColumn<QString>("reply");
    QTest::addColumn<int>("answer");

    QTest::newRow("fits") << QStringLiteral("0") << 0;
    // The line end behind the digit must not spoil the answer.
    QTest::newRow("due date later, line end") << QStringLiteral("1\n") << 1;
    QTest::newRow("more important") << QStringLiteral("2") << 2;
    // Anything other than 0, 1 or 2 becomes 3, whether it is empty, not a number or an unknown
    // number.
    QTest::newRow("empty") << QString() << 3;
    QTest::newRow("not a number") << QStringLiteral("<html>") << 3;
    QTest::newRow("unknown answer") << QStringLiteral("7") << 3;
}

void TestTodoRequests::subTodoCheck()
{
    QFETCH(QString, reply);
    QFETCH(int, answer);
    QCOMPARE(TodoRequests::ReadSubTodoCheck(reply), answer);

    TodoRecord r = Report();
    r.dueDate = QStringLiteral("2009년 03월 05일");
    r.importance = 4;
    QCOMPARE(TodoRequests::SubTodoCheckPath(r),
             QStringLiteral("/todos/501.xml?sub_duedate=2009-03-05&sub_priority=4"));
    // An empty id is not rejected: the path is built all the same, with nothing before .xml.
    r.id.clear();
    QCOMPARE(TodoRequests::SubTodoCheckPath(r),
             QStringLiteral("/todos/.xml?sub_duedate=2009-03-05&sub_priority=4"));
}

QTEST_GUILESS_MAIN(TestTodoRequests)
#include "tst_todorequests.moc"
