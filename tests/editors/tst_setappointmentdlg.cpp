// The event editor against a private local service: what it opens with, what each rule does to its
// controls, and what a save or a delete stores on the service.
#include "editors/dlgsetappointrecur.h"
#include "editors/dlgsetrecurrence.h"
#include "editors/editorwindows.h"
#include "editors/myedit.h"
#include "editors/recurmonth.h"
#include "editors/setappointmentdlg.h"
#include "notify/phonetooltip.h"
#include "orvokit/httpcontext.h"
#include "orvolink/helpdlg.h"
#include "pagehost/navigationbridge.h"
#include "service/hostroles.h"
#include "service/servicesession.h"
#include "service/settingsstore.h"

#include "pagehost/recordingbridgehost.h"
#include "support/desktopstubs.h"
#include "support/localserviceprocess.h"
#include "support/recordingmessages.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// A Wednesday; the demo data is made relative to it.
const QDateTime kNow(QDate(2026, 12, 16), QTime(9, 10));

// One message box as the editor asked for it through deps.message. The numeric argument is not
// kept, so tests can check the caption and the wording but not the kind of box.
struct Shown
{
    QString caption;
    QString text;
};

// Runs `step` once the next modal window is up (the scope dialog, the recurrence editor).
template<typename Dialog, typename Step> void WhenModal(Step step)
{
    // The step has to be queued before the call that opens the dialog, because that call does not
    // return until the dialog closes. The zero timer then fires inside the dialog's own event
    // loop, and the wait covers the time until the window is active. The step is copied into the
    // timer, but what it captures by reference must outlive the modal call.
    QTimer::singleShot(0, [step] {
        QTRY_VERIFY(qobject_cast<Dialog *>(QApplication::activeModalWidget()));
        step(qobject_cast<Dialog *>(QApplication::activeModalWidget()));
    });
}

} // namespace

// Qt Test runs init and cleanup around each test function and around each data row, so a row
// starts with a fresh service, session and settings file. Tests build an editor with Make, act on
// its controls by object name, then check two sides: the request the service received (LastSent)
// and what the service now reports for a day (Item, Items).
class TestSetAppointmentDlg : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void newEventOpensWithDefaults();
    void createTimedEventFromQuickEntry();
    void createAllDayEvent();
    void createRepeatingEvent_data();
    void createRepeatingEvent();
    void editOccurrenceWithScope_data();
    void editOccurrenceWithScope();
    void cancelledScopeSendsNothing();
    void deleteWithScope_data();
    void deleteWithScope();
    void sharedCalendarWritesOnlyTheAlarm();
    void readOnlyCalendarDisablesControls();
    void validationKeepsTheDialog_data();
    void validationKeepsTheDialog();
    void serviceFaultKeepsTheInput_data();
    void serviceFaultKeepsTheInput();
    void descriptionAreaGrowsAndSendsOnlyWhenOpen();
    void pageClickOpensTheEditor();
    void addCategoryEntryOpensThePage();
    void addCategoryQuestionOffersCancel();
    void phoneAlarmNeedsAuthorization_data();
    void phoneAlarmNeedsAuthorization();
    void switchToAnniversary_data();
    void switchToAnniversary();
    void keys();
    void dateAndTimeRules();
    void hiddenCalendarAndLinkRow();
    void hintPictureGivesTheFocusBack();
    // Not a check: with ORVO_PICTURES_DIR set, writes a PNG of each state of the editor and its dialogs.
    void pictures();

private:
    // An empty id makes a new event on `date`. With an id the stored event is loaded, and `start`
    // and `end` then pick one occurrence of a series. The dialog is built but not shown.
    std::unique_ptr<CSetAppointmentDlg> Make(const QString &date, const QString &id = {},
                                             const QString &start = {}, const QString &end = {});
    // The page's record of one event on `day`, by title.
    QJsonObject Item(const QDate &day, const QString &title);
    QList<QJsonObject> Items(const QDate &day);
    // Gives the newest received request under the path prefix, or a default one with an empty path
    // when none matches. "Nothing was sent" is therefore checked as path.isEmpty().
    LocalServiceProcess::Request LastSent(const QString &pathPrefix, const QByteArray &method = {});
    // Looks a control up by its object name. A name that does not exist, or that belongs to a
    // widget of another type, gives null and a warning with the name, which points at the cause in
    // the test log.
    template<typename T> T *Child(QWidget *dlg, const char *name)
    {
        T *w = dlg->findChild<T *>(QLatin1String(name));
        if (!w)
            qWarning("no control %s", name);
        return w;
    }

    std::unique_ptr<LocalServiceProcess> m_service;
    std::unique_ptr<QTemporaryDir> m_settingsDir;
    std::unique_ptr<HttpContext> m_http;
    std::unique_ptr<HostRoles> m_hosts;
    std::unique_ptr<NoBrowser> m_browser;
    std::unique_ptr<ServiceSession> m_session;
    std::unique_ptr<NoAutoStart> m_autoStart;
    std::unique_ptr<SettingsStore> m_settings;
    // Filled by the message callback in Make, in the order the boxes were asked for.
    QList<Shown> m_shown;
    QList<bool> m_answers; // what the next message boxes answer; OK when empty
    // Service pages, links and switches to the anniversary editor all land in this one list, so a
    // test sees their order as well as their number.
    QStringList m_opened;
};

void TestSetAppointmentDlg::init()
{
    m_service = std::make_unique<LocalServiceProcess>();
    // The service gets the same moment that Make gives the editor as its clock. Both must agree on
    // what today is, or fixed dates such as 16 December would not meet the demo events.
    QVERIFY2(m_service->Start({u"--now"_s, kNow.toString(Qt::ISODate)}),
             qPrintable(m_service->ErrorString()));
    m_hosts = std::make_unique<HostRoles>();
    QVERIFY(m_hosts->Load(m_service->HostsFile()));
    m_http = std::make_unique<HttpContext>(m_hosts->Options());
    HttpOptions options = m_hosts->Options();
    // Half of the 3000 ms delay used by the "timeout" row of serviceFaultKeepsTheInput, so the
    // client gives up before the service answers. Raising this above the delay would turn that row
    // into a normal save.
    options.totalTimeoutMs = 1500;
    m_http->SetOptions(options);
    m_browser = std::make_unique<NoBrowser>();
    m_session = std::make_unique<ServiceSession>(*m_http, *m_hosts, *m_browser);
    QVERIFY(m_session->Login(LocalServiceProcess::DemoAccount().toLatin1(),
                             LocalServiceProcess::DemoPassword().toLatin1(), false));
    m_session->SetSignedIn(true);
    m_settingsDir = std::make_unique<QTemporaryDir>();
    SettingsKey key;
    // Settings go to a file in a temporary directory. A "do not show again" stored by one test
    // therefore cannot silence a notice that the next one expects.
    key.iniFile = m_settingsDir->filePath(u"settings.ini"_s);
    m_autoStart = std::make_unique<NoAutoStart>();
    m_settings = std::make_unique<SettingsStore>(key, *m_autoStart);
    m_shown.clear();
    m_answers.clear();
    m_opened.clear();
    // Drops the login traffic, so that what the tests find afterwards was caused by their own
    // steps.
    QVERIFY(m_service->ClearReceived());
}

void TestSetAppointmentDlg::cleanup()
{
    // The settings and the session go first because they were built from objects that init
    // replaces: the auto-start stub, the HTTP context, the host roles and the browser stub. With
    // both gone, the next init can replace those without a live user. The service goes last, after
    // the session that talks to it.
    m_settings.reset();
    m_session.reset();
    m_service.reset();
}

int g_switchAnswer = 5;

