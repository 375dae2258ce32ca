// The anniversary editor against a private instance of the local service: what it writes reads back, and
// the choices that ask first (scope, SMS) ask only where they should.
#include "calendar/lunaranniversary.h"
#include "editors/dlglunardetail.h"
#include "editors/editorwindows.h"
#include "editors/setappointmentdlg2.h"
#include "orvokit/httpclient.h"
#include "service/calendarrequests.h"
#include "service/servicesession.h"
#include "service/settingsstore.h"

#include "support/desktopstubs.h"
#include "support/localserviceprocess.h"
#include "support/recordingmessages.h"
#include "support/signedinservice.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QtTest>

#include <functional>

using namespace Qt::StringLiterals;

// All tests share one service process, one signed-in session and one calendar, so a memorial saved
// by one test is still there for the next. Tests therefore look memorials up by title, and each
// one that creates a memorial uses a title of its own. The editor runs as in the program: a test
// opens it with Editor, works its widgets by object name, and then compares both the request body
// the service received and what a second editor reads back.
class TestAnniversaryEditor : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void newMemorialDefaults();
    void solarMemorialReadsBack();
    void lunarLeapMemorialReadsBack();
    void lunarBoxCopiesTheNumbers();
    void lunarDetailConvertsThroughTheService_data();
    void lunarDetailConvertsThroughTheService();
    void deleteOneOccurrence();
    void occurrenceAsksForTheScope();
    void completionDoesNotAsk();
    void smsNotCertifiedAsksAndClears();
    void switchToEventKeepsTheTitle();
    void switchThroughTheOpenerBothWays();
    void failingSaveKeepsTheDialog();
    void badDateIsNotSent();
    void failedReadWritesNothing();
    void pictures();

private:
    // An empty id opens a new memorial, and occurrence is then its starting date, as in
    // "20261224". With an id, occurrence names the repetition being edited, as in "2027-12-30".
    std::unique_ptr<CSetAppointmentDlg2> Editor(const QString &id = {}, const QString &occurrence = {});
    // The id of the memorial titled `title`, probing the ids the service hands out.
    QString FindMemorial(const QString &title);
    QString MemorialBody(const QString &pathPart);
    // Runs `action` on the next modal dialog, from inside the caller's modal loop.
    static void OnNextModal(std::function<void(QWidget *)> action);
    // Runs `action` once a visible modal dialog named `name` is the active one.
    static void WhenModal(const QString &name, std::function<void(QWidget *)> action);

    // QVERIFY2 returns from Click alone, so after a missing button the failure is recorded but the
    // calling test runs on.
    static void Click(QWidget *w, const char *name)
    {
        auto *b = w->findChild<QAbstractButton *>(QLatin1String(name));
        QVERIFY2(b, name);
        b->click();
    }
    // QVERIFY cannot be used here because its bare return does not fit a function that returns a
    // pointer. The log names the missing widget instead; callers use the result without a check,
    // so the object name and the type must match the editor's.
    template<typename T> T *Child(QWidget *w, const char *name)
    {
        T *c = w->findChild<T *>(QLatin1String(name));
        if (!c)
            qWarning("no %s", name);
        return c;
    }

    LocalServiceProcess m_service;
    // Declared after m_service, so it is destroyed first, while the service object still exists.
    std::unique_ptr<ServiceTestSession> m_t;
    // Takes the place of the message boxes: it keeps what was shown, as caption, text and a
    // further field joined by "|", and answers questions from the answers list.
    RecordingMessages m_messages;
    // Set once in initTestCase; the request paths of the memorials are built from it.
    QString m_calendarId;
};

void TestAnniversaryEditor::initTestCase()
{
    // The helper returns the reason for a failure, or an empty string when the session in m_t is
    // ready.
    const QString failed = StartSignedIn(m_service, m_t);
    QVERIFY2(failed.isEmpty(), qPrintable(failed));
    CalendarList list;
    QVERIFY(CalendarRequests(m_t->session).LoadCalendars(list));
    // Takes the first calendar that is writable and not shared, and stops there.
    // newMemorialDefaults expects the editor to preselect this same one.
    for (int i = 0; i < list.RealCount() && m_calendarId.isEmpty(); ++i) {
        if (list.items.at(i).writable && !list.items.at(i).IsShared())
            m_calendarId = list.items.at(i).id;
    }
    QVERIFY(!m_calendarId.isEmpty());
}

void TestAnniversaryEditor::init()
{
    // Runs before each test and each data row. A fault that was armed but not used up would hit
    // the next test, old requests would be mistaken for new ones by MemorialBody, and
    // smsNotCertifiedAsksAndClears may have left SMS switched off.
    QVERIFY(m_service.ClearFaults());
    QVERIFY(m_service.ClearReceived());
    QVERIFY(m_service.SetSmsAuthorized(true));
    m_messages.messages.clear();
    m_messages.answers.clear();
}

