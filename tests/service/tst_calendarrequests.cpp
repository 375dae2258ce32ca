/*
 * Checks both directions of the calendar exchange: replies read into calendar lists, event values
 * and preferences, and event values written out as request bodies. The reading tests load XML from
 * a fixture or a string and pass it to the reader with a session that takes up errors. A calendar
 * list read first is often handed on to the event reader, which may take an entry out of it and
 * sets the index of the event's calendar to match. The body tests need no session and compare the
 * whole text, so the order of the keys counts as well. Nothing is sent over the network.
 */
#include "service/calendarrequests.h"
#include "service/datebox.h"
#include "service/wirefields.h"

#include "servicetestsession.h"

#include <QtTest>

namespace {

// Gives each test its own copy of the fixture list, which matters because reading an event can
// remove an entry. A fixture that fails to load leaves the list empty, and the callers'
// comparisons then fail.
CalendarList ReadFixtureCalendars(ServiceSession &session)
{
    CMarkupSTL xml;
    CalendarList list;
    if (LoadReply(xml, Fixture(QStringLiteral("calendars.xml"))))
        CalendarRequests::ReadCalendars(session, xml, list);
    return list;
}

// A writable calendar for the body tests. The alarm type and lead time are its defaults for new
// events, which the create body falls back on when no alarm box is ticked.
_comboItem Calendar(const QString &id, int alarmType, int deltaSec)
{
    _comboItem item;
    item.id = id;
    item.name = QStringLiteral("c") + id;
    item.status = QStringLiteral("NORMAL");
    item.writable = 1;
    item.alarmType = alarmType;
    item.deltaSec = deltaSec;
    return item;
}

// A weekly meeting opened on its 19 May 2009 occurrence, 9 to 10 am.
EventValues WeeklyOccurrence()
{
    EventValues v;
    v.title = QStringLiteral("회의");
    v.startDate = QStringLiteral("2009년 05월 19일");
    v.endDate = QStringLiteral("2009년 05월 19일");
    v.startHour = 9;
    v.endHour = 10;
    v.repeating = true;
    v.rrule = QStringLiteral("FREQ=WEEKLY;INTERVAL=1;BYDAY=TU;");
    v.occurrenceStart = QStringLiteral("2009-05-19T09:00:00");
    v.occurrenceEnd = QStringLiteral("2009-05-19T10:00:00");
    // Type 18 has none of the bits 1, 4 and 8, so the mail, touch and gadget keys are 0 in an
    // update. Lead index 8 is three days, sent as 259200 seconds.
    v.alarm.alarmType = 18;
    v.alarm.programBox = true;
    v.alarm.phoneBox = true;
    v.alarm.leadIndex = 8;
    return v;
}

} // namespace

// Slots ending in _data fill the table for the slot of the same name, which QtTest then runs once
// for each row with a new table line.
class TestCalendarRequests : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readsCalendarList();
    void calendarSkipRules_data();
    void calendarSkipRules();
    void noCalendarGivesOnlyAddEntryAndWarning_data();
    void noCalendarGivesOnlyAddEntryAndWarning();
    void errorReplyLeavesListEmpty();
    void parsesColours_data();
    void parsesColours();
    void convertsLeadTimes_data();
    void convertsLeadTimes();
    void readsRepeatingEvent();
    void eventInReadOnlyCalendarKeepsTheList();
    void calendarDefaultAlarmApplies();
    void showsStartTimes_data();
    void showsStartTimes();
    void failedEventReadKeepsWhatWasRead_data();
    void failedEventReadKeepsWhatWasRead();
    void createBodies_data();
    void createBodies();
    void updateBodies_data();
    void updateBodies();
    void deleteBodies_data();
    void deleteBodies();
    void sharedCalendarAlarm();
    void smsAuthorizationReply_data();
    void smsAuthorizationReply();
    void preferenceDefaultAlarm_data();
    void preferenceDefaultAlarm();
};