std::unique_ptr<CSetAppointmentDlg> TestSetAppointmentDlg::Make(const QString &date, const QString &id,
                                                                const QString &start, const QString &end)
{
    // The last entry fixes the editor's clock at kNow. Without it the default times, and words
    // such as 내일 in a quick entry, would depend on when the test runs.
    EditorDeps deps{*m_session, *m_settings, {}, {}, {}, {}, [] { return kNow; }};
    // Stands in for the message box. It never blocks: it records the text, ticks "do not show
    // again" wherever the caller offers it, and returns the next queued answer. With an empty
    // queue it returns true, so a test only queues what it wants refused or wants to state openly.
    deps.message = [this](QWidget *, const QString &caption, const QString &text, int, int *notShowAgain) {
        m_shown << Shown{caption, text};
        if (notShowAgain)
            *notShowAgain = 1;
        return m_answers.isEmpty() ? true : m_answers.takeFirst();
    };
    deps.openServicePage = [this](const QString &path) { m_opened << path; };
    deps.openLink = [this](const QString &url) { m_opened << url; };
    // The title goes in and comes back through the same reference. It is recorded as received and
    // then replaced by a different text, which lets a test tell a title that was handed back from
    // the one that was typed.
    deps.switchToAnniversary = [this](QWidget *, const QString &startDate, QString &title) {
        m_opened << u"anniversary "_s + startDate + u' ' + title;
        title = u"기념일에서 돌아온 제목"_s;
        return g_switchAnswer;
    };
    auto dlg = std::make_unique<CSetAppointmentDlg>(deps);
    // These are set before Build, so the controls that tests read straight after Make already show
    // the date or the stored event.
    dlg->m_presetDate = date;
    dlg->m_eventId = id;
    dlg->m_occurrenceStart = start;
    dlg->m_occurrenceEnd = end;
    dlg->Build();
    return dlg;
}

QList<QJsonObject> TestSetAppointmentDlg::Items(const QDate &day)
{
    // Reads the day through the data the page itself uses. The path is under /messenger/, so these
    // reads do not show up when a test looks for requests under /calendars/.
    const QString url =
        m_session->Url(HostRole::CalendarHost, u"/messenger/data.json?day="_s + day.toString(Qt::ISODate));
    const QString reply = m_session->Request(u"GET"_s, url, nullptr, 65001);
    QList<QJsonObject> items;
    // An entry counts only when its own date is the asked day, whatever else the reply holds. A
    // reply that is empty or not JSON gives an empty list, the same as a day without events, which
    // is why tests that need a demo event first check that it was found.
    for (const QJsonValue v : QJsonDocument::fromJson(reply.toUtf8()).object().value(u"items"_s).toArray())
        if (v.toObject().value(u"date"_s).toString() == day.toString(Qt::ISODate))
            items << v.toObject();
    return items;
}

QJsonObject TestSetAppointmentDlg::Item(const QDate &day, const QString &title)
{
    // The title must match exactly and the first match wins. No match gives an empty object, and
    // the tests use isEmpty() on it to say that an event is absent from that day.
    for (const QJsonObject &o : Items(day))
        if (o.value(u"title"_s).toString() == title)
            return o;
    return {};
}

LocalServiceProcess::Request TestSetAppointmentDlg::LastSent(const QString &pathPrefix,
                                                             const QByteArray &method)
{
    QList<LocalServiceProcess::Request> sent = m_service->ReceivedRequests(pathPrefix);
    // Walks from the end because the newest request is last in the list. An empty method accepts a
    // request of whatever method.
    for (qsizetype i = sent.size() - 1; i >= 0; --i)
        if (method.isEmpty() || sent.at(i).method == method)
            return sent.at(i);
    return {};
}

void TestSetAppointmentDlg::newEventOpensWithDefaults()
{
    auto dlg = Make(u"20261220"_s);
    QCOMPARE(dlg->GetDlgItem(COrvoDlg::IDC_TITLE)->property("text").toString(),
             CSetAppointmentDlg::kNewTitle);
    // The preset date goes in as eight digits, and the edit shows it in the long Korean form.
    QCOMPARE(Child<QLineEdit>(dlg.get(), "IDC_STARTDATE")->text(), u"2026년 12월 20일"_s);
    QCOMPARE(Child<QLineEdit>(dlg.get(), "IDC_ENDDATE")->text(), u"2026년 12월 20일"_s);
    // 9:10 in the morning: 9:30 to 10:30, all-day ticked, the time boxes disabled.
    auto *startTime = Child<QComboBox>(dlg.get(), "IDC_STARTTIME");
    QCOMPARE(startTime->currentText(), u"9시 30분"_s);
    QCOMPARE(Child<QComboBox>(dlg.get(), "IDC_ENDTIME")->currentText(), u"10시 30분"_s);
    // Morning or afternoon is kept in a separate box. The time list alone reads the same for 9:30
    // and 21:30, so a test of a time has to look at both.
    QCOMPARE(Child<QLineEdit>(dlg.get(), "IDC_STARTHALF")->text(), u"오전"_s);
    QVERIFY(Child<QCheckBox>(dlg.get(), "IDC_ALLDAY")->isChecked());
    QVERIFY(!startTime->isEnabled());
    // The read-only calendar is not offered to a new event; the shared one is labelled.
    auto *category = Child<QComboBox>(dlg.get(), "IDC_CATEGORY");
    QStringList labels;
    for (int i = 0; i < category->count(); ++i)
        labels << category->itemText(i);
    // The labels of calendars that are not shared begin with a space. The search text needs it
    // too, or this check would pass no matter what the list holds.
    QVERIFY2(!labels.contains(u" 공휴일"_s), qPrintable(labels.join(u'|')));
    QVERIFY(labels.contains(u"(공유)팀 공유 캘린더"_s));
    QCOMPARE(category->currentIndex(), 0);
    // 내 캘린더's default alarm: the program box, 10 minutes.
    QVERIFY(Child<QCheckBox>(dlg.get(), "IDC_ALARMPROGRAM")->isChecked());
    QVERIFY(Child<QComboBox>(dlg.get(), "IDC_ALARMLEAD")->isEnabled());
    // isVisibleTo asks whether the control would show if the dialog did. The dialog is never shown
    // here, so isVisible() would be false for all its controls.
    QVERIFY(Child<QWidget>(dlg.get(), "IDC_SWITCH")->isVisibleTo(dlg.get()));
    QVERIFY(!Child<QWidget>(dlg.get(), "IDC_DELETE")->isVisibleTo(dlg.get()));
    // Three reads, nothing written.
    QCOMPARE(m_service->ReceivedRequests(u"/calendars/"_s).size(), 1);
    QVERIFY(LastSent(u"/calendars/"_s, "POST").path.isEmpty());
}

void TestSetAppointmentDlg::createTimedEventFromQuickEntry()
{
    auto dlg = Make(u"20261216"_s);
    // The phrase is taken apart on save. From the fixed 16 December, "내일 오후 3시" becomes 17
    // December 15:00, an hour is added for the end, and 회의 is left as the title. The time found in
    // the text also overrides the all-day tick that a new event opens with.
    Child<QLineEdit>(dlg.get(), "IDC_TITLE")->setText(u"내일 오후 3시 회의"_s);
    dlg->Save();
    // Throughout these tests a result of 1 means the dialog closed after its work was done, and 0
    // that it is still open.
    QCOMPARE(dlg->result(), 1);
    const QUrlQuery form = LastSent(u"/calendars/"_s, "POST").Form();
    QCOMPARE(form.queryItemValue(u"event[title]"_s, QUrl::FullyDecoded), u"회의"_s);
    QCOMPARE(form.queryItemValue(u"event[allday]"_s), u"false"_s);
    QCOMPARE(form.queryItemValue(u"event[start_at]"_s), u"20261217T15:00:00"_s);
    QCOMPARE(form.queryItemValue(u"event[end_at]"_s), u"20261217T16:00:00"_s);
    // The form shows what was sent, while this shows what was stored. Both are checked, since a
    // field the service ignores would pass the first check alone.
    const QJsonObject stored = Item(QDate(2026, 12, 17), u"회의"_s);
    QCOMPARE(stored.value(u"time"_s).toString(), u"15:00"_s);
}