std::unique_ptr<CSetAppointmentDlg2> TestAnniversaryEditor::Editor(const QString &id,
                                                                   const QString &occurrence)
{
    auto dlg = std::make_unique<CSetAppointmentDlg2>(m_t->session, m_messages);
    // The input, the day and the link opener are set before Init. By the time this function
    // returns, an existing memorial has been read, so a fault meant for that read must be armed
    // before the call.
    dlg->SetInput({}, id, occurrence);
    dlg->SetToday(QDate(2026, 12, 18));
    // Does nothing, so that no browser opens; a test that wants the address sets its own opener
    // afterwards.
    dlg->SetLinkOpener([](const QString &) {});
    dlg->Init();
    return dlg;
}

// Asks for ids 1 to 499 in turn and returns the first whose title matches, or an empty string.
// Callers check for that, since Editor takes an empty id as a new memorial.
QString TestAnniversaryEditor::FindMemorial(const QString &title)
{
    for (int id = 1; id < 500; ++id) {
        const QString reply = m_t->session.Request(
            u"GET"_s,
            m_t->session.Url(HostRole::CalendarHost,
                             MemorialRequests::MemorialPath(m_calendarId, QString::number(id))),
            nullptr, CHttpClient::kCodePageUtf8);
        // The reply is raw XML, so the title is escaped before the search: "결혼 & 기념" is looked for
        // as "결혼 &amp; 기념". The surrounding tags demand the whole title, so "결혼기념일" does not match
        // "결혼기념일 (올해만)".
        if (reply.contains(u"<title>"_s + title.toHtmlEscaped() + u"</title>"_s))
            return QString::number(id);
    }
    return {};
}

// Returns the body of the newest POST whose path contains pathPart, or an empty string if there
// was none. New memorials go to "/memorials.xml" and changes to "/memorials/" plus the id; a
// delete is a POST too, marked by _method in its body.
QString TestAnniversaryEditor::MemorialBody(const QString &pathPart)
{
    const QList<LocalServiceProcess::Request> sent = m_service.ReceivedRequests(u"/calendars/"_s);
    for (qsizetype i = sent.size() - 1; i >= 0; --i) {
        if (sent.at(i).method == "POST" && sent.at(i).path.contains(pathPart))
            return QString::fromUtf8(sent.at(i).body);
    }
    return {};
}

// Has to be called before the step that opens the dialog, because that step blocks in the dialog's
// own event loop and only timers run there. It looks every 10 ms and gives up quietly after 200
// tries, about two seconds, so callers set a flag or a list in the action and check it afterwards.
void TestAnniversaryEditor::OnNextModal(std::function<void(QWidget *)> action)
{
    // The counter and the function are shared pointers because the polling goes on after this
    // function has returned.
    auto tries = std::make_shared<int>(0);
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [action, tries, poll] {
        QWidget *modal = QApplication::activeModalWidget();
        // The editor may itself be the active modal dialog while the one it opens is still on its
        // way, so it is passed over.
        if (modal && modal->objectName() != u"CSetAppointmentDlg2"_s) {
            action(modal);
            return;
        }
        if (++*tries < 200)
            QTimer::singleShot(10, *poll);
    };
    QTimer::singleShot(0, *poll);
}

// Differs from OnNextModal in waiting for one named dialog, which may be the editor itself. It
// gives up after 300 tries, about three seconds.
void TestAnniversaryEditor::WhenModal(const QString &name, std::function<void(QWidget *)> action)
{
    auto tries = std::make_shared<int>(0);
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [name, action, tries, poll] {
        QWidget *modal = QApplication::activeModalWidget();
        // Visibility matters when the editors switch, so that a dialog that is hidden at the time
        // is not taken for the one on screen.
        if (modal && modal->isVisible() && modal->objectName() == name) {
            action(modal);
            return;
        }
        if (++*tries < 300)
            QTimer::singleShot(10, *poll);
    };
    QTimer::singleShot(0, *poll);
}

void TestAnniversaryEditor::newMemorialDefaults()
{
    // Neither an id nor a date is given, so the date expected below is the day set in Editor.
    auto dlg = Editor();
    QCOMPARE(Child<QComboBox>(dlg.get(), "memorialKind")->currentText(), u"생일"_s);
    QVERIFY(Child<QCheckBox>(dlg.get(), "memorialRepeat")->isChecked());
    QCOMPARE(Child<QLineEdit>(dlg.get(), "memorialSolarDate")->text(), u"2026년 12월 18일"_s);
    QVERIFY(!Child<QCheckBox>(dlg.get(), "memorialLunar")->isChecked());
    // The dialog is not shown in this test, so isVisible would be false for every child; isHidden
    // tells whether this widget itself is hidden.
    QVERIFY(Child<QComboBox>(dlg.get(), "memorialLunarYear")->isHidden());
    QCOMPARE(Child<QComboBox>(dlg.get(), "memorialLunarYear")->itemText(0), u"1902"_s);
    // Both end years count: 1902 to 2037 makes 136 entries.
    QCOMPARE(Child<QComboBox>(dlg.get(), "memorialLunarYear")->count(), 2037 - 1902 + 1);
    QCOMPARE(Child<QComboBox>(dlg.get(), "memorialAlarmLead")->currentIndex(), 9);
    // The lead time has a default but stays disabled until an alarm channel is ticked.
    QVERIFY(!Child<QWidget>(dlg.get(), "memorialAlarmLead")->isEnabled());
    QVERIFY(Child<QWidget>(dlg.get(), "memorialDelete")->isHidden());
    QCOMPARE(dlg->Values().calendarId, m_calendarId);
}