// The fixture gives three usable calendars, and the reader appends the entry for adding a
// category, which makes four items. Later tests build on this order: id 77 first, the read-only id
// 8 second, id 9 third.
void TestCalendarRequests::readsCalendarList()
{
    ServiceTestSession t;
    const CalendarList list = ReadFixtureCalendars(t.session);

    // The broken calendar and the service-type 1 one are left out; the rest keep reply order.
    QCOMPARE(list.items.size(), 4);
    QVERIFY(list.hasAddEntry);
    QVERIFY(!list.warnNoCalendar);

    const _comboItem &own = list.items.at(0);
    QCOMPARE(own.name, QStringLiteral("내 일정"));
    QCOMPARE(own.id, QStringLiteral("77")); // source-id wins over id
    QCOMPARE(own.ItemData(), 77);
    QCOMPARE(own.color, MakeColorRef(0x33, 0xFF, 0x88));
    QCOMPARE(own.status, QStringLiteral("NORMAL"));
    QCOMPARE(own.writable, 1);
    QCOMPARE(own.visible, 1);
    QCOMPARE(own.alarmType, 18);
    QCOMPARE(own.deltaSec, 1800);
    QVERIFY(!own.IsShared());

    const _comboItem &shared = list.items.at(1);
    QCOMPARE(shared.name, QStringLiteral("팀 공유 & 회의"));
    QCOMPARE(shared.id, QStringLiteral("8"));
    QCOMPARE(shared.color, MakeColorRef(10, 20, 30));
    QCOMPARE(shared.status, QStringLiteral("SHARED"));
    QCOMPARE(shared.writable, 0);
    QCOMPARE(shared.visible, 1);
    QCOMPARE(shared.alarmType, 0);
    // Being read-only is what lets the event reader take this entry out of the list again.
    QVERIFY(shared.IsShared());

    const _comboItem &family = list.items.at(2);
    QCOMPARE(family.name, QStringLiteral("가족"));
    QCOMPARE(family.color, MakeColorRef(1, 2, 3));

    const _comboItem &add = list.items.at(3);
    QCOMPARE(add.name, QStringLiteral("  [카테고리 추가]"));
    // A value of 0 marks the add entry, while a calendar carries its own id here, such as 77 for
    // the first one.
    QCOMPARE(add.ItemData(), 0);
    QCOMPARE(add.color, quint32(0xFFFFFF));
    QCOMPARE(add.writable, 1);
    QCOMPARE(add.visible, 1);
    QCOMPARE(add.status, QStringLiteral("NORMAL"));
}

// Each row puts its fields into one calendar element and says whether that calendar stays in the
// list. An element that is present but empty usually drops the calendar where a missing one does
// not: without service-type or color it is kept, with an empty one it is left out. An empty status
// and an empty source-id are the exceptions.
void TestCalendarRequests::calendarSkipRules_data()
{
    QTest::addColumn<QString>("fields");
    QTest::addColumn<bool>("kept");

    const QString base = QStringLiteral("<name>n</name><id>3</id><color>#fff</color>");
    QTest::newRow("status broken in any case") << base + u"<status>Broken</status>" << false;
    QTest::newRow("empty status kept") << base + u"<status></status>" << true;
    QTest::newRow("service-type 1") << base + u"<service-type>1</service-type>" << false;
    QTest::newRow("service-type 2") << base + u"<service-type>2</service-type>" << true;
    QTest::newRow("empty service-type") << base + u"<service-type></service-type>" << false;
    QTest::newRow("empty name") << QStringLiteral("<name></name><id>3</id>") << false;
    QTest::newRow("no name") << QStringLiteral("<id>3</id>") << false;
    QTest::newRow("empty id") << QStringLiteral("<name>n</name><id></id>") << false;
    QTest::newRow("empty source-id falls back to id")
        << QStringLiteral("<name>n</name><source-id></source-id><id>3</id>") << true;
    QTest::newRow("no id at all") << QStringLiteral("<name>n</name>") << false;
    // Cuts the base off before its color, so that the empty element is the only one the reader can
    // find.
    QTest::newRow("empty color") << base.left(base.indexOf(u"<color>")) + u"<color></color>" << false;
    QTest::newRow("empty alarm-type")
        << base + u"<alarm><alarm-type></alarm-type><delta-sec>600</delta-sec></alarm>" << false;
    QTest::newRow("empty delta-sec")
        << base + u"<alarm><alarm-type>2</alarm-type><delta-sec></delta-sec></alarm>" << false;
}

void TestCalendarRequests::calendarSkipRules()
{
    QFETCH(QString, fields);
    QFETCH(bool, kept);

    ServiceTestSession t;
    CMarkupSTL xml;
    // A second, valid calendar follows the one under test, to show that skipping one does not end
    // the loop or lose the position in the document.
    QVERIFY(LoadReply(xml, u"<calendars><calendar>" + fields +
                               u"</calendar><calendar><name>next</name><id>4</id>"
                               u"</calendar></calendars>"));
    CalendarList list;
    QVERIFY(CalendarRequests::ReadCalendars(t.session, xml, list));
    // The calendar after it is always read, whatever happened to this one.
    QCOMPARE(list.RealCount(), kept ? 2 : 1);
    // RealCount leaves out the add entry, so the index one below it is the last real calendar, and
    // the last item of the list is the add entry behind it.
    QCOMPARE(list.items.at(list.RealCount() - 1).name, QStringLiteral("next"));
    QCOMPARE(list.items.last().ItemData(), 0);
}

void TestCalendarRequests::noCalendarGivesOnlyAddEntryAndWarning_data()
{
    QTest::addColumn<QString>("reply");
    QTest::newRow("no calendar element") << QStringLiteral("<calendars/>");
    // A reply whose calendars are all skipped has to end like one without any calendar.
    QTest::newRow("only a broken calendar") << QStringLiteral(
        "<calendars><calendar><status>BROKEN</status><name>x</name><id>1</id></calendar></calendars>");
}

