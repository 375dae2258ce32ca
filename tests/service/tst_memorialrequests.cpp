/*
 * Checks how memorial entries travel to and from the service: a reply in XML is read into
 * MemorialValues, and the values are written out as create, update and delete bodies. The body
 * tests compare whole strings, so the order of the parameters counts as much as their values.
 * Their rows start from one common birthday and change the fields the case is about. The reading
 * tests load the XML first and pass it on with a session, which receives the error code when the
 * service reports one. Lead times, kinds and the solar to lunar conversion have tables of their
 * own.
 */
#include "service/memorialrequests.h"

#include "service/calendarrequests.h"

#include "servicetestsession.h"

#include <QtTest>

// Lets the test tables keep MemorialValues in a column and QFETCH take them out again.
Q_DECLARE_METATYPE(MemorialValues)

namespace {

// The title as it stands in a body: UTF-8 bytes, percent-encoded, with the blank as %20 and not as
// a plus sign.
constexpr char kTitle[] = "%ED%95%A0%EB%A8%B8%EB%8B%88%20%EC%83%9D%EC%8B%A0"; // 할머니 생신

MemorialValues Birthday()
{
    MemorialValues v;
    v.calendarId = QStringLiteral("77");
    // Unlike the calendar id, this id appears in none of the expected bodies.
    v.memorialId = QStringLiteral("12");
    v.title = QStringLiteral("할머니 생신");
    v.solarDate = QStringLiteral("2009년 10월 20일");
    // CreateBody falls back on these two when no alarm is chosen: channel bit 1 becomes
    // alarm[quillo]=1 and 86400 seconds is one day. The update rows do not pick them up and send
    // 600 seconds instead.
    v.defaultChannels = 1;
    v.defaultLeadSeconds = 86400;
    // A bare scheme counts as no address, and the bodies send an empty event[url] for it.
    v.url = QStringLiteral("http://");
    return v;
}

} // namespace

class TestMemorialRequests : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readsLunarMemorial();
    void readErrorSetsCode_data();
    void readErrorSetsCode();
    void convertsLeadTimes_data();
    void convertsLeadTimes();
    void readsKinds_data();
    void readsKinds();
    void createBodies_data();
    void createBodies();
    void updateBodies_data();
    void updateBodies();
    void deleteBodies_data();
    void deleteBodies();
    void readsSolarToLunar_data();
    void readsSolarToLunar();
};

void TestMemorialRequests::readsLunarMemorial()
{
    ServiceTestSession t;
    CMarkupSTL xml;
    QVERIFY(LoadReply(xml, Fixture(QStringLiteral("memorial_lunar.xml"))));
    MemorialValues v;
    QVERIFY(MemorialRequests::ReadMemorial(t.session, xml, v));

    QCOMPARE(v.title, QStringLiteral("할머니 생신"));
    QCOMPARE(v.calendarId, QStringLiteral("77"));
    QCOMPARE(v.solarDate, QStringLiteral("2009년 10월 20일"));
    QVERIFY(v.lunar);
    QCOMPARE(v.lunarYear, 2009);
    QCOMPARE(v.lunarMonth, 5);
    QCOMPARE(v.lunarDay, 30); // day 31 of the reply: the lunar lists stop at 30
    QVERIFY(v.leapMonth);
    QCOMPARE(v.kindIndex, 0);
    QVERIFY(v.repeating);
    QCOMPARE(v.rrule, QStringLiteral("FREQ=YEARLY;INTERVAL=1;"));
    // The channels are bits: 3 is 1 (quillo) plus 2 (program). That is why the program box is
    // ticked while the sms box is not.
    QCOMPARE(v.channels, 3);
    QVERIFY(v.programBox);
    QVERIFY(!v.smsBox);
    QVERIFY(v.leadListEnabled);
    // Three days of 86400 seconds each.
    QCOMPARE(v.leadSeconds, 259200);
    QCOMPARE(v.leadIndex, 8); // "3일전"
    QCOMPARE(v.url, QStringLiteral("http://example.com/family?a=1&b=2"));
    QCOMPARE(v.description, QStringLiteral("케이크 준비"));
    QVERIFY(v.descriptionOpen);

    // The leap month round trip: what was read is sent back with L9.
    QVERIFY(MemorialRequests::CreateBody(v).contains(u"&meta[lunar_str]=2009-05-30L9&"));
}