void TestAnniversaryEditor::solarMemorialReadsBack()
{
    auto dlg = Editor({}, u"20261224"_s);
    QCOMPARE(Child<QLineEdit>(dlg.get(), "memorialSolarDate")->text(), u"2026년 12월 24일"_s);
    // The ampersand is there on purpose: it separates the fields of the request and needs escaping
    // in XML, so the title must survive both ways to read back the same.
    Child<QLineEdit>(dlg.get(), "memorialTitle")->setText(u"결혼 & 기념"_s);
    Child<QComboBox>(dlg.get(), "memorialKind")->setCurrentIndex(1);
    // click() is used because it behaves like the user's click and emits clicked, which setChecked
    // would not do.
    Child<QCheckBox>(dlg.get(), "memorialAlarmProgram")->click();
    Child<QComboBox>(dlg.get(), "memorialAlarmLead")->setCurrentIndex(7);
    dlg->show();
    // exec() below blocks, so the click is queued first and runs inside the dialog's event loop.
    // The dialog as context object drops the timer if the dialog goes away.
    QTimer::singleShot(0, dlg.get(), [&] { Click(dlg.get(), "memorialSave"); });
    QCOMPARE(dlg->exec(), int(CSetAppointmentDlg2::IDOK));
    const QString body = MemorialBody(u"/memorials.xml"_s);
    QVERIFY2(body.contains(u"meta[date_format]=solar&event[start_at]=20261224"_s), qPrintable(body));
    // Entry 7 of the lead list is one day, sent as 86400 seconds.
    QVERIFY(body.contains(u"&alarm[delta_sec]=86400&alarm[program]=1"_s));

    const QString id = FindMemorial(u"결혼 & 기념"_s);
    QVERIFY(!id.isEmpty());
    // A second editor has nothing but the service to take its values from, so the checks below
    // cover writing and reading together.
    auto back = Editor(id);
    QCOMPARE(back->LastReadError(), 0);
    QCOMPARE(Child<QLineEdit>(back.get(), "memorialTitle")->text(), u"결혼 & 기념"_s);
    QCOMPARE(Child<QComboBox>(back.get(), "memorialKind")->currentText(), u"결혼기념일"_s);
    QCOMPARE(Child<QLineEdit>(back.get(), "memorialSolarDate")->text(), u"2026년 12월 24일"_s);
    QVERIFY(!Child<QCheckBox>(back.get(), "memorialLunar")->isChecked());
    QVERIFY(Child<QCheckBox>(back.get(), "memorialAlarmProgram")->isChecked());
    QCOMPARE(Child<QComboBox>(back.get(), "memorialAlarmLead")->currentIndex(), 7);
    QVERIFY(!Child<QWidget>(back.get(), "memorialDelete")->isHidden());
}