void TestCalendarRequests::noCalendarGivesOnlyAddEntryAndWarning()
{
    QFETCH(QString, reply);
    ServiceTestSession t;
    CMarkupSTL xml;
    QVERIFY(LoadReply(xml, reply));
    CalendarList list;
    // Having no calendar is not an error: the read succeeds, and the flag tells the caller to
    // warn.
    QVERIFY(CalendarRequests::ReadCalendars(t.session, xml, list));
    QCOMPARE(list.items.size(), 1);
    QCOMPARE(list.RealCount(), 0);
    QCOMPARE(list.items.at(0).name, kAddCategoryName.toString());
    QVERIFY(list.warnNoCalendar);
}

// After an error even the add entry is left out, unlike in a reply that merely has no calendars.
// The calendar behind the ERROR element is not read, and its TYPE becomes the session's last
// error.
void TestCalendarRequests::errorReplyLeavesListEmpty()
{
    ServiceTestSession t;
    CMarkupSTL xml;
    QVERIFY(LoadReply(xml, QStringLiteral("<calendars><ERROR TYPE=\"401\" URL=\"http://x/login\"/>"
                                          "<calendar><name>n</name><id>3</id></calendar></calendars>")));
    CalendarList list;
    QVERIFY(!CalendarRequests::ReadCalendars(t.session, xml, list));
    QVERIFY(list.items.isEmpty());
    QVERIFY(!list.hasAddEntry);
    QCOMPARE(t.session.LastError(), 401);
}

void TestCalendarRequests::parsesColours_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<quint32>("color");

    // Each of the three digits is written twice: 3, f and 8 become 33, FF and 88.
    QTest::newRow("three digits doubled") << QStringLiteral("#3f8") << MakeColorRef(0x33, 0xFF, 0x88);
    QTest::newRow("six digits") << QStringLiteral("#1A2b3C") << MakeColorRef(0x1A, 0x2B, 0x3C);
    QTest::newRow("rgb with blanks") << QStringLiteral("rgb(10, 20, 30)") << MakeColorRef(10, 20, 30);
    QTest::newRow("RGB without blanks") << QStringLiteral("RGB(1,2,3)") << MakeColorRef(1, 2, 3);
    // Only the two exact spellings are the functional form; anything else is read as hex digits.
    QTest::newRow("Rgb read as hex") << QStringLiteral("Rgb(1,2,3)") << MakeColorRef(0, 0, 0);
    // Only the low eight bits of a component count: 256 becomes 0, 511 becomes 255 and 20 stays.
    QTest::newRow("rgb keeps the low byte")
        << QStringLiteral("rgb(256, 511, 20)") << MakeColorRef(0, 255, 20);
    // Components that are missing count as 0, so the red of 40 survives alone.
    QTest::newRow("rgb cut short") << QStringLiteral("rgb(40") << MakeColorRef(40, 0, 0);
    QTest::newRow("hash alone") << QStringLiteral("#") << MakeColorRef(0, 0, 0);
    QTest::newRow("not hex") << QStringLiteral("#zzzzzz") << MakeColorRef(0, 0, 0);
}

void TestCalendarRequests::parsesColours()
{
    QFETCH(QString, text);
    QFETCH(quint32, color);
    QCOMPARE(CalendarRequests::ParseColor(text), color);
}

void TestCalendarRequests::convertsLeadTimes_data()
{
    QTest::addColumn<int>("seconds");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("label");

    QTest::newRow("3 days") << 259200 << 8 << QStringLiteral("3일전");
    QTest::newRow("7 days") << 604800 << 9 << QStringLiteral("7일전");
    QTest::newRow("1 minute") << 60 << 0 << QStringLiteral("1분전");
    // Lead times are picked from a fixed list. 1200 seconds is not in it and falls back to entry
    // 2, ten minutes.
    QTest::newRow("20 minutes matches nothing") << 1200 << 2 << QStringLiteral("10분전");
}

void TestCalendarRequests::convertsLeadTimes()
{
    QFETCH(int, seconds);
    QFETCH(int, index);
    QFETCH(QString, label);
    QCOMPARE(AlarmLeadTimes::IndexOf(seconds), index);
    QCOMPARE(AlarmLeadTimes::LabelAt(index), label);
    // The way back from index to seconds is checked only for entries other than the default,
    // because 1200 seconds maps to index 2 and that gives 600 again.
    if (index != AlarmLeadTimes::kDefaultIndex)
        QCOMPARE(AlarmLeadTimes::SecondsAt(index), seconds);
    // An index below or above the list gives the ten minutes of the default entry instead of
    // reading outside the table.
    QCOMPARE(AlarmLeadTimes::SecondsAt(-1), 600);
    QCOMPARE(AlarmLeadTimes::SecondsAt(AlarmLeadTimes::kCount), 600);
}