void TestSetAppointmentDlg::createAllDayEvent()
{
    auto dlg = Make(u"20261222"_s);
    Child<QLineEdit>(dlg.get(), "IDC_TITLE")->setText(u"휴가"_s);
    dlg->Save();
    QCOMPARE(dlg->result(), 1);
    // The tick is left as the editor opened it, so this also checks that the default state is what
    // gets sent. The service then reports 종일 in place of a time.
    const QUrlQuery form = LastSent(u"/calendars/"_s, "POST").Form();
    QCOMPARE(form.queryItemValue(u"event[allday]"_s), u"true"_s);
    QCOMPARE(Item(QDate(2026, 12, 22), u"휴가"_s).value(u"time"_s).toString(), u"종일"_s);
}

void TestSetAppointmentDlg::createRepeatingEvent_data()
{
    // A control number, which the test turns into the object name "IDC_<number>" of the kind
    // button.
    QTest::addColumn<int>("kindButton");
    // Only matters for the monthly kind: true repeats on the same weekday of the same week of the
    // month, false on the same day number.
    QTest::addColumn<bool>("byWeek");
    QTest::addColumn<QString>("rule");
    // A later day the rule must reach, read back from the service. It shows that the rule is
    // understood there as meant, not just that its text is right.
    QTest::addColumn<QDate>("alsoOn");
    // Wednesday 16 December 2026, its third Wednesday.
    QTest::newRow("daily") << int(CDlgSetAppointRecur::IDC_DAILY) << false << u"FREQ=DAILY;INTERVAL=1"_s
                           << QDate(2026, 12, 17);
    QTest::newRow("weekly") << int(CDlgSetAppointRecur::IDC_WEEKLY) << false
                            << u"FREQ=WEEKLY;INTERVAL=1;BYDAY=WE"_s << QDate(2026, 12, 23);
    QTest::newRow("monthly by date") << int(CDlgSetAppointRecur::IDC_MONTHLY) << false
                                     << u"FREQ=MONTHLY;INTERVAL=1;BYMONTHDAY=16"_s << QDate(2027, 1, 16);
    // The Wednesdays of January 2027 are the 6th, 13th and 20th, so the third one is the 20th. The
    // row above lands on the 16th, which keeps the two monthly forms apart.
    QTest::newRow("monthly by own week") << int(CDlgSetAppointRecur::IDC_MONTHLY) << true
                                         << u"FREQ=MONTHLY;INTERVAL=1;BYDAY=3WE"_s << QDate(2027, 1, 20);
    QTest::newRow("yearly") << int(CDlgSetAppointRecur::IDC_YEARLY) << false
                            << u"FREQ=YEARLY;INTERVAL=1;BYMONTH=12;BYMONTHDAY=16"_s << QDate(2027, 12, 16);
    QTest::newRow("weekdays") << int(CDlgSetAppointRecur::IDC_WEEKDAYS) << false
                              << u"FREQ=WEEKLY;INTERVAL=1;BYDAY=MO,TU,WE,TH,FR"_s << QDate(2026, 12, 18);
    QTest::newRow("weekends") << int(CDlgSetAppointRecur::IDC_WEEKENDS) << false
                              << u"FREQ=WEEKLY;INTERVAL=1;BYDAY=SA,SU"_s << QDate(2026, 12, 19);
    // From 16 December, 15 days lead to the end of the month, 31 more to the end of January and 28
    // to the end of February. That makes 74, and the remaining 26 give 26 March.
    QTest::newRow("every 100 days") << int(CDlgSetAppointRecur::IDC_EVERY100) << false
                                    << u"FREQ=DAILY;INTERVAL=100"_s << QDate(2027, 3, 26);
}

void TestSetAppointmentDlg::createRepeatingEvent()
{
    QFETCH(int, kindButton);
    QFETCH(bool, byWeek);
    QFETCH(QString, rule);
    QFETCH(QDate, alsoOn);
    auto dlg = Make(u"20261216"_s);
    Child<QLineEdit>(dlg.get(), "IDC_TITLE")->setText(u"반복 일정"_s);
    // Queued before the click on IDC_REPEAT further down, which blocks until the recurrence editor
    // is closed. The step makes the choice and saves, and only then does the test go on.
    WhenModal<CDlgSetAppointRecur>([&](CDlgSetAppointRecur *recur) {
        recur->CreatePages();
        QCOMPARE(recur->SelectedKind(), RepeatKind::Weekly); // a new repetition starts weekly
        recur->findChild<QAbstractButton *>(u"IDC_%1"_s.arg(kindButton))->click();
        if (byWeek)
            recur->MonthPage()->ByWeek()->click();
        // This is the save button of the recurrence editor. It stores nothing on the service yet;
        // the rule travels with the event when dlg->Save() runs.
        recur->findChild<QAbstractButton *>(u"IDC_SAVE"_s)->click();
    });
    Child<QAbstractButton>(dlg.get(), "IDC_REPEAT")->click();
    // The second repeat button being checked shows that the rule came back from the recurrence
    // editor into the event editor.
    QVERIFY(Child<QAbstractButton>(dlg.get(), "IDC_REPEATON")->isChecked());
    dlg->Save();
    QCOMPARE(dlg->result(), 1);
    const QUrlQuery form = LastSent(u"/calendars/"_s, "POST").Form();
    // Full decoding is needed because the default one can leave delimiters such as '=' and ';'
    // percent-encoded, and the rule is made of them.
    QCOMPARE(form.queryItemValue(u"repeat[rrule]"_s, QUrl::FullyDecoded), rule);
    // The series holds the day it was made on (unless the rule leaves that weekday out) and the next
    // occurrence the rule names.
    if (kindButton != CDlgSetAppointRecur::IDC_WEEKENDS)
        QVERIFY(!Item(QDate(2026, 12, 16), u"반복 일정"_s).isEmpty());
    QVERIFY(Item(alsoOn, u"반복 일정"_s).value(u"repeating"_s).toBool());
}

void TestSetAppointmentDlg::editOccurrenceWithScope_data()
{
    // The radio button is named by its object name and the scope is the word that must be sent for
    // it. The last column covers 23 December; whether 2 December changes follows from the scope,
    // as only "all" reaches back.
    QTest::addColumn<QString>("radio");
    QTest::addColumn<QString>("scope");
    QTest::addColumn<bool>("nextWeekRenamed");
    QTest::newRow("this one") << u"IDC_ONEDAY"_s << u"oneday"_s << false;
    QTest::newRow("following") << u"IDC_AFTER"_s << u"after"_s << true;
    QTest::newRow("all") << u"IDC_ALL"_s << u"all"_s << true;
}