void TestAnniversaryEditor::lunarLeapMemorialReadsBack()
{
    auto dlg = Editor();
    Child<QLineEdit>(dlg.get(), "memorialTitle")->setText(u"윤달 제사"_s);
    Child<QComboBox>(dlg.get(), "memorialKind")->setCurrentIndex(3);
    Child<QCheckBox>(dlg.get(), "memorialLunar")->click();
    // Ticking the lunar box filled the lists from the solar date, so the wanted day, 12 of month 6
    // in 2025, is chosen after that click.
    CDlgLunarDetail::SelectLunar(Child<QComboBox>(dlg.get(), "memorialLunarYear"),
                                 Child<QComboBox>(dlg.get(), "memorialLunarMonth"),
                                 Child<QComboBox>(dlg.get(), "memorialLunarDay"), 2025, 6, 12);
    Child<QCheckBox>(dlg.get(), "memorialLeap")->setChecked(true);
    // 2025 has a leap sixth month; 2026 and 2027 have none, so the caption places it in the ordinary month.
    QVERIFY2(Child<QWidget>(dlg.get(), "memorialLunarCaption")
                 ->property("text")
                 .toString()
                 .contains(u"윤6월이 없어"_s),
             qPrintable(Child<QWidget>(dlg.get(), "memorialLunarCaption")->property("text").toString()));
    dlg->show();
    QTimer::singleShot(0, dlg.get(), [&] { Click(dlg.get(), "memorialSave"); });
    QCOMPARE(dlg->exec(), int(CSetAppointmentDlg2::IDOK));
    const QString body = MemorialBody(u"/memorials.xml"_s);
    // A lunar memorial sends its date in lunar_str, with the leap mark behind the day.
    QVERIFY(body.contains(u"meta[date_format]=lunar&meta[lunar_str]=2025-06-12L9"_s));
    // No box ticked: the user's default alarm from the preferences.
    bool useEventUrl = false;
    PreferenceAlarm defaults;
    // The expected lead time comes from the same service the editor asks, so the check holds
    // whatever the stored preference is.
    QVERIFY(CalendarRequests(m_t->session).LoadPreference(useEventUrl, defaults));
    QVERIFY2(body.contains(u"&meta[default_alarm]=true&alarm[delta_sec]="_s +
                           QString::number(defaults.deltaSec) + u"&alarm[program]=0&alarm[sms]=0"_s +
                           AlarmChannel::CarriedKeys(defaults.alarmType)),
             qPrintable(body));

    const QString id = FindMemorial(u"윤달 제사"_s);
    QVERIFY(!id.isEmpty());
    auto back = Editor(id);
    QVERIFY(Child<QCheckBox>(back.get(), "memorialLunar")->isChecked());
    QVERIFY(Child<QCheckBox>(back.get(), "memorialLeap")->isChecked());
    // The lists and the solar field take turns: reading a lunar memorial shows the lists and hides
    // the field.
    QVERIFY(!Child<QComboBox>(back.get(), "memorialLunarYear")->isHidden());
    QVERIFY(Child<QLineEdit>(back.get(), "memorialSolarDate")->isHidden());
    QCOMPARE(Child<QComboBox>(back.get(), "memorialLunarYear")->currentText(), u"2025"_s);
    QCOMPARE(Child<QComboBox>(back.get(), "memorialLunarMonth")->currentText(), u"6"_s);
    QCOMPARE(Child<QComboBox>(back.get(), "memorialLunarDay")->currentText(), u"12"_s);
    QCOMPARE(Child<QComboBox>(back.get(), "memorialKind")->currentText(), u"제사"_s);
}

void TestAnniversaryEditor::lunarBoxCopiesTheNumbers()
{
    // Ticking the lunar box copies the numbers without converting the date. The 31st was picked
    // because a lunar month has at most 30 days: 2026-12-31 becomes lunar year 2026, month 12, day
    // 30.
    auto dlg = Editor({}, u"20261231"_s);
    Child<QCheckBox>(dlg.get(), "memorialLunar")->click();
    QCOMPARE(Child<QComboBox>(dlg.get(), "memorialLunarYear")->currentText(), u"2026"_s);
    QCOMPARE(Child<QComboBox>(dlg.get(), "memorialLunarMonth")->currentText(), u"12"_s);
    QCOMPARE(Child<QComboBox>(dlg.get(), "memorialLunarDay")->currentText(), u"30"_s);
    QVERIFY(Child<QLineEdit>(dlg.get(), "memorialSolarDate")->isHidden());
    Child<QCheckBox>(dlg.get(), "memorialLunar")->click();
    QVERIFY(!Child<QLineEdit>(dlg.get(), "memorialSolarDate")->isHidden());
    QVERIFY(Child<QComboBox>(dlg.get(), "memorialLunarYear")->isHidden());
}

void TestAnniversaryEditor::lunarDetailConvertsThroughTheService_data()
{
    QTest::addColumn<QDate>("solar");
    QTest::addColumn<QString>("month");
    QTest::addColumn<QString>("day");
    QTest::addColumn<bool>("leap");
    // The two rows cover the leap flag both ways; the year is 2025 in both and is checked as a
    // fixed value.
    QTest::newRow("ordinary month") << QDate(2025, 10, 6) << u"8"_s << u"15"_s << false;
    QTest::newRow("leap month") << QDate(2025, 8, 1) << u"6"_s << u"8"_s << true;
}