// The occurrence has to be set before the read: the reply describes the series, which began on 5
// May, while the form must show the meeting of 19 May that was opened. The two occurrence texts
// come in different spellings, and both have to be understood.
void TestCalendarRequests::readsRepeatingEvent()
{
    ServiceTestSession t;
    CalendarList list = ReadFixtureCalendars(t.session);
    EventValues v;
    v.occurrenceStart = QStringLiteral("20090519T09:00:00"); // as the page bridge passes it
    v.occurrenceEnd = QStringLiteral("2009-05-19T10:00:00"); // as a tooltip passes it

    CMarkupSTL xml;
    QVERIFY(LoadReply(xml, Fixture(QStringLiteral("event_repeating.xml"))));
    QVERIFY(CalendarRequests::ReadEvent(t.session, xml, true, list, v));

    QCOMPARE(v.title, QStringLiteral("주간 회의 & 점심"));
    QVERIFY(!v.allDay);
    // The clicked occurrence gives the dates; the series start is kept as it came.
    QCOMPARE(v.startDate, QStringLiteral("2009년 05월 19일"));
    QCOMPARE(v.startHour, 9);
    QCOMPARE(v.endDate, QStringLiteral("2009년 05월 19일"));
    QCOMPARE(v.endHour, 10);
    QCOMPARE(v.seriesStart, QStringLiteral("2009-05-05T09:00:00+09:00"));
    QVERIFY(v.url.isEmpty());
    QVERIFY(v.completedAt.isEmpty());
    QCOMPARE(v.description, QStringLiteral("3층 회의실"));
    QVERIFY(v.descriptionOpen);
    QVERIFY(v.repeating);
    QCOMPARE(v.rrule, QStringLiteral("FREQ=WEEKLY;INTERVAL=1;BYDAY=TU;"));

    // Alarm type 18 ticks both boxes and leaves bits 1, 4 and 8 clear.
    QCOMPARE(v.alarm.alarmType, 18);
    QVERIFY(v.alarm.programBox);
    QVERIFY(v.alarm.phoneBox);
    QVERIFY(v.alarm.leadListEnabled);
    QCOMPARE(v.alarm.leadIndex, 8);
    // The id of the alarm at the service is kept because a later change of the alarm is addressed
    // by it.
    QCOMPARE(v.alarm.alarmId, QStringLiteral("8812"));
    QVERIFY(v.alarm.hasServiceAlarm);

    // The event lives in "가족"; the first read-only calendar ("팀 공유") is taken out and the selection
    // still points at "가족".
    QCOMPARE(list.RealCount(), 2);
    QCOMPARE(list.items.at(0).ItemData(), 77);
    QCOMPARE(list.items.at(1).ItemData(), 9);
    // The index is that of the list after the removal: the calendar with id 9 stood at position 2
    // and moves to 1 once id 8 is gone.
    QCOMPARE(v.calendarIndex, 1);
}

void TestCalendarRequests::eventInReadOnlyCalendarKeepsTheList()
{
    ServiceTestSession t;
    CalendarList list = ReadFixtureCalendars(t.session);
    EventValues v;
    // The event's own calendar is the read-only one with id 8. It has to stay, or the event would
    // have no entry to select, so all three calendars remain.
    CalendarRequests::ApplyEventCalendar(8, list, v);
    QCOMPARE(list.RealCount(), 3);
    QCOMPARE(v.calendarIndex, 1);
    QVERIFY(list.items.at(v.calendarIndex).IsShared());

    // An id the list does not know selects nothing, and the read-only calendar still goes.
    CalendarList other = ReadFixtureCalendars(t.session);
    EventValues w;
    CalendarRequests::ApplyEventCalendar(4242, other, w);
    // With -1 as the index, a caller must check it before using it to address the list.
    QCOMPARE(w.calendarIndex, -1);
    QCOMPARE(other.RealCount(), 2);
    QVERIFY(other.hasAddEntry);
    QCOMPARE(other.items.last().ItemData(), 0);
}

void TestCalendarRequests::calendarDefaultAlarmApplies()
{
    ServiceTestSession t;
    CalendarList list = ReadFixtureCalendars(t.session);
    EventValues v;
    // The event takes over the default alarm of its calendar: type 18 ticks both boxes, and 1800
    // seconds selects the matching entry of the lead time list.
    CalendarRequests::ApplyEventCalendar(77, list, v);
    QCOMPARE(v.calendarIndex, 0);
    QCOMPARE(v.alarm.alarmType, 18);
    QVERIFY(v.alarm.programBox);
    QVERIFY(v.alarm.phoneBox);
    QVERIFY(v.alarm.leadListEnabled);
    QCOMPARE(v.alarm.leadIndex, AlarmLeadTimes::IndexOf(1800));

    // A calendar without a default alarm leaves the boxes clear and the list on 10 minutes.
    EventValues w;
    // Set beforehand to show that applying a calendar without a default alarm clears a ticked box
    // and does not just leave it alone.
    w.alarm.programBox = true;
    CalendarRequests::ApplyEventCalendar(9, list, w);
    QVERIFY(!w.alarm.programBox);
    QVERIFY(!w.alarm.leadListEnabled);
    QCOMPARE(w.alarm.leadIndex, 2);
}