void TestSetAppointmentDlg::editOccurrenceWithScope()
{
    QFETCH(QString, radio);
    QFETCH(QString, scope);
    QFETCH(bool, nextWeekRenamed);
    const QJsonObject meeting = Item(QDate(2026, 12, 16), u"주간 팀 회의"_s);
    QVERIFY(!meeting.isEmpty());
    // An id names the whole series, so the start and end of the occurrence go along with it. They
    // say which day "this one" and "following" are counted from.
    auto dlg = Make({}, QString::number(meeting.value(u"id"_s).toInteger()),
                    meeting.value(u"start"_s).toString(), meeting.value(u"end"_s).toString());
    QCOMPARE(dlg->GetDlgItem(COrvoDlg::IDC_TITLE)->property("text").toString(),
             CSetAppointmentDlg::kEditTitle);
    QCOMPARE(Child<QLineEdit>(dlg.get(), "IDC_TITLE")->text(), u"주간 팀 회의"_s);
    QVERIFY(Child<QAbstractButton>(dlg.get(), "IDC_REPEATON")->isChecked());
    Child<QLineEdit>(dlg.get(), "IDC_TITLE")->setText(u"팀 회의 변경"_s);
    // Starts as true so that the check after the save also fails when the step never ran and the
    // scope dialog was not asked.
    bool firstDisabled = true;
    WhenModal<CDlgSetRecurrence>([&](CDlgSetRecurrence *scopeDlg) {
        firstDisabled = !scopeDlg->findChild<QRadioButton *>(u"IDC_AFTER"_s)->isEnabled();
        scopeDlg->findChild<QRadioButton *>(radio)->click();
        scopeDlg->findChild<QAbstractButton *>(u"IDOK"_s)->click();
    });
    // Saving a repeating event opens the scope dialog from inside Save, so this call returns only
    // after the queued step has answered it.
    dlg->Save();
    QCOMPARE(dlg->result(), 1);
    QVERIFY(!firstDisabled); // two weeks into the series
    const QUrlQuery form = LastSent(u"/calendars/"_s, "POST").Form();
    // A change to an existing event travels as a POST with the real method in a form field, which
    // is why the lookup above asks for "POST".
    QCOMPARE(form.queryItemValue(u"_method"_s), u"put"_s);
    QCOMPARE(form.queryItemValue(u"meta_event[modify_type]"_s), scope);
    QVERIFY(!Item(QDate(2026, 12, 16), u"팀 회의 변경"_s).isEmpty());
    // Three dates tell the scopes apart. "oneday" renames the 16th alone, "after" the 16th and the
    // 23rd, and "all" the 2nd as well.
    QCOMPARE(!Item(QDate(2026, 12, 23), u"팀 회의 변경"_s).isEmpty(), nextWeekRenamed);
    QCOMPARE(!Item(QDate(2026, 12, 2), u"팀 회의 변경"_s).isEmpty(), scope == u"all"_s);
}

void TestSetAppointmentDlg::cancelledScopeSendsNothing()
{
    const QJsonObject meeting = Item(QDate(2026, 12, 16), u"주간 팀 회의"_s);
    auto dlg = Make({}, QString::number(meeting.value(u"id"_s).toInteger()),
                    meeting.value(u"start"_s).toString(), meeting.value(u"end"_s).toString());
    // Clears what loading the event sent, so that the check below speaks only of the cancelled
    // save.
    m_service->ClearReceived();
    WhenModal<CDlgSetRecurrence>(
        [](CDlgSetRecurrence *scopeDlg) { scopeDlg->findChild<QAbstractButton *>(u"IDCANCEL"_s)->click(); });
    dlg->Save();
    QCOMPARE(dlg->result(), 0); // still open
    QVERIFY(LastSent(u"/calendars/"_s, "POST").path.isEmpty());
    // Done on a repeating event does not ask.
    Child<QAbstractButton>(dlg.get(), "IDC_DONE")->click();
    QCOMPARE(dlg->result(), 1);
    // No step for a modal window is queued for the click on IDC_DONE. The test relies on the
    // editor sending the completion time straight away, without the scope question that Save asks.
    QVERIFY(!LastSent(u"/calendars/"_s, "POST").Form().queryItemValue(u"event[completed_at]"_s).isEmpty());
}

void TestSetAppointmentDlg::deleteWithScope_data()
{
    // The columns say whether the meeting is still there on the 16th, the 23rd and the 9th, in
    // that order. A delete always takes the chosen day, so the first of them is false in all three
    // rows.
    QTest::addColumn<QString>("radio");
    QTest::addColumn<bool>("todayLeft");
    QTest::addColumn<bool>("nextWeekLeft");
    QTest::addColumn<bool>("lastWeekLeft");
    QTest::newRow("this one") << u"IDC_ONEDAY"_s << false << true << true;
    QTest::newRow("following") << u"IDC_AFTER"_s << false << false << true;
    QTest::newRow("all") << u"IDC_ALL"_s << false << false << false;
}

void TestSetAppointmentDlg::deleteWithScope()
{
    QFETCH(QString, radio);
    QFETCH(bool, todayLeft);
    QFETCH(bool, nextWeekLeft);
    QFETCH(bool, lastWeekLeft);
    const QString title = u"주간 팀 회의"_s;
    const QJsonObject meeting = Item(QDate(2026, 12, 16), title);
    auto dlg = Make({}, QString::number(meeting.value(u"id"_s).toInteger()),
                    meeting.value(u"start"_s).toString(), meeting.value(u"end"_s).toString());
    // Read while the dialog is up and compared after it has gone. Delete uses the same scope
    // dialog as save, and this sentence is what shows that it was opened with the wording for a
    // delete.
    QString sentence;
    WhenModal<CDlgSetRecurrence>([&](CDlgSetRecurrence *scopeDlg) {
        sentence = scopeDlg->findChild<QWidget *>(u"IDC_SENTENCE1"_s)->property("text").toString();
        scopeDlg->findChild<QRadioButton *>(radio)->click();
        scopeDlg->findChild<QAbstractButton *>(u"IDOK"_s)->click();
    });
    // Blocks until the step above has picked the scope and pressed OK. The delete has been carried
    // out when it returns, so the days can be read back at once.
    Child<QAbstractButton>(dlg.get(), "IDC_DELETE")->click();
    QCOMPARE(dlg->result(), 1);
    QCOMPARE(sentence, u"삭제하려는 일정은"_s);
    QCOMPARE(!Item(QDate(2026, 12, 16), title).isEmpty(), todayLeft);
    QCOMPARE(!Item(QDate(2026, 12, 23), title).isEmpty(), nextWeekLeft);
    QCOMPARE(!Item(QDate(2026, 12, 9), title).isEmpty(), lastWeekLeft);
}

void TestSetAppointmentDlg::sharedCalendarWritesOnlyTheAlarm()
{
    const QJsonObject review = Item(QDate(2026, 12, 17), u"프로젝트 검토 회의"_s);
    QVERIFY(!review.isEmpty());
    auto dlg = Make({}, QString::number(review.value(u"id"_s).toInteger()));
    QVERIFY(dlg->IsShared());
    auto *title = Child<QLineEdit>(dlg.get(), "IDC_TITLE");
    title->setFocus();
    // Puts the cursor at the end without a selection, so the keys would append to the title and
    // not replace it.
    title->end(false);
    QTest::keyClicks(title, "xyz");
    QCOMPARE(title->text(), u"프로젝트 검토 회의"_s); // typing is undone
    // A change of the lead time is the one edit made here that the service should receive.
    Child<QComboBox>(dlg.get(), "IDC_ALARMLEAD")->setCurrentIndex(3);
    m_service->ClearReceived();
    dlg->Save();
    QCOMPARE(dlg->result(), 1);
    QVERIFY(LastSent(u"/calendars/"_s, "POST").path.isEmpty()); // the event itself is not written
    // The alarm goes to its own address with a real PUT, unlike an event change, which is a POST
    // with a _method field. The id of the event is carried in the query and not in a form.
    const auto alarm = LastSent(u"/alarms"_s);
    QCOMPARE(alarm.method, QByteArray("PUT"));
    QVERIFY2(alarm.query.contains(u"alarmable_id="_s + QString::number(review.value(u"id"_s).toInteger())),
             qPrintable(alarm.query));
}