void TestMemorialRequests::readErrorSetsCode_data()
{
    QTest::addColumn<QString>("reply");
    QTest::addColumn<int>("code");

    // The number in TYPE becomes the session's last error. An empty or absent TYPE still counts as
    // an error and gives 7008.
    QTest::newRow("error with type") << QStringLiteral(
                                            "<memorial><ERROR TYPE=\"3001\"/><title>x</title></memorial>")
                                     << 3001;
    QTest::newRow("error with empty type")
        << QStringLiteral("<memorial><ERROR TYPE=\"\"/></memorial>") << 7008;
    QTest::newRow("error without type") << QStringLiteral("<memorial><ERROR/></memorial>") << 7008;
}

void TestMemorialRequests::readErrorSetsCode()
{
    QFETCH(QString, reply);
    QFETCH(int, code);
    // A new session for each row, so no error code is left over from the row before.
    ServiceTestSession t;
    CMarkupSTL xml;
    QVERIFY(LoadReply(xml, reply));
    MemorialValues v;
    // Filled in beforehand to show that a failed read leaves the values alone: the first reply
    // carries the title "x", which must not replace this one.
    v.title = QStringLiteral("kept");
    QVERIFY(!MemorialRequests::ReadMemorial(t.session, xml, v));
    QCOMPARE(t.session.LastError(), code);
    QCOMPARE(v.title, QStringLiteral("kept"));
}

void TestMemorialRequests::convertsLeadTimes_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("sent");
    QTest::addColumn<QString>("label"); // what the list shows at the position; empty outside it

    // Each label sends the lead time it shows and reads back to itself.
    QTest::newRow("1 minute") << 0 << 60 << QStringLiteral("1분전");
    QTest::newRow("1 day") << 7 << 86400 << QStringLiteral("1일전");
    QTest::newRow("3 days") << 8 << 259200 << QStringLiteral("3일전");
    QTest::newRow("7 days") << 9 << 604800 << QStringLiteral("7일전");
    // The list has positions 0 to 9. On either side of it the lead time is 600 seconds, the same
    // as "10분전".
    QTest::newRow("before the list") << -1 << 600 << QString();
    QTest::newRow("past the list") << 10 << 600 << QString();
}

void TestMemorialRequests::convertsLeadTimes()
{
    QFETCH(int, position);
    QFETCH(int, sent);
    QFETCH(QString, label);
    QCOMPARE(MemorialAlarmLeadTimes::SecondsAt(position), sent);
    // The rows outside the list cannot be read back to themselves: their 600 seconds belong to
    // position 2, not to -1 or 10.
    if (!label.isEmpty()) {
        // The label comes from AlarmLeadTimes and the seconds from MemorialAlarmLeadTimes, so both
        // lists have to keep the same order.
        QCOMPARE(AlarmLeadTimes::LabelAt(position).trimmed(), label);
        QCOMPARE(MemorialAlarmLeadTimes::IndexOf(sent), position);
    }
    // Seconds no label shows fall back to "10분전".
    QCOMPARE(MemorialAlarmLeadTimes::IndexOf(600), 2);
    QCOMPARE(MemorialAlarmLeadTimes::IndexOf(1200), 2);
}