// The hour is stored on the 24-hour clock and shown on the 12-hour one with a separate morning or
// afternoon flag. Hours 0 and 12 both show as 12, so only the flag tells 00:30 from 12:30.
void TestCalendarRequests::showsStartTimes_data()
{
    QTest::addColumn<QString>("startAt");
    QTest::addColumn<QString>("date");
    QTest::addColumn<bool>("afternoon");
    QTest::addColumn<QString>("time");

    QTest::newRow("half past midnight")
        << QStringLiteral("2009-05-12T00:30:00") << QStringLiteral("2009년 05월 12일") << false
        << QStringLiteral("12시 30분");
    QTest::newRow("just after noon") << QStringLiteral("2009-05-12T12:05:00")
                                     << QStringLiteral("2009년 05월 12일") << true
                                     << QStringLiteral("12시 05분");
    QTest::newRow("last minute") << QStringLiteral("2009-05-12T23:59:00+09:00")
                                 << QStringLiteral("2009년 05월 12일") << true << QStringLiteral("11시 59분");
}

void TestCalendarRequests::showsStartTimes()
{
    QFETCH(QString, startAt);
    QFETCH(QString, date);
    QFETCH(bool, afternoon);
    QFETCH(QString, time);

    ServiceTestSession t;
    CMarkupSTL xml;
    QVERIFY(LoadReply(xml, u"<event><start-at>" + startAt + u"</start-at></event>"));
    CalendarList list;
    EventValues v;
    // The reply holds nothing but start-at, so the other elements are allowed to be missing.
    QVERIFY(CalendarRequests::ReadEvent(t.session, xml, false, list, v));
    QCOMPARE(v.startDate, date);
    QCOMPARE(IsAfternoon(v.startHour), afternoon);
    QCOMPARE(ShownTime(v.startHour, v.startMinute), time);
    // Checks the way back from the shown hour. 0 is shown as 12 in the morning and must return to
    // 0, and 23 is shown as 11 in the afternoon and must return to 23.
    QCOMPARE(HourFrom12(v.startHour % 12 == 0 ? 12 : v.startHour % 12, afternoon), v.startHour);
}

// The reader writes into the values as it goes and stops at the first fault, without undoing
// anything. The columns say what must have arrived by then: an all-day mark in front of an empty
// start-at is kept, and an alarm without an id still leaves its type 2 behind.
void TestCalendarRequests::failedEventReadKeepsWhatWasRead_data()
{
    QTest::addColumn<QString>("reply");
    QTest::addColumn<bool>("allDay");
    QTest::addColumn<int>("alarmType");

    QTest::newRow("empty start-at") << QStringLiteral("<event><allday>true</allday><start-at/></event>")
                                    << true << 0;
    QTest::newRow("alarm without id")
        << QStringLiteral(
               "<event><allday>true</allday><alarm><alarm-type>2</alarm-type><delta-sec>60</delta-sec>"
               "</alarm></event>")
        << true << 2;
    QTest::newRow("alarm with empty type")
        << QStringLiteral("<event><alarm><alarm-type/><delta-sec>60</delta-sec><id>1</id></alarm></event>")
        << false << 0;
    QTest::newRow("repeating without rule")
        << QStringLiteral("<event><allday>true</allday><repeat-id>5</repeat-id></event>") << true << 0;
    // The error element is looked at before the fields, so the all-day mark behind it is not taken
    // over.
    QTest::newRow("service error") << QStringLiteral("<event><ERROR/><allday>true</allday></event>") << false
                                   << 0;
}

void TestCalendarRequests::failedEventReadKeepsWhatWasRead()
{
    QFETCH(QString, reply);
    QFETCH(bool, allDay);
    QFETCH(int, alarmType);

    ServiceTestSession t;
    CMarkupSTL xml;
    QVERIFY(LoadReply(xml, reply));
    CalendarList list;
    EventValues v;
    // Stands for what the user typed. None of the replies has a title, so a failed read must not
    // clear it.
    v.title = QStringLiteral("typed");
    QVERIFY(!CalendarRequests::ReadEvent(t.session, xml, true, list, v));
    QCOMPARE(v.allDay, allDay);
    QCOMPARE(v.alarm.alarmType, alarmType);
    QCOMPARE(v.title, QStringLiteral("typed"));
}