void TestAnniversaryEditor::lunarDetailConvertsThroughTheService()
{
    QFETCH(QDate, solar);
    QFETCH(QString, month);
    QFETCH(QString, day);
    QFETCH(bool, leap);
    auto dlg = Editor();
    dlg->show();
    bool sawDialog = false;
    // Armed before the click further down, which does not return until the detail dialog has
    // closed.
    OnNextModal([&](QWidget *modal) {
        auto *detail = qobject_cast<CDlgLunarDetail *>(modal);
        sawDialog = detail != nullptr;
        if (!detail)
            return;
        // The solar edit is off until its radio is chosen.
        QVERIFY(!Child<QLineEdit>(detail, "lunarSolarDate")->isEnabled());
        Child<QRadioButton>(detail, "lunarFromSolar")->click();
        QVERIFY(Child<QLineEdit>(detail, "lunarSolarDate")->isEnabled());
        QVERIFY(!Child<QComboBox>(detail, "lunarYear")->isEnabled());
        // SolarText gives the form that the date field holds, so the text is built by the same
        // function instead of being spelled out here.
        Child<QLineEdit>(detail, "lunarSolarDate")->setText(LunarAnniversary::SolarText(solar));
        Click(detail, "lunarSave");
    });
    Click(dlg.get(), "memorialLunarDetail");
    // Without this a dialog that did not appear would show up only as wrong values further down.
    QVERIFY(sawDialog);
    // The conversion must go to the service with the ISO form of the date, as in solar=2025-10-06.
    // value(0) yields an empty request when none was sent, so the comparison fails instead of
    // reading past the list.
    QCOMPARE(m_service.ReceivedRequests(u"/miscellany/"_s).value(0).body,
             u"solar="_s.toUtf8() + solar.toString(Qt::ISODate).toUtf8());
    QVERIFY(Child<QCheckBox>(dlg.get(), "memorialLunar")->isChecked());
    QVERIFY(Child<QLineEdit>(dlg.get(), "memorialSolarDate")->isHidden());
    QCOMPARE(Child<QComboBox>(dlg.get(), "memorialLunarYear")->currentText(), u"2025"_s);
    QCOMPARE(Child<QComboBox>(dlg.get(), "memorialLunarMonth")->currentText(), month);
    QCOMPARE(Child<QComboBox>(dlg.get(), "memorialLunarDay")->currentText(), day);
    QCOMPARE(Child<QCheckBox>(dlg.get(), "memorialLeap")->isChecked(), leap);
}

void TestAnniversaryEditor::deleteOneOccurrence()
{
    // The test makes its own memorial first, so the delete takes nothing away that other tests
    // look up.
    auto make = Editor({}, u"20261230"_s);
    Child<QLineEdit>(make.get(), "memorialTitle")->setText(u"지울 기념일"_s);
    make->show();
    QTimer::singleShot(0, make.get(), [&] { Click(make.get(), "memorialSave"); });
    QCOMPARE(make->exec(), int(CSetAppointmentDlg2::IDOK));
    const QString id = FindMemorial(u"지울 기념일"_s);
    QVERIFY(!id.isEmpty());

    // The series starts on 2026-12-30, so this is its second occurrence.
    auto dlg = Editor(id, u"2027-12-30"_s);
    dlg->show();
    QStringList texts;
    OnNextModal([&](QWidget *modal) {
        texts.append(modal->findChild<QRadioButton *>(u"IDC_ONEDAY"_s)->text());
        // Not the first occurrence: "this and later" may be chosen.
        QVERIFY(modal->findChild<QRadioButton *>(u"IDC_AFTER"_s)->isEnabled());
        modal->findChild<QRadioButton *>(u"IDC_AFTER"_s)->click();
        Click(modal, "IDOK");
    });
    QTimer::singleShot(0, dlg.get(), [&] { Click(dlg.get(), "memorialDelete"); });
    QCOMPARE(dlg->exec(), int(CSetAppointmentDlg2::IDOK));
    // The scope dialog must carry the wording for deleting. The text is collected in the action
    // and compared here, where a failure ends the test.
    QCOMPARE(texts, QStringList{u"지금 선택한 일정만 삭제합니다."_s});
    // Compared as a whole, so an extra field would fail as well. The "after" scope deletes from
    // the given start date onwards.
    QCOMPARE(MemorialBody(u"/memorials/"_s + id),
             u"meta_event[modify_type]=after&meta_event[start_at]=2027-12-30&_method=delete"_s);
}

void TestAnniversaryEditor::occurrenceAsksForTheScope()
{
    // No test here saves a memorial with this title, so the service must hold it beforehand. The
    // next tests look it up by the same title, which is why the new title below has to stay with
    // the one occurrence.
    const QString id = FindMemorial(u"결혼기념일"_s);
    QVERIFY(!id.isEmpty());
    auto dlg = Editor(id, u"2026-12-21"_s);
    QVERIFY(Child<QCheckBox>(dlg.get(), "memorialRepeat")->isChecked());
    Child<QLineEdit>(dlg.get(), "memorialTitle")->setText(u"결혼기념일 (올해만)"_s);
    dlg->show();
    bool asked = false;
    OnNextModal([&](QWidget *modal) {
        asked = modal->objectName() == u"CDlgSetRecurrence"_s || modal->inherits("CDlgSetRecurrence");
        // The narrowest scope is the preselected one, so confirming at once changes just this day.
        QVERIFY(modal->findChild<QRadioButton *>(u"IDC_ONEDAY"_s)->isChecked());
        Click(modal, "IDOK");
    });
    QTimer::singleShot(0, dlg.get(), [&] { Click(dlg.get(), "memorialSave"); });
    QCOMPARE(dlg->exec(), int(CSetAppointmentDlg2::IDOK));
    QVERIFY(asked);
    const QString body = MemorialBody(u"/memorials/"_s + id);
    // The occurrence is named by its own date, next to the scope that was confirmed.
    QVERIFY2(body.contains(u"&meta_event[start_at]=2026-12-21&meta_event[modify_type]=oneday"_s),
             qPrintable(body));
}