void TestMemorialRequests::readsKinds_data()
{
    QTest::addColumn<QString>("classType");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("sentBack");

    QTest::newRow("birthday") << QStringLiteral("1") << 0 << 1;
    // Wire numbers start at 1 and list positions at 0, so 5 stands at position 4. Wire number 0
    // comes last, at position 5, which also takes empty and unknown texts.
    QTest::newRow("founding day") << QStringLiteral("5") << 4 << 5;
    QTest::newRow("other") << QStringLiteral("0") << 5 << 0;
    QTest::newRow("empty") << QString() << 5 << 0;
    // This does not survive a round trip: 42 reads as position 5 and is sent back as 0.
    QTest::newRow("unknown number") << QStringLiteral("42") << 5 << 0;
}

void TestMemorialRequests::readsKinds()
{
    QFETCH(QString, classType);
    QFETCH(int, index);
    QFETCH(int, sentBack);
    QCOMPARE(MemorialKind::IndexOf(classType), index);
    QCOMPARE(MemorialKind::WireNumber(index), sentBack);
}

void TestMemorialRequests::createBodies_data()
{
    QTest::addColumn<MemorialValues>("values");
    QTest::addColumn<QString>("body");

    // A lunar memorial sends its date only as meta[lunar_str], with L9 after the day for the leap
    // month. The solar date that Birthday() sets is left out, so there is no event[start_at].
    MemorialValues lunar = Birthday();
    lunar.lunar = true;
    lunar.lunarYear = 2009;
    lunar.lunarMonth = 9;
    lunar.lunarDay = 3;
    lunar.leapMonth = true;
    lunar.repeating = true;
    lunar.rrule = QStringLiteral("FREQ=YEARLY;INTERVAL=1;");
    QTest::newRow("leap month, default alarm, url placeholder")
        << lunar
        << QLatin1String("event[title]=") + kTitle +
               u"&event[calendar_id]=77&meta[date_format]=lunar&meta[lunar_str]=2009-09-03L9&event[class_"
               u"type]=1"
               u"&meta[write_type]=mini&meta[set_alarm]=true&meta[default_alarm]=true&alarm[delta_sec]=86400"
               u"&alarm[program]=0&alarm[sms]=0&alarm[quillo]=1&event[url]="
               u"&meta[set_repeat]=true&repeat[setting]=true&&repeat[rrule]=FREQ=YEARLY;INTERVAL=1;";

    MemorialValues solar = Birthday();
    solar.kindIndex = MemorialKind::kOther;
    // With the box ticked the alarm counts as chosen: meta[default_alarm] turns false and the lead
    // time comes from leadIndex, 604800 seconds, not from the default of 86400.
    solar.programBox = true;
    solar.leadIndex = 9; // "7일전"
    // 12 is 4 (touch) plus 8 (gadget). These channels still come from the defaults when the alarm
    // is chosen. Bit 1 is not set, so alarm[quillo] is missing altogether, while program and sms
    // are written even when they are 0.
    solar.defaultChannels = 12;
    // The & inside the address has to go out as %26, otherwise it would end event[url] and start a
    // parameter named b.
    solar.url = QStringLiteral("http://example.com/family?a=1&b=2");
    solar.description = QStringLiteral("케이크 준비");
    solar.descriptionOpen = true;
    QTest::newRow("solar, chosen alarm, url with a query")
        << solar
        << QLatin1String("event[title]=") + kTitle +
               u"&event[calendar_id]=77&meta[date_format]=solar&event[start_at]=20091020&event[class_type]=0"
               u"&meta[write_type]=mini&meta[set_alarm]=true&meta[default_alarm]=false&alarm[delta_sec]="
               u"604800"
               u"&alarm[program]=1&alarm[sms]=0&alarm[touch]=1&alarm[gadget]=1"
               u"&event[description]=%EC%BC%80%EC%9D%B4%ED%81%AC%20%EC%A4%80%EB%B9%84"
               u"&event[url]=http%3A%2F%2Fexample.com%2Ffamily%3Fa%3D1%26b%3D2";
}