void TestSetAppointmentDlg::readOnlyCalendarDisablesControls()
{
    const QJsonObject holiday = Item(QDate(2026, 12, 19), u"기념일 휴무"_s);
    QVERIFY(!holiday.isEmpty());
    auto dlg = Make({}, QString::number(holiday.value(u"id"_s).toInteger()));
    // These stay visible but greyed, whereas the next group is taken away altogether. Both belong
    // to the read-only state, and a control moved from one group to the other would fail here.
    for (const char *name : {"IDC_STARTDATE", "IDC_ENDDATE", "IDC_STARTHALF", "IDC_ENDHALF", "IDC_STARTTIME",
                             "IDC_ENDTIME", "IDC_ALLDAY", "IDC_REPEAT", "IDC_REPEATON", "IDC_CATEGORY"})
        QVERIFY2(!Child<QWidget>(dlg.get(), name)->isEnabled(), name);
    for (const char *name : {"IDC_DONE", "IDC_UNDONE", "IDC_DELETE", "IDC_SWITCH"})
        QVERIFY2(!Child<QWidget>(dlg.get(), name)->isVisibleTo(dlg.get()), name);
    // Nothing of it may be written: the texts can be read but not typed over, the alarm and save are off.
    for (const char *name : {"IDC_ALARMPROGRAM", "IDC_ALARMPHONE", "IDC_ALARMLEAD", "IDC_SAVE"})
        QVERIFY2(!Child<QWidget>(dlg.get(), name)->isEnabled(), name);
    auto *title = Child<QLineEdit>(dlg.get(), "IDC_TITLE");
    QVERIFY(title->isEnabled());
    QVERIFY(title->isReadOnly());
    QVERIFY(Child<QPlainTextEdit>(dlg.get(), "IDC_DESCRIPTION")->isReadOnly());
    // The read-only calendar is missing from the list of a new event, but it has to be in the list
    // here, or the box could not name the calendar this event belongs to.
    QCOMPARE(Child<QComboBox>(dlg.get(), "IDC_CATEGORY")->currentText(), u" 공휴일"_s);

    // Neither the button nor the keyboard sends anything.
    m_service->ClearReceived();
    // The dialog is shown for this part so that focus and the Return key take the way they take
    // for a user. A click on a disabled button does nothing in Qt, and Return must not find
    // another way to save.
    dlg->show();
    Child<QAbstractButton>(dlg.get(), "IDC_SAVE")->click();
    title->setFocus();
    QTest::keyClick(title, Qt::Key_Return);
    QTest::keyClick(dlg.get(), Qt::Key_Return);
    QCoreApplication::processEvents();
    QVERIFY(LastSent(u"/calendars/"_s, "POST").path.isEmpty());
    QVERIFY(LastSent(u"/calendars/"_s, "PUT").path.isEmpty());
    QCOMPARE(dlg->result(), 0);
}

void TestSetAppointmentDlg::validationKeepsTheDialog_data()
{
    QTest::addColumn<QString>("startTime");
    QTest::addColumn<QString>("endTime");
    QTest::addColumn<bool>("allDay");
    // An empty message means that the save goes through and no box is shown.
    QTest::addColumn<QString>("message");
    const QString equal = u"일정의 종료시간은 항상 시작시간보다 늦어야 해요!"_s;
    const QString badTime = u"시간의 입력형식이 맞지 않습니다. \r\n12시32분 처럼 정확히 입력해주세요!"_s;
    QTest::newRow("end equals start") << u"3시 00분"_s << u"3시 00분"_s << false << equal;
    // The same two times that the row above refuses. With the all-day tick they play no part, so
    // they must not stop the save.
    QTest::newRow("same period all day is sent") << u"3시 00분"_s << u"3시 00분"_s << true << QString();
    // Minutes run from 0 to 59. A box that took 60 as the next full hour would store a time nobody
    // typed, so the text is refused as a whole.
    QTest::newRow("60 minutes refused") << u"12시 60분"_s << u"1시 00분"_s << false << badTime;
    // Neither the space nor the leading zero is required. The half-day boxes still say 오전 from the
    // 9:30 default, so this reads as 07:05.
    QTest::newRow("7시5분 read") << u"7시5분"_s << u"8시 00분"_s << false << QString();
}

void TestSetAppointmentDlg::validationKeepsTheDialog()
{
    QFETCH(QString, startTime);
    QFETCH(QString, endTime);
    QFETCH(bool, allDay);
    QFETCH(QString, message);
    auto dlg = Make(u"20261221"_s);
    Child<QLineEdit>(dlg.get(), "IDC_TITLE")->setText(u"점검"_s);
    Child<QCheckBox>(dlg.get(), "IDC_ALLDAY")->setChecked(allDay);
    for (auto [name, text] : {std::pair{"IDC_STARTTIME", startTime}, std::pair{"IDC_ENDTIME", endTime}}) {
        auto *box = Child<QComboBox>(dlg.get(), name);
        // The index is set first and the text after it. The other way round, choosing an entry
        // would write its own text over the typed one.
        box->setCurrentIndex(0);
        box->setEditText(text);
    }
    dlg->Save();
    if (message.isEmpty()) {
        QVERIFY(m_shown.isEmpty());
        QCOMPARE(dlg->result(), 1);
        if (startTime == u"7시5분"_s)
            QCOMPARE(LastSent(u"/calendars/"_s, "POST").Form().queryItemValue(u"event[start_at]"_s),
                     u"20261221T07:05:00"_s);
        return;
    }
    // A refusal means four things together: one message, the dialog still open, the typed texts
    // untouched and nothing sent.
    QCOMPARE(m_shown.size(), 1);
    QCOMPARE(m_shown.first().text, message);
    QCOMPARE(dlg->result(), 0);
    QCOMPARE(Child<QLineEdit>(dlg.get(), "IDC_TITLE")->text(), u"점검"_s);
    QCOMPARE(Child<QComboBox>(dlg.get(), "IDC_STARTTIME")->currentText(), startTime);
    QVERIFY(LastSent(u"/calendars/"_s, "POST").path.isEmpty());
}

void TestSetAppointmentDlg::serviceFaultKeepsTheInput_data()
{
    QTest::addColumn<int>("fault");
    // Read according to the fault: the HTTP status to answer with, or the delay in milliseconds.
    // Closing the connection has no use for it and gets 0.
    QTest::addColumn<int>("value");
    QTest::newRow("400") << int(LocalServiceProcess::Fault::Status) << 400;
    QTest::newRow("500") << int(LocalServiceProcess::Fault::Status) << 500;
    QTest::newRow("timeout") << int(LocalServiceProcess::Fault::Delay) << 3000;
    QTest::newRow("connection closed") << int(LocalServiceProcess::Fault::CloseConnection) << 0;
}

void TestSetAppointmentDlg::serviceFaultKeepsTheInput()
{
    QFETCH(int, fault);
    QFETCH(int, value);
    auto dlg = Make(u"20261221"_s);
    const QList<QJsonObject> before = Items(QDate(2026, 12, 21));
    // A new event opens on the first category, so its save goes to the first calendar in the list.
    // The fault has to be set on exactly that address to be hit.
    const qint32 calendar = dlg->Calendars().items.first().ItemData();
    // The count of 1 limits the fault to a single request, so the second save in this test meets a
    // working service without any reset.
    QVERIFY(m_service->FailNext(u"/calendars/%1/events.xml"_s.arg(calendar),
                                LocalServiceProcess::Fault(fault), 1, value));
    Child<QLineEdit>(dlg.get(), "IDC_TITLE")->setText(u"실패해도 남는 제목"_s);
    dlg->Save();
    // The three kinds of failure must all end the same way: the dialog stays open with its input,
    // ready for another try.
    QCOMPARE(dlg->result(), 0);
    QCOMPARE(Child<QLineEdit>(dlg.get(), "IDC_TITLE")->text(), u"실패해도 남는 제목"_s);
    if (fault != int(LocalServiceProcess::Fault::Delay)) // a slow reply may still have been stored
        QCOMPARE(Items(QDate(2026, 12, 21)).size(), before.size());
    // The next try goes through.
    dlg->Save();
    QCOMPARE(dlg->result(), 1);
    QVERIFY(!Item(QDate(2026, 12, 21), u"실패해도 남는 제목"_s).isEmpty());
}