void TestAnniversaryEditor::completionDoesNotAsk()
{
    const QString id = FindMemorial(u"결혼기념일"_s);
    auto dlg = Editor(id, u"2026-12-21"_s);
    dlg->show();
    // No action for a scope dialog is prepared: completing concerns one occurrence and must close
    // the editor without a question.
    QTimer::singleShot(0, dlg.get(), [&] { Click(dlg.get(), "memorialComplete"); });
    QCOMPARE(dlg->exec(), int(CSetAppointmentDlg2::IDOK));
    const QString body = MemorialBody(u"/memorials/"_s + id);
    QVERIFY(!body.contains(u"modify_type"_s));
    // The time comes from the clock, so its shape is checked and not its value.
    QVERIFY(QRegularExpression(u"&event\\[completed_at\\]=\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d"_s)
                .match(body)
                .hasMatch());
    // Reading the same occurrence again shows that the completion was stored, and that the two
    // buttons have changed places.
    auto back = Editor(id, u"2026-12-21"_s);
    QVERIFY(!back->Values().completedAt.isEmpty());
    QVERIFY(!Child<QWidget>(back.get(), "memorialUncomplete")->isHidden());
    QVERIFY(Child<QWidget>(back.get(), "memorialComplete")->isHidden());
}

void TestAnniversaryEditor::smsNotCertifiedAsksAndClears()
{
    QVERIFY(m_service.SetSmsAuthorized(false));
    auto dlg = Editor();
    QString opened;
    dlg->SetLinkOpener([&](const QString &address) { opened = address; });
    // Answers the question with yes, which leads to the settings page.
    m_messages.answers = {true};
    Child<QCheckBox>(dlg.get(), "memorialAlarmSms")->click();
    QCOMPARE(m_messages.messages.size(), 1);
    QVERIFY(m_messages.messages.first().startsWith(CSetAppointmentDlg2::kSmsCaption + u'|' +
                                                   CSetAppointmentDlg2::kSmsQuestion));
    // Only the end of the address is compared, as the host in front of it is not what this test is
    // about.
    QVERIFY(opened.endsWith(u"/sharp/calendar_setting"_s));
    // The tick is taken back although the answer was yes, and with no channel ticked the lead time
    // stays disabled.
    QVERIFY(!Child<QCheckBox>(dlg.get(), "memorialAlarmSms")->isChecked());
    QVERIFY(!Child<QWidget>(dlg.get(), "memorialAlarmLead")->isEnabled());

    // The same editor is used on purpose: the earlier refusal must not stick, so the next click
    // has to find the new state.
    QVERIFY(m_service.SetSmsAuthorized(true));
    Child<QCheckBox>(dlg.get(), "memorialAlarmSms")->click();
    QVERIFY(Child<QCheckBox>(dlg.get(), "memorialAlarmSms")->isChecked());
    QVERIFY(Child<QWidget>(dlg.get(), "memorialAlarmLead")->isEnabled());
}

void TestAnniversaryEditor::switchToEventKeepsTheTitle()
{
    auto dlg = Editor();
    dlg->SetTitleText(u"내일 3시 회의"_s);
    QString handed;
    bool shownAgain = false;
    // Stands in for the event editor. It receives the typed title, writes the new one into back
    // and returns IDSWITCH, which asks the anniversary editor to show itself again.
    dlg->SetEventEditorOpener([&](QWidget *, const QString &title, const QString &, QString &back) {
        handed = title;
        back = u"다시 기념일로"_s;
        // Armed before returning, because the editor comes back on screen only after this opener
        // has ended.
        WhenModal(u"CSetAppointmentDlg2"_s, [&](QWidget *again) {
            shownAgain = true;
            Click(again, "memorialCancel");
        });
        return int(CSetAppointmentDlg2::IDSWITCH);
    });
    WhenModal(u"CSetAppointmentDlg2"_s, [&](QWidget *memorial) { Click(memorial, "memorialToEvent"); });
    // DoModal covers the whole exchange, so its result is that of the second showing, which was
    // cancelled.
    QCOMPARE(dlg->DoModal(), int(CSetAppointmentDlg2::IDCANCEL));
    QCOMPARE(handed, u"내일 3시 회의"_s);
    QVERIFY(shownAgain);
    QCOMPARE(dlg->TitleText(), u"다시 기념일로"_s);

    // Opened from the event editor, it hands back with 5 and its title.
    auto from = Editor();
    // With this set the button does not open another editor; the dialog closes and leaves the
    // title for its caller to fetch.
    from->SetOpenedFromEventEditor(true);
    from->SetTitleText(u"엄마 생신"_s);
    from->show();
    QTimer::singleShot(0, from.get(), [&] { Click(from.get(), "memorialToEvent"); });
    QCOMPARE(from->exec(), int(CSetAppointmentDlg2::IDSWITCH));
    QCOMPARE(from->TitleText(), u"엄마 생신"_s);
}