// Each row gives the complete body for one mix of title, day type, calendar default and boxes. The
// same lead index is used throughout, so the differing delta_sec values show where the lead time
// comes from when no box is ticked: 600 if the calendar has no default alarm, or the calendar's
// own value.
void TestCalendarRequests::createBodies_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("allDay");
    QTest::addColumn<int>("calendarAlarm");
    QTest::addColumn<bool>("programBox");
    QTest::addColumn<bool>("extras");
    QTest::addColumn<QString>("body");

    // The boxes win over the calendar default: type 18 would tick both, but only the program box
    // is set, so sms is sent as 0.
    QTest::newRow("timed, program alarm")
        << QStringLiteral("점심") << false << 18 << true << false
        << QStringLiteral(
               "event[title]=%EC%A0%90%EC%8B%AC&event[calendar_id]=77&event[allday]=false"
               "&event[start_at]=20090512T14:00:00&event[end_at]=20090512T15:30:00&meta[set_alarm]=true"
               "&alarm[delta_sec]=1800&alarm[program]=1&alarm[sms]=0");
    // An all-day event sends bare dates, without the time part that a timed one has.
    QTest::newRow("all day, no box, calendar without default")
        << QStringLiteral("점심") << true << 0 << false << false
        << QStringLiteral("event[title]=%EC%A0%90%EC%8B%AC&event[calendar_id]=77&event[allday]=true"
                          "&event[start_at]=20090512&event[end_at]=20090512&meta[set_alarm]=true"
                          "&alarm[delta_sec]=600&alarm[program]=0&alarm[sms]=0");
    // Type 13 is 1 + 4 + 8, so the keys for mail, touch and gadget are added. A create body names
    // these three only when they are set.
    QTest::newRow("no box, calendar default with mail, touch and gadget")
        << QStringLiteral("점심") << true << 13 << false << false
        << QStringLiteral(
               "event[title]=%EC%A0%90%EC%8B%AC&event[calendar_id]=77&event[allday]=true"
               "&event[start_at]=20090512&event[end_at]=20090512&meta[set_alarm]=true"
               "&alarm[delta_sec]=3600&alarm[program]=0&alarm[sms]=0&alarm[quillo]=1&alarm[touch]=1"
               "&alarm[gadget]=1");
    // Free text is percent-encoded as UTF-8, otherwise the & in the title or the url would start a
    // new key. The repeat rule goes out as it is, with its = and ; characters.
    QTest::newRow("ampersand and Hangul, description, url and rule")
        << QStringLiteral("A&B 회의") << false << 0 << false << true
        << QStringLiteral(
               "event[title]=A%26B%20%ED%9A%8C%EC%9D%98&event[calendar_id]=77&event[allday]=false"
               "&event[start_at]=20090512T14:00:00&event[end_at]=20090512T15:30:00&meta[set_alarm]=true"
               "&alarm[delta_sec]=600&alarm[program]=0&alarm[sms]=0"
               "&event[description]=3%EC%B8%B5%20%ED%9A%8C%EC%9D%98%EC%8B%A4"
               "&event[url]=http%3A%2F%2Fexample.com%2F%3Fa%3D1%26b%3D2"
               "&meta[set_repeat]=true&repeat[setting]=true&&repeat[rrule]=FREQ=DAILY;INTERVAL=2;");
}

void TestCalendarRequests::createBodies()
{
    QFETCH(QString, title);
    QFETCH(bool, allDay);
    QFETCH(int, calendarAlarm);
    QFETCH(bool, programBox);
    QFETCH(bool, extras);
    QFETCH(QString, body);

    EventValues v;
    v.title = title;
    v.allDay = allDay;
    v.startDate = QStringLiteral("2009년 05월 12일");
    v.endDate = QStringLiteral("2009년 05월 12일");
    // Two o'clock in the afternoon becomes 14 and three o'clock 15, which gives T14:00:00 and,
    // with the 30 minutes, T15:30:00 in the timed bodies.
    v.startHour = HourFrom12(2, true);
    v.endHour = HourFrom12(3, true);
    v.endMinute = 30;
    v.alarm.programBox = programBox;
    v.alarm.leadIndex = 4;
    if (extras) {
        v.description = QStringLiteral("3층 회의실");
        v.descriptionOpen = true;
        v.url = QStringLiteral("http://example.com/?a=1&b=2");
        v.repeating = true;
        v.rrule = QStringLiteral("FREQ=DAILY;INTERVAL=2;");
    } else {
        v.description = QStringLiteral("closed area is not sent");
    }
    // The calendar with type 13 gets 3600 seconds and the others 1800, so that row can only pass
    // if the lead time is taken from the calendar.
    QCOMPARE(CalendarRequests::CreateEventBody(
                 v, Calendar(QStringLiteral("77"), calendarAlarm, calendarAlarm == 13 ? 3600 : 1800)),
             body);
}