void TestMemorialRequests::createBodies()
{
    QFETCH(MemorialValues, values);
    QFETCH(QString, body);
    QCOMPARE(MemorialRequests::CreateBody(values), body);
}

void TestMemorialRequests::updateBodies_data()
{
    QTest::addColumn<MemorialValues>("values");
    // 1 is one day, 2 is this day and after, 3 is the whole series. The rows without repetition
    // pass 0, and their bodies carry no modify_type.
    QTest::addColumn<int>("scope");
    QTest::addColumn<QString>("tail"); // after the class type and alarm switch

    // Each row puts this in front of its own part, so the column holds the complete body.
    const QString head = QLatin1String("event[title]=") + kTitle +
                         u"&event[calendar_id]=77&meta[date_format]=solar&event[start_at]=20091020"
                         u"&event[class_type]=1&meta[write_type]=mini&meta[set_alarm]=true";

    MemorialValues single = Birthday();
    // An update states that there is no repetition with repeat[setting]=false, where a create body
    // leaves the repeat parameters out.
    QTest::newRow("no repetition, no alarm")
        << single << 0
        << head + u"&alarm[delta_sec]=600&alarm[sms]=0&alarm[program]=0&event[url]=&event[completed_at]="
                  u"&meta[set_repeat]=tue&repeat[setting]=false&_method=put";

    MemorialValues ticked = Birthday();
    ticked.programBox = true;
    // Position 7 is one day, hence 86400. The ticked box alone switches the program channel on,
    // although the memorial had no channels stored.
    ticked.leadIndex = 7;
    QTest::newRow("alarm box ticked on a memorial without alarm")
        << ticked << 0
        << head + u"&alarm[delta_sec]=86400&alarm[program]=1&alarm[sms]=0&event[url]=&event[completed_at]="
                  u"&meta[set_repeat]=tue&repeat[setting]=false&_method=put";

    MemorialValues yearly = Birthday();
    yearly.repeating = true;
    yearly.rrule = QStringLiteral("FREQ=YEARLY;INTERVAL=1;");
    // 11 in all: quillo (1), program (2) and gadget (8). The two boxes decide over program and
    // sms, so program goes out as 0 and sms as 1, while quillo and gadget are carried over from
    // the stored bits.
    yearly.channels = 3 | 8;
    yearly.programBox = false; // the user cleared it
    yearly.smsBox = true;
    yearly.leadIndex = 2;
    yearly.completedAt = QStringLiteral("2009-10-20T08:00:00");
    // The day of the series that is being edited. It is compared with solarDate to fill
    // meta[is_date_changed]; here both are 20 October 2009, so the body says false.
    yearly.occurrenceDate = QStringLiteral("20091020");
    const QString yearlyAlarm =
        QStringLiteral("&alarm[delta_sec]=600&alarm[quillo]=1&alarm[program]=0&alarm[gadget]=1"
                       "&alarm[sms]=1&event[url]=&event[completed_at]=2009-10-20T08:00:00");
    const QString rule = QStringLiteral("&meta[set_repeat]=true&repeat[setting]=true&&repeat[rrule]="
                                        "FREQ=YEARLY;INTERVAL=1;&_method=put");
    QTest::newRow("occurrence kept, one day")
        << yearly << 1
        << head + yearlyAlarm +
               u"&meta[is_date_changed]=false&meta_event[start_at]=2009-10-20"
               u"&meta_event[modify_type]=oneday" +
               rule;

    // The new day goes into event[start_at] and the old one into meta_event[start_at], so the body
    // names both. The occurrence date is written with dashes here and without them above; both
    // forms give 2009-10-20.
    MemorialValues moved = yearly;
    moved.solarDate = QStringLiteral("2009년 10월 21일");
    moved.occurrenceDate = QStringLiteral("2009-10-20");
    QTest::newRow("date moved, whole series")
        << moved << 3
        << QString(head).replace(QStringLiteral("20091020"), QStringLiteral("20091021")) + yearlyAlarm +
               u"&meta[is_date_changed]=true&meta_event[start_at]=2009-10-20&meta_event[modify_type]=all" +
               rule;
}