// Through the editors' opener: anniversary -> event -> anniversary, the typed title going along.
void TestAnniversaryEditor::switchThroughTheOpenerBothWays()
{
    // The settings go into a temporary ini file, so the test leaves the user's own settings alone.
    QTemporaryDir dir;
    NoAutoStart autoStart;
    SettingsStore settings(SettingsKey{u"Orvo"_s, u"Calendar"_s, dir.filePath(u"settings.ini"_s)}, autoStart);
    EditorWindows windows({m_t->session, settings, m_messages, {}, {}});
    QWidget owner;
    owner.setGeometry(0, 0, 548, 410);
    owner.show();
    QStringList seen;
    QRect firstPlace;
    // The steps are nested because each dialog opens while the one before it is being handled.
    // Every step arms the next wait before its click, and seen collects the results in order for
    // one comparison at the end.
    WhenModal(u"CSetAppointmentDlg2"_s, [&](QWidget *memorial) {
        // Growing while shown (the lunar caption) leaves the top where it is.
        Child<QCheckBox>(memorial, "memorialLunar")->click();
        // Taken after the lunar box has made the dialog grow, so the comparison covers the grown
        // size as well as the position.
        firstPlace = memorial->geometry();
        Child<QLineEdit>(memorial, "memorialTitle")->setText(u"어머니 생신 저녁"_s);
        // memorial is captured by value because it is a parameter of the outer action, which may
        // have returned by the time the event editor is up.
        WhenModal(u"CSetAppointmentDlg"_s, [&, memorial](QWidget *event) {
            seen.append(Child<QLineEdit>(event, "IDC_TITLE")->text());
            Child<QLineEdit>(event, "IDC_TITLE")->setText(u"어머니 생신 모임"_s);
            WhenModal(u"CSetAppointmentDlg2"_s, [&, memorial](QWidget *back) {
                seen.append(Child<QLineEdit>(back, "memorialTitle")->text());
                // The anniversary editor must come back as the same object, so whatever else was
                // entered in it is still there.
                seen.append(back == memorial ? u"same"_s : u"other"_s);
                // Back where it was, not moved by being shown again.
                seen.append(back->geometry() == firstPlace ? u"in place"_s
                                                           : QDebug::toString(back->geometry()));
                Click(back, "memorialCancel");
            });
            Click(event, "IDC_SWITCH");
        });
        Click(memorial, "memorialToEvent");
    });
    // The exchange ends with a cancel, so the call reports that nothing was saved.
    QVERIFY(!windows.OpenAnniversaryEditor(&owner, {}, {}));
    QCOMPARE(seen, (QStringList{u"어머니 생신 저녁"_s, u"어머니 생신 모임"_s, u"same"_s, u"in place"_s}));

    // And from the event editor: the anniversary editor hands back with its title.
    seen.clear();
    WhenModal(u"CSetAppointmentDlg"_s, [&](QWidget *event) {
        Click(event, "IDC_DESCTOGGLE"); // grows while shown
        // Taken after the description has opened, for the same reason as above: the place to
        // return to is the grown one.
        firstPlace = event->geometry();
        Child<QLineEdit>(event, "IDC_TITLE")->setText(u"결혼기념 식사"_s);
        WhenModal(u"CSetAppointmentDlg2"_s, [&, event](QWidget *memorial) {
            seen.append(Child<QLineEdit>(memorial, "memorialTitle")->text());
            Child<QLineEdit>(memorial, "memorialTitle")->setText(u"결혼기념일"_s);
            WhenModal(u"CSetAppointmentDlg"_s, [&](QWidget *back) {
                seen.append(Child<QLineEdit>(back, "IDC_TITLE")->text());
                seen.append(back->geometry() == firstPlace ? u"in place"_s
                                                           : QDebug::toString(back->geometry()));
                Click(back, "IDC_CANCEL");
            });
            Click(memorial, "memorialToEvent");
        });
        Click(event, "IDC_SWITCH");
    });
    QVERIFY(!windows.OpenEventEditor(&owner, u"20261220"_s, {}, {}, {}));
    QCOMPARE(seen, (QStringList{u"결혼기념 식사"_s, u"결혼기념일"_s, u"in place"_s}));
}