void TestSetAppointmentDlg::descriptionAreaGrowsAndSendsOnlyWhenOpen()
{
    const QJsonObject dentist = Item(QDate(2026, 12, 16), u"치과 예약"_s);
    QVERIFY(!dentist.isEmpty());
    auto dlg = Make({}, QString::number(dentist.value(u"id"_s).toInteger()));
    // Its description opens the area.
    QVERIFY(dlg->IsDescriptionOpen());
    // Taken while the area is open, because closing it must shrink the dialog by exactly
    // kDescriptionGrowth.
    const int openHeight = dlg->height();
    dlg->ToggleDescription();
    QCOMPARE(dlg->height(), openHeight - CSetAppointmentDlg::kDescriptionGrowth);
    // For this button, checked is the closed state.
    QVERIFY(Child<QAbstractButton>(dlg.get(), "IDC_DESCTOGGLE")->isChecked());
    // Text put in while the area is closed must not reach the service. The field is left out of
    // the form and not sent empty, since an empty value could wipe the stored text; the second
    // editor below confirms that 정기 검진 survived.
    Child<QPlainTextEdit>(dlg.get(), "IDC_DESCRIPTION")->setPlainText(u"버려질 설명"_s);
    dlg->Save();
    QCOMPARE(dlg->result(), 1);
    QVERIFY(!LastSent(u"/calendars/"_s, "POST").Form().hasQueryItem(u"event[description]"_s));
    auto again = Make({}, QString::number(dentist.value(u"id"_s).toInteger()));
    QCOMPARE(Child<QPlainTextEdit>(again.get(), "IDC_DESCRIPTION")->toPlainText(), u"정기 검진"_s);
}

void TestSetAppointmentDlg::pageClickOpensTheEditor()
{
    // The page's "new event" link, through the navigation bridge, reaches the real editor.
    RecordingMessages opener;
    EditorWindows editors({*m_session, *m_settings, opener, {}, [] { return kNow; }});
    // Joins the recording host to the real editor windows: the call is noted like the others and
    // then passed on. A local class cannot use the variables of the function around it, so the
    // pointer is a member that is set after construction.
    struct Host : RecordingBridgeHost
    {
        EditorWindows *editors = nullptr;
        bool OpenEventEditor(QWidget *owner, const QString &date, const QString &id, const QString &start,
                             const QString &end) override
        {
            calls << u"editor"_s;
            return editors->OpenEventEditor(owner, date, id, start, end);
        }
    } host;
    host.editors = &editors;
    CNavigationBridge bridge(host, *m_settings, *m_hosts);
    QString openedDate;
    WhenModal<CSetAppointmentDlg>([&](CSetAppointmentDlg *dlg) {
        openedDate = dlg->findChild<QLineEdit *>(u"IDC_STARTDATE"_s)->text();
        // Checked from inside the step, as the editor only counts as open while its modal call is
        // running.
        QVERIFY(editors.IsEditorOpen());
        dlg->findChild<QLineEdit *>(u"IDC_TITLE"_s)->setText(u"페이지에서 만든 일정"_s);
        dlg->findChild<QAbstractButton *>(u"IDC_SAVE"_s)->click();
    });
    // Handles the whole visit in one call: the editor opens, the step above fills it in and saves,
    // and only then does the bridge return. The date in the address, 2026-12-24, is what the
    // editor must open on.
    QVERIFY(bridge.BeforeNavigate(m_service->HttpBase() + u"/event/new/2026-12-24"_s));
    QCOMPARE(openedDate, u"2026년 12월 24일"_s);
    QVERIFY2(host.calls.contains(u"usage input"_s), qPrintable(host.calls.join(u'\n')));
    QVERIFY(host.calls.contains(u"script event_update();"_s));
    // First and last place in the list matter here. The menu is greyed before the editor opens and
    // freed after everything else, including the script that refreshes the page.
    QCOMPARE(host.calls.first(), u"menu items 0"_s); // greyed while open
    QCOMPARE(host.calls.last(), u"menu items 1"_s);
    QVERIFY(!Item(QDate(2026, 12, 24), u"페이지에서 만든 일정"_s).isEmpty());
}

// The notice asks whether to go to the page: it offers 확인 and 취소, and 취소 neither opens the page nor
// takes "다시 보지 않기".
void TestSetAppointmentDlg::addCategoryQuestionOffersCancel()
{
    // The notice is only due while this setting is 0. Writing it here makes the starting point
    // explicit, and the last check of the test compares against the same value.
    m_settings->WriteNumber(SettingIndex::OneViewHelpNew, 0);
    RecordingMessages opener;
    EditorWindows editors({*m_session, *m_settings, opener, {}, [] { return kNow; }});
    QStringList buttons;
    // -1 is no valid outcome, so a step that never ran cannot pass for a return to the first
    // category.
    int categoryAfter = -1;
    WhenModal<CSetAppointmentDlg>([&](CSetAppointmentDlg *dlg) {
        auto *category = dlg->findChild<QComboBox *>(u"IDC_CATEGORY"_s);
        // The entry for adding a category is the last one in the list.
        const int addEntry = category->count() - 1;
        // Nested inside the step for the editor, as the question opens on top of it. It is queued
        // before the activated signal below, which blocks until the question is answered.
        WhenModal<CHelpDlg>([&](CHelpDlg *question) {
            for (const char *name : {"helpOk", "helpCancel", "helpNotShowAgain"}) {
                auto *w = question->findChild<QWidget *>(QLatin1String(name));
                if (w && w->isVisible())
                    buttons << QLatin1String(name);
            }
            auto *ok = question->findChild<QWidget *>(u"helpOk"_s);
            auto *cancel = question->findChild<QWidget *>(u"helpCancel"_s);
            // An overlap is added to the list of names, so the single comparison at the end covers
            // both which buttons are visible and whether they can be told apart.
            if (ok && cancel && ok->geometry().intersects(cancel->geometry()))
                buttons << u"overlapping"_s;
            // The box is ticked before cancelling on purpose. The tick must be lost with the
            // cancel, which is what the setting still being 0 proves.
            question->findChild<QCheckBox *>(u"helpNotShowAgain"_s)->setChecked(true);
            if (cancel)
                qobject_cast<QAbstractButton *>(cancel)->click();
            else
                question->EndDialog(CHelpDlg::IDCANCEL);
        });
        category->setCurrentIndex(addEntry);
        // Qt sends activated only for a choice made by the user, so it is emitted by hand after
        // the index is set.
        emit category->activated(addEntry);
        categoryAfter = category->currentIndex();
        dlg->findChild<QAbstractButton *>(u"IDC_CANCEL"_s)->click();
    });
    // The step leaves the editor with its cancel button, and the call reports that as false.
    QVERIFY(!editors.OpenEventEditor(nullptr, u"20261216"_s, {}, {}, {}));
    QCOMPARE(buttons, (QStringList{u"helpOk"_s, u"helpCancel"_s, u"helpNotShowAgain"_s}));
    QCOMPARE(categoryAfter, 0);
    QCOMPARE(m_settings->ReadNumber(SettingIndex::OneViewHelpNew), 0);
}

void TestSetAppointmentDlg::addCategoryEntryOpensThePage()
{
    auto dlg = Make(u"20261216"_s);
    auto *category = Child<QComboBox>(dlg.get(), "IDC_CATEGORY");
    const int addEntry = category->count() - 1;
    // Real calendars carry their id as item data. 0 marks the entry that is not a calendar.
    QCOMPARE(category->itemData(addEntry).toInt(), 0);
    // In the first round the notice is shown and accepted, then the page opens. In the second the
    // stored setting skips the notice and the page opens directly, so one message goes with two
    // opened pages.
    for (int round = 0; round < 2; ++round) {
        category->setCurrentIndex(addEntry);
        emit category->activated(addEntry);
        QCOMPARE(category->currentIndex(), 0); // back on the first category
    }
    // The notice the first time only: its "다시 보지 않기" was taken.
    QCOMPARE(m_shown.size(), 1);
    QCOMPARE(m_shown.first().caption, u"카테고리"_s);
    QCOMPARE(m_settings->ReadNumber(SettingIndex::OneViewHelpNew), 1);
    QCOMPARE(m_opened, (QStringList{u"/sharp/category_new"_s, u"/sharp/category_new"_s}));
}