// The rows vary the occurrence, the dates in the form and the scope of the change, and give only
// the part of the body that depends on them. is_date_changed is true as soon as one of the two
// dates differs from the date of the occurrence that was opened.
void TestCalendarRequests::updateBodies_data()
{
    QTest::addColumn<QString>("occurrenceStart");
    QTest::addColumn<QString>("startDate");
    QTest::addColumn<QString>("endDate");
    QTest::addColumn<int>("scope");
    QTest::addColumn<QString>("middle"); // from is_date_changed up to the alarm keys

    const QString may19 = QStringLiteral("2009년 05월 19일");
    const QString may21 = QStringLiteral("2009년 05월 21일");
    QTest::newRow("dates kept, one day")
        << QStringLiteral("2009-05-19T09:00:00") << may19 << may19 << 1
        << QStringLiteral("&meta[is_date_changed]=false&meta_event[modify_type]=oneday"
                          "&meta_event[start_at]=2009-05-19T09:00:00");
    QTest::newRow("both dates moved")
        << QStringLiteral("2009-05-19T09:00:00") << may21 << may21 << 1
        << QStringLiteral("&meta[is_date_changed]=true&meta_event[modify_type]=oneday"
                          "&meta_event[start_at]=2009-05-19T09:00:00");
    QTest::newRow("only the start moved")
        << QStringLiteral("2009-05-19T09:00:00") << QStringLiteral("2009년 05월 18일") << may19 << 2
        << QStringLiteral("&meta[is_date_changed]=true&meta_event[modify_type]=after"
                          "&meta_event[start_at]=2009-05-19T09:00:00");
    // The compact spelling names the same day, so the dates count as unchanged, yet the occurrence
    // is sent back exactly as it came, without dashes.
    QTest::newRow("compact occurrence, dates kept")
        << QStringLiteral("20090519T09:00:00") << may19 << may19 << 1
        << QStringLiteral("&meta[is_date_changed]=false&meta_event[modify_type]=oneday"
                          "&meta_event[start_at]=20090519T09:00:00");
    // A change to the whole series needs no occurrence, so start_at is left out. Scope 0 leaves
    // out modify_type as well.
    QTest::newRow("whole series") << QStringLiteral("2009-05-19T09:00:00") << may19 << may19 << 3
                                  << QStringLiteral(
                                         "&meta[is_date_changed]=false&meta_event[modify_type]=all");
    QTest::newRow("no scope") << QStringLiteral("2009-05-19T09:00:00") << may19 << may19 << 0
                              << QStringLiteral("&meta[is_date_changed]=false");
}

void TestCalendarRequests::updateBodies()
{
    QFETCH(QString, occurrenceStart);
    QFETCH(QString, startDate);
    QFETCH(QString, endDate);
    QFETCH(int, scope);
    QFETCH(QString, middle);

    EventValues v = WeeklyOccurrence();
    v.occurrenceStart = occurrenceStart;
    v.startDate = startDate;
    v.endDate = endDate;
    // The form's date text is turned into digits only, so 19 May 2009 is sent as
    // 20090519T09:00:00. An update sends completed_at and url even when they are empty, while a
    // create body leaves them out.
    const QString head =
        QStringLiteral("event[title]=%ED%9A%8C%EC%9D%98&event[calendar_id]=9&event[allday]=false"
                       "&event[start_at]=") +
        DateBox::Compact(startDate) + u"T09:00:00&event[end_at]=" + DateBox::Compact(endDate) +
        u"T10:00:00&event[completed_at]=&event[url]=";
    // All five alarm keys are written here, with 0 for those not set, unlike in a create body. The
    // 259200 seconds come from lead index 8, as the calendar passed below has no default alarm.
    // The closing _method=put names the intended HTTP method inside the body.
    const QString tail = QStringLiteral("&meta[set_alarm]=true&alarm[delta_sec]=259200&alarm[quillo]=0"
                                        "&alarm[program]=1&alarm[touch]=0&alarm[gadget]=0&alarm[sms]=1"
                                        "&meta[set_repeat]=true&repeat[setting]=true&&repeat[rrule]="
                                        "FREQ=WEEKLY;INTERVAL=1;BYDAY=TU;&_method=put");
    QCOMPARE(CalendarRequests::UpdateEventBody(v, Calendar(QStringLiteral("9"), 0, 0), ChangeScope(scope)),
             head + middle + tail);
}

void TestCalendarRequests::deleteBodies_data()
{
    QTest::addColumn<int>("scope");
    QTest::addColumn<QString>("body");

    // With no scope there is nothing in front of the method key, and the body starts with its &
    // sign.
    QTest::newRow("single event") << 0 << QStringLiteral("&_method=delete");
    QTest::newRow("one occurrence")
        << 1
        << QStringLiteral(
               "meta_event[modify_type]=oneday&meta_event[start_at]=2009-05-19T09:00:00&_method=delete");
    QTest::newRow("this and later")
        << 2
        << QStringLiteral(
               "meta_event[modify_type]=after&meta_event[start_at]=2009-05-19T09:00:00&_method=delete");
    // The whole series is named without an occurrence; the other two scopes need one to say where
    // the change applies.
    QTest::newRow("whole series") << 3 << QStringLiteral("meta_event[modify_type]=all&_method=delete");
    // A scope outside the known values falls back to the narrowest one, so it deletes a single
    // occurrence and not the series.
    QTest::newRow("unknown scope reads as one day")
        << 7
        << QStringLiteral(
               "meta_event[modify_type]=oneday&meta_event[start_at]=2009-05-19T09:00:00&_method=delete");
}