void TestAnniversaryEditor::failingSaveKeepsTheDialog()
{
    auto dlg = Editor();
    Child<QLineEdit>(dlg.get(), "memorialTitle")->setText(u"실패해도 남는 제목"_s);
    // The fault is tied to the path for new memorials, so it strikes the save and not some other
    // request.
    QVERIFY(m_service.FailNext(u"/calendars/"_s + m_calendarId + u"/memorials.xml"_s,
                               LocalServiceProcess::Fault::EmptyReply));
    dlg->show();
    // Clicked without exec(), since the dialog is expected to stay open and a modal loop would not
    // end.
    Click(dlg.get(), "memorialSave");
    QVERIFY(dlg->isVisible());
    // The result is still the initial 0, so the failed save did not finish the dialog.
    QCOMPARE(dlg->result(), 0);
    QCOMPARE(Child<QLineEdit>(dlg.get(), "memorialTitle")->text(), u"실패해도 남는 제목"_s);
    QCOMPARE(m_messages.messages.size(), 1);
}

void TestAnniversaryEditor::badDateIsNotSent()
{
    auto dlg = Editor();
    // Has the right form but a month that does not exist, so the refusal must come from the value
    // and not from the pattern.
    Child<QLineEdit>(dlg.get(), "memorialSolarDate")->setText(u"2026년 13월 01일"_s);
    dlg->show();
    Click(dlg.get(), "memorialSave");
    QCOMPARE(m_messages.messages, QStringList{u"경고|"_s + CSetAppointmentDlg2::kBadDate + u"|0"_s});
    // The shorter path part matches both new memorials and changes, and init() has emptied the
    // list, so an empty answer means that nothing was posted.
    QVERIFY(MemorialBody(u"/memorials"_s).isEmpty());
    QVERIFY(dlg->isVisible());
}

void TestAnniversaryEditor::failedReadWritesNothing()
{
    const QString id = FindMemorial(u"결혼기념일"_s);
    // Armed after the lookup, because FindMemorial requests this same path and would use up the
    // fault meant for the editor.
    QVERIFY(m_service.FailNext(MemorialRequests::MemorialPath(m_calendarId, id),
                               LocalServiceProcess::Fault::MalformedXml));
    auto dlg = Editor(id);
    QCOMPARE(dlg->LastReadError(), int(ServiceSession::kErrorXml));
    QCOMPARE(m_messages.messages, QStringList{u"알림|"_s + CSetAppointmentDlg2::kReadFailed + u"|0"_s});
    // The fields do not hold the stored memorial after a failed read, so saving or completing from
    // here could overwrite it. Both buttons must be off.
    QVERIFY(!Child<QWidget>(dlg.get(), "memorialSave")->isEnabled());
    QVERIFY(!Child<QWidget>(dlg.get(), "memorialComplete")->isEnabled());
}

// Pictures of the editor's states for a person to look at; only with ORVO_PICTURES_DIR set.
void TestAnniversaryEditor::pictures()
{
    const QString dir = qEnvironmentVariable("ORVO_PICTURES_DIR");
    if (dir.isEmpty())
        QSKIP("ORVO_PICTURES_DIR not set");
    auto save = [&](QWidget *w, const QString &name) {
        // Lets pending layout and paint work finish, so the picture shows the state after the last
        // click.
        QCoreApplication::processEvents();
        QVERIFY(w->grab().save(dir + u'/' + name + u".png"_s));
    };
    auto fresh = Editor();
    fresh->show();
    save(fresh.get(), u"memorial-new"_s);
    Child<QCheckBox>(fresh.get(), "memorialLunar")->click();
    Child<QCheckBox>(fresh.get(), "memorialLeap")->setChecked(true);
    save(fresh.get(), u"memorial-lunar"_s);
    Click(fresh.get(), "memorialDescriptionToggle");
    Child<QCheckBox>(fresh.get(), "memorialAlarmProgram")->click();
    save(fresh.get(), u"memorial-description"_s);

    // An existing occurrence shows the parts that a new memorial hides, such as the delete button.
    auto existing = Editor(FindMemorial(u"결혼기념일"_s), u"2026-12-21"_s);
    existing->show();
    save(existing.get(), u"memorial-existing"_s);
    Click(existing.get(), "memorialLinkEditButton");
    save(existing.get(), u"memorial-link-edit"_s);

    // The detail dialog is used alone, with a converter that does not reach the service; no
    // conversion is started for these pictures.
    CDlgLunarDetail detail([](const QDate &) { return QString(); }, &m_messages);
    detail.SetInput(u"2026년 12월 18일"_s, false);
    detail.show();
    save(&detail, u"lunardetail-direct"_s);
    Child<QRadioButton>(&detail, "lunarFromSolar")->click();
    save(&detail, u"lunardetail-solar"_s);
}

QTEST_MAIN(TestAnniversaryEditor)
#include "tst_anniversaryeditor.moc"