void TestSetAppointmentDlg::phoneAlarmNeedsAuthorization_data()
{
    QTest::addColumn<bool>("authorized");
    QTest::addColumn<bool>("answer");
    // Tells whether the box ends up ticked. Without authorisation it stays empty for both answers,
    // since going to the page does not yet mean that the phone is authorised.
    QTest::addColumn<bool>("boxTicked");
    QTest::addColumn<bool>("pageOpened");
    QTest::newRow("authorised") << true << true << true << false;
    QTest::newRow("not authorised, go to the page") << false << true << false << true;
    QTest::newRow("not authorised, cancel") << false << false << false << false;
}

void TestSetAppointmentDlg::phoneAlarmNeedsAuthorization()
{
    QFETCH(bool, authorized);
    QFETCH(bool, answer);
    QFETCH(bool, boxTicked);
    QFETCH(bool, pageOpened);
    // Set before the editor is made, so it holds at whatever point the editor asks the service for
    // it.
    QVERIFY(m_service->SetSmsAuthorized(authorized));
    auto dlg = Make(u"20261216"_s);
    // Queued in all rows, but the authorised one shows no message and so never takes it.
    m_answers << answer;
    Child<QAbstractButton>(dlg.get(), "IDC_ALARMPHONE")->click();
    QCOMPARE(Child<QCheckBox>(dlg.get(), "IDC_ALARMPHONE")->isChecked(), boxTicked);
    QCOMPARE(m_shown.size(), authorized ? 0 : 1);
    if (!authorized)
        QCOMPARE(m_shown.first().caption, u"휴대폰 문자메시지 알림"_s);
    QCOMPARE(m_opened.contains(u"/sharp/calendar_setting"_s), pageOpened);
}

void TestSetAppointmentDlg::switchToAnniversary_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("result");
    // 5 keeps this editor open with the title it was given, so its result stays 0. 1 means the
    // event was saved on the other side, and this editor closes with 1 as after a save of its own.
    QTest::newRow("handed back") << 5 << 0;
    QTest::newRow("saved there") << 1 << 1;
}

void TestSetAppointmentDlg::switchToAnniversary()
{
    QFETCH(int, answer);
    QFETCH(int, result);
    g_switchAnswer = answer;
    auto dlg = Make(u"20261216"_s);
    dlg->show();
    Child<QLineEdit>(dlg.get(), "IDC_TITLE")->setText(u"생일"_s);
    Child<QAbstractButton>(dlg.get(), "IDC_SWITCH")->click();
    // Put back right after the click and before the checks. A failing check leaves the function at
    // once, and the changed value would otherwise stay for later tests.
    g_switchAnswer = 5;
    // The other editor receives the start date in its long display form, together with the title
    // typed so far.
    QCOMPARE(m_opened, QStringList{u"anniversary 2026년 12월 16일 생일"_s});
    QCOMPARE(dlg->result(), result);
    if (answer == 5) {
        QVERIFY(dlg->isVisible());
        QCOMPARE(Child<QLineEdit>(dlg.get(), "IDC_TITLE")->text(), u"기념일에서 돌아온 제목"_s);
    }
    // Opened by the anniversary editor, the switch hands the title back with 5.
    auto from = Make(u"20261216"_s);
    from->m_fromAnniversary = true;
    Child<QLineEdit>(from.get(), "IDC_TITLE")->setText(u"돌려줄 제목"_s);
    Child<QAbstractButton>(from.get(), "IDC_SWITCH")->click();
    QCOMPARE(from->result(), 5);
    QCOMPARE(from->m_handBackTitle, u"돌려줄 제목"_s);
}

void TestSetAppointmentDlg::keys()
{
    auto dlg = Make(u"20261216"_s);
    dlg->show();
    // Keyboard focus belongs to the active window, so the dialog is made active before focus is
    // moved between its controls.
    QApplication::setActiveWindow(dlg.get());
    // Enter on the description toggle opens the area; Enter in it is a line break.
    auto *toggle = Child<QWidget>(dlg.get(), "IDC_DESCTOGGLE");
    toggle->setFocus();
    QTest::keyClick(toggle, Qt::Key_Return);
    QVERIFY(dlg->IsDescriptionOpen());
    auto *description = Child<QPlainTextEdit>(dlg.get(), "IDC_DESCRIPTION");
    QTest::keyClicks(description, "a");
    QTest::keyClick(description, Qt::Key_Return);
    QTest::keyClicks(description, "b");
    QCOMPARE(description->toPlainText(), u"a\nb"_s);
    // The Return typed in the description must not have reached the save button.
    QCOMPARE(dlg->result(), 0);
    // Enter in the title saves.
    auto *title = Child<QLineEdit>(dlg.get(), "IDC_TITLE");
    title->setFocus();
    // Types the five letters of the word. The key itself is the next line.
    QTest::keyClicks(title, "Enter");
    QTest::keyClick(title, Qt::Key_Return);
    QCOMPARE(dlg->result(), 1);
    // The default decoding leaves a line break as %0A. Comparing in that form shows that exactly
    // one line feed was sent, with no carriage return before it.
    QCOMPARE(LastSent(u"/calendars/"_s, "POST").Form().queryItemValue(u"event[description]"_s), u"a%0Ab"_s);
}

void TestSetAppointmentDlg::dateAndTimeRules()
{
    auto dlg = Make(u"20261216"_s);
    auto *start = Child<CMyEdit>(dlg.get(), "IDC_STARTDATE");
    auto *end = Child<CMyEdit>(dlg.get(), "IDC_ENDDATE");
    // A later start carries the end along; an earlier end carries the start.
    start->WriteText(u"2026년 12월 20일"_s);
    QCOMPARE(end->text(), u"2026년 12월 20일"_s);
    end->WriteText(u"2026년 12월 18일"_s);
    QCOMPARE(start->text(), u"2026년 12월 18일"_s);
    // A date that does not read is warned about and left as typed.
    start->WriteText(u"2026년 13월 01일"_s);
    QCOMPARE(m_shown.size(), 1);
    QCOMPARE(m_shown.first().text, u"날짜의 형식이 잘못되었습니다."_s);
    QCOMPARE(start->text(), u"2026년 13월 01일"_s);
    // Back to a date that reads, since the time rule below moves the end on from these dates.
    start->WriteText(u"2026년 12월 18일"_s);
    // 11:00 pm as the start: the end moves a day past the end date, to 12:00 in the morning.
    Child<QCheckBox>(dlg.get(), "IDC_ALLDAY")->click();
    auto *half = Child<QLineEdit>(dlg.get(), "IDC_STARTHALF");
    half->setText(u"오후"_s);
    auto *startTime = Child<QComboBox>(dlg.get(), "IDC_STARTTIME");
    // Entry 23 reads 11시 00분, which is 23:00 with the half-day box on 오후. The half is set first
    // because the signal makes the editor work out the end from both. An hour later is midnight,
    // and that belongs to 19 December.
    startTime->setCurrentIndex(23);
    emit startTime->activated(23);
    QCOMPARE(startTime->currentText(), u"11시 00분"_s);
    QCOMPARE(Child<QComboBox>(dlg.get(), "IDC_ENDTIME")->currentText(), u"12시 00분"_s);
    QCOMPARE(Child<QLineEdit>(dlg.get(), "IDC_ENDHALF")->text(), u"오전"_s);
    QCOMPARE(end->text(), u"2026년 12월 19일"_s);
    dlg->Save();
    QCOMPARE(dlg->result(), 1);
    const QUrlQuery form = LastSent(u"/calendars/"_s, "POST").Form();
    QCOMPARE(form.queryItemValue(u"event[start_at]"_s), u"20261218T23:00:00"_s);
    // Midnight is sent as 00:00 of the new day, which matches the end date shown in the dialog.
    QCOMPARE(form.queryItemValue(u"event[end_at]"_s), u"20261219T00:00:00"_s);
}