void TestCalendarRequests::deleteBodies()
{
    QFETCH(int, scope);
    QFETCH(QString, body);
    QCOMPARE(CalendarRequests::DeleteEventBody(ChangeScope(scope), QStringLiteral("2009-05-19T09:00:00")),
             body);
}

// Covers the alarm of an event in a shared calendar, which is sent apart from the event. Changing
// an existing alarm puts everything in the address: the alarm id in the path, the event id and the
// alarm keys in the query. Creating one sends a body with just the lead time and the two boxes.
void TestCalendarRequests::sharedCalendarAlarm()
{
    EventAlarmState alarm;
    alarm.alarmType = 5; // mail and touch, carried as they came
    alarm.alarmId = QStringLiteral("31");
    alarm.phoneBox = true;
    alarm.leadIndex = 5;
    // Type 5 has the bits 1 and 4, which set the mail and touch keys. The sms key comes from the
    // phone box and not from the type, and lead index 5 gives 3600 seconds.
    QCOMPARE(CalendarRequests::UpdateEventAlarmPath(QStringLiteral("4021"), alarm),
             QStringLiteral("/alarms/31?alarmable_type=event&alarmable_id=4021&alarm[delta_sec]=3600"
                            "&alarm[quillo]=1&alarm[program]=0&alarm[touch]=1&alarm[gadget]=0&alarm[sms]=1"));
    QCOMPARE(CalendarRequests::CreateEventAlarmBody(alarm),
             std::optional<QString>(QStringLiteral("&alarm[delta_sec]=3600&alarm[program]=0&alarm[sms]=1")));

    // Nothing to create when both boxes are clear.
    alarm.phoneBox = false;
    QVERIFY(!CalendarRequests::CreateEventAlarmBody(alarm));
}

// Only the exact lower-case refusal counts as a no, with or without a line end behind it. Every
// other answer in the table, the empty one included, is taken as authorized.
void TestCalendarRequests::smsAuthorizationReply_data()
{
    QTest::addColumn<QString>("reply");
    QTest::addColumn<bool>("authorized");

    QTest::newRow("refused") << QStringLiteral("authorized false") << false;
    QTest::newRow("refused with line end") << QStringLiteral("authorized false\r\n") << false;
    QTest::newRow("granted") << QStringLiteral("authorized true") << true;
    QTest::newRow("no answer keeps the box") << QString() << true;
    QTest::newRow("other case is not a refusal") << QStringLiteral("Authorized False") << true;
}

void TestCalendarRequests::smsAuthorizationReply()
{
    QFETCH(QString, reply);
    QFETCH(bool, authorized);
    QCOMPARE(CalendarRequests::IsAuthorizationReply(reply), authorized);
}

void TestCalendarRequests::preferenceDefaultAlarm_data()
{
    QTest::addColumn<QString>("reply");
    QTest::addColumn<bool>("useEventUrl");
    QTest::addColumn<int>("alarmType");
    QTest::addColumn<int>("deltaSec");
    QTest::newRow("default alarm")
        << QStringLiteral(u"<preference><use-event-url>true</use-event-url><alarm><alarm-type>3</alarm-type>"
                          "<delta-sec>1800</delta-sec></alarm></preference>")
        << true << 3 << 1800;
    // Elements that are missing, or present but empty as in the last row, leave the alarm at type
    // 0 and 600 seconds.
    QTest::newRow("no alarm keeps the defaults")
        << QStringLiteral(u"<preference><use-event-url>false</use-event-url></preference>") << false << 0
        << 600;
    QTest::newRow("empty values keep the defaults")
        << QStringLiteral(
               u"<preference><alarm><alarm-type></alarm-type><delta-sec></delta-sec></alarm></preference>")
        << false << 0 << 600;
}

void TestCalendarRequests::preferenceDefaultAlarm()
{
    QFETCH(QString, reply);
    QFETCH(bool, useEventUrl);
    QFETCH(int, alarmType);
    QFETCH(int, deltaSec);
    ServiceTestSession t;
    CMarkupSTL xml;
    QVERIFY(LoadReply(xml, reply));
    // Starts with the opposite of the expected value, so the row passes only if the read really
    // writes it. In the last row the element is missing, and the flag must still change from true
    // to false.
    bool url = !useEventUrl;
    // Left as constructed, since two of the rows expect its initial values to survive the read.
    PreferenceAlarm alarm;
    QVERIFY(CalendarRequests::ReadPreference(t.session, xml, url, alarm));
    QCOMPARE(url, useEventUrl);
    QCOMPARE(alarm.alarmType, alarmType);
    QCOMPARE(alarm.deltaSec, deltaSec);
}

// Starts the tests with a core application only, so they run without a display. The moc output has
// to be included after the class because the class is declared in this source file.
QTEST_GUILESS_MAIN(TestCalendarRequests)
#include "tst_calendarrequests.moc"