void TestMemorialRequests::updateBodies()
{
    QFETCH(MemorialValues, values);
    QFETCH(int, scope);
    QFETCH(QString, tail);
    QCOMPARE(MemorialRequests::UpdateBody(values, ChangeScope(scope)), tail);
}

void TestMemorialRequests::deleteBodies_data()
{
    QTest::addColumn<bool>("repeating");
    QTest::addColumn<QString>("date");
    QTest::addColumn<int>("scope");
    QTest::addColumn<QString>("body");

    QTest::newRow("one day")
        << true << QStringLiteral("20091020") << 1
        << QStringLiteral("meta_event[modify_type]=oneday&meta_event[start_at]=2009-10-20&_method=delete");
    QTest::newRow("after") << true << QStringLiteral("2009-10-20") << 2
                           << QStringLiteral("meta_event[modify_type]=after&meta_event[start_at]=2009-10-20"
                                             "&_method=delete");
    // Deleting the whole series leaves the date out even though one is given, unlike an update
    // with the same scope.
    QTest::newRow("all") << true << QStringLiteral("20091020") << 3
                         << QStringLiteral("meta_event[modify_type]=all&_method=delete");
    // Without an occurrence date the scope cannot be applied and is dropped, leaving the plain
    // delete. A memorial that does not repeat gets the same body, whatever date and scope it has.
    QTest::newRow("repeating without a date") << true << QString() << 1 << QStringLiteral("&_method=delete");
    QTest::newRow("single memorial") << false << QStringLiteral("20091020") << 1
                                     << QStringLiteral("&_method=delete");
}

void TestMemorialRequests::deleteBodies()
{
    QFETCH(bool, repeating);
    QFETCH(QString, date);
    QFETCH(int, scope);
    QFETCH(QString, body);
    MemorialValues v = Birthday();
    v.repeating = repeating;
    v.occurrenceDate = date;
    QCOMPARE(MemorialRequests::DeleteBody(v, ChangeScope(scope)), body);
}

void TestMemorialRequests::readsSolarToLunar_data()
{
    QTest::addColumn<QString>("reply");
    QTest::addColumn<QString>("lunar");

    // Month and day are padded to two digits, so 4 becomes 04, the form the date boxes show.
    QTest::newRow("converted") << QStringLiteral(
                                      "<lunar><year>2009</year><month>4</month><day>25</day></lunar>")
                               << QStringLiteral("2009년 04월 25일");
    // A part that is missing or empty gives an empty string, never half a date, and so does a
    // reply with an ERROR element.
    QTest::newRow("no day") << QStringLiteral("<lunar><year>2009</year><month>4</month></lunar>")
                            << QString();
    QTest::newRow("empty month") << QStringLiteral("<lunar><year>2009</year><month/><day>1</day></lunar>")
                                 << QString();
    QTest::newRow("service error") << QStringLiteral(
                                          "<lunar><ERROR TYPE=\"1\"/><month>4</month><day>25</day></lunar>")
                                   << QString();
}

void TestMemorialRequests::readsSolarToLunar()
{
    QFETCH(QString, reply);
    QFETCH(QString, lunar);
    ServiceTestSession t;
    CMarkupSTL xml;
    QVERIFY(LoadReply(xml, reply));
    QCOMPARE(MemorialRequests::ReadSolarToLunar(t.session, xml), lunar);
    // The request does not depend on the row. It sends the day with dashes and leading zeros.
    QCOMPARE(MemorialRequests::SolarToLunarBody(QDate(2009, 5, 9)), QStringLiteral("solar=2009-05-09"));
}

QTEST_GUILESS_MAIN(TestMemorialRequests)
#include "tst_memorialrequests.moc"