void TestSetAppointmentDlg::hiddenCalendarAndLinkRow()
{
    auto dlg = Make(u"20261216"_s);
    auto *category = Child<QComboBox>(dlg.get(), "IDC_CATEGORY");
    const int hidden = category->findText(u" 숨긴 캘린더"_s);
    QVERIFY(hidden >= 0);
    category->setCurrentIndex(hidden);
    emit category->activated(hidden);
    Child<QLineEdit>(dlg.get(), "IDC_TITLE")->setText(u"숨은 일정"_s);
    // The row opens on "http://" alone, which saves as no link.
    dlg->CloseLinkRow();
    QVERIFY(!dlg->IsLinkRowOpen());
    Child<QAbstractButton>(dlg.get(), "IDC_LINKOPEN")->click();
    QVERIFY(dlg->IsLinkRowOpen());
    QCOMPARE(Child<QLineEdit>(dlg.get(), "IDC_LINKEDIT")->text(), u"http://"_s);
    // One refusal is queued for the first save. The second save finds the queue empty, gets true,
    // and goes through with the same input.
    m_answers << false;
    dlg->Save();
    QCOMPARE(m_shown.size(), 1);
    QVERIFY(m_shown.first().text.startsWith(u"이 카테고리는 웹캘린더에서 숨김상태로"_s));
    QCOMPARE(dlg->result(), 0); // not confirmed: nothing sent
    QVERIFY(LastSent(u"/calendars/"_s, "POST").path.isEmpty());
    dlg->Save();
    QCOMPARE(dlg->result(), 1);
    const QUrlQuery form = LastSent(u"/calendars/"_s, "POST").Form();
    // The prefix that the row opens with does not count as an address, so the field is left out.
    QVERIFY(!form.hasQueryItem(u"event[url]"_s));
    // Relies on the calendars standing at the same positions in the list and in the box. The index
    // found in the box is used to look up the id that must have been sent.
    QCOMPARE(form.queryItemValue(u"event[calendar_id]"_s),
             QString::number(dlg->Calendars().items.at(hidden).ItemData()));
}

void TestSetAppointmentDlg::hintPictureGivesTheFocusBack()
{
    auto dlg = Make(u"20261216"_s);
    dlg->show();
    QApplication::setActiveWindow(dlg.get());
    auto *allDay = Child<QWidget>(dlg.get(), "IDC_ALLDAY");
    // This is the control that must have the focus again at the end, so it is given the focus
    // before the hint opens.
    allDay->setFocus();
    // Sent by hand, so that the test does not depend on a real mouse pointer being over the
    // control.
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QCoreApplication::sendEvent(Child<QWidget>(dlg.get(), "IDC_TIP"), &enter);
    // Turns to null by itself when the hint is deleted, which the test waits for below. A plain
    // pointer would be left dangling.
    QPointer<CPhoneToolTip> hint = dlg->Hint();
    QVERIFY(hint);
    const QPoint tip = Child<QWidget>(dlg.get(), "IDC_TIP")->mapToGlobal(QPoint(0, 20));
    // The point taken lies 20 pixels below the top of the tip control. Seen from the control's top
    // left corner, the hint therefore opens 10 pixels to the left and 24 pixels down.
    QCOMPARE(hint->pos(), QPoint(tip.x() - 10, tip.y() + 4));
    QCOMPARE(hint->size(), hint->PictureSize());
    QEvent deactivate(QEvent::WindowDeactivate);
    QCoreApplication::sendEvent(hint, &deactivate);
    // The hint does not have to be gone when the event returns, so both its deletion and the
    // return of the focus are waited for.
    QTRY_VERIFY(hint.isNull());
    QTRY_COMPARE(QApplication::focusWidget(), allDay);
}

void TestSetAppointmentDlg::pictures()
{
    const QString dir = qEnvironmentVariable("ORVO_PICTURES_DIR");
    if (dir.isEmpty())
        QSKIP("ORVO_PICTURES_DIR not set");
    QDir().mkpath(dir);
    // Shows the window and handles pending events before taking the picture, so that layout and
    // first painting are done. A picture that cannot be written fails the test.
    auto save = [&](QWidget *w, const QString &name) {
        w->show();
        QCoreApplication::processEvents();
        QVERIFY(w->grab().save(dir + u'/' + name + u".png"));
    };
    auto idOf = [&](const QDate &day, const QString &title) {
        return QString::number(Item(day, title).value(u"id"_s).toInteger());
    };
    // The dialog made in this argument lives until the end of the whole statement, so the plain
    // pointer stays good while save uses it.
    save(Make(u"20261216"_s).get(), u"editor_new"_s);
    {
        const QJsonObject meeting = Item(QDate(2026, 12, 16), u"주간 팀 회의"_s);
        auto dlg = Make({}, idOf(QDate(2026, 12, 16), u"주간 팀 회의"_s),
                        meeting.value(u"start"_s).toString(), meeting.value(u"end"_s).toString());
        save(dlg.get(), u"editor_existing"_s);
    }
    save(Make({}, idOf(QDate(2026, 12, 17), u"프로젝트 검토 회의"_s)).get(), u"editor_shared"_s);
    save(Make({}, idOf(QDate(2026, 12, 19), u"기념일 휴무"_s)).get(), u"editor_readonly"_s);
    save(Make({}, idOf(QDate(2026, 12, 16), u"치과 예약"_s)).get(), u"editor_description"_s);
    save(Make({}, idOf(QDate(2026, 12, 17), u"가족 저녁 식사"_s)).get(), u"editor_link"_s);
    {
        auto dlg = Make(u"20261216"_s);
        Child<QCheckBox>(dlg.get(), "IDC_ALLDAY")->click();
        dlg->OpenLinkRow();
        save(dlg.get(), u"editor_timed_link_open"_s);
    }
    const std::pair<int, const char *> kinds[] = {{CDlgSetAppointRecur::IDC_DAILY, "recur_day"},
                                                  {CDlgSetAppointRecur::IDC_WEEKLY, "recur_week"},
                                                  {CDlgSetAppointRecur::IDC_MONTHLY, "recur_month"},
                                                  {CDlgSetAppointRecur::IDC_YEARLY, "recur_year"}};
    for (const auto &[id, name] : kinds) {
        CDlgSetAppointRecur recur;
        // The start date is given before Build, as the event editor would do it, because the pages
        // take their weekday and day number from it.
        recur.m_StartDate = QDate(2026, 12, 16);
        recur.Build();
        recur.CreatePages();
        recur.findChild<QAbstractButton *>(u"IDC_%1"_s.arg(id))->click();
        recur.ToggleDetail();
        save(&recur, QString::fromLatin1(name));
        if (id == CDlgSetAppointRecur::IDC_WEEKLY) {
            // The detail part was opened for the first picture. Toggling it again closes it for a
            // second one, and one kind is enough to show that state.
            recur.ToggleDetail();
            save(&recur, u"recur_closed"_s);
        }
    }
    for (bool deleting : {false, true}) {
        CDlgSetRecurrence scope;
        scope.m_bDeleteMode = deleting;
        // One flag drives both settings, which gives two pictures: a change in the middle of a
        // series and a delete on its first occurrence.
        scope.m_bFirstOccurrence = deleting;
        scope.Build();
        save(&scope, deleting ? u"scope_delete_first"_s : u"scope_change"_s);
    }
}

QTEST_MAIN(TestSetAppointmentDlg)
#include "tst_setappointmentdlg.moc"
