/*
 * Drives a dialog that edits a repetition rule, checking how a rule text becomes button and check
 * box states and how saving turns those back into text. Open fills the dialog's input fields and
 * builds it, Click presses its buttons by control id, and the tests then read the result code, the
 * rule text and the messages. Saving ends with result 1 and cancelling with 2, while 0 means the
 * dialog has not finished. Most tests never show the dialog; the one that inspects painted button
 * faces does.
 */
#include "editors/dlgsetappointrecur.h"
#include "editors/myedit.h"
#include "editors/recurday.h"
#include "editors/recurmonth.h"
#include "editors/recurweek.h"
#include "editors/recuryear.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QtTest>

using namespace Qt::StringLiterals;

class TestDlgSetAppointRecur : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void newRepetitionStartsWeeklyOnTheStartDay();
    void opensOnAnExistingRule_data();
    void opensOnAnExistingRule();
    void cancelKeepsTheRule();
    void lunarItemsRepeatYearly();
    void endDateIsWritten();
    void detailPanelGrowsByKind();
    void chosenKindStandsOut();
};

namespace {

struct Opened
{
    std::unique_ptr<CDlgSetAppointRecur> dlg;
    QStringList messages;
};

// The input fields, today's date and the messenger are set before Build, because opening can
// already select a kind and raise a message. The messenger keeps the pointer it is given, so the
// caller's list must outlive the dialog.
std::unique_ptr<CDlgSetAppointRecur> Open(const QDate &start, const QString &rule,
                                          QStringList *messages = nullptr, bool lunar = false)
{
    auto dlg = std::make_unique<CDlgSetAppointRecur>();
    dlg->m_StartDate = start;
    // An empty rule stands for an item that does not repeat yet.
    dlg->m_RepeatOn = rule.isEmpty() ? 0 : 1;
    dlg->m_RuleText = rule;
    dlg->m_LunarOnly = lunar ? 1 : 0;
    dlg->SetToday(QDate(2026, 12, 18));
    if (messages)
        dlg->SetMessenger([messages](const QString &, const QString &text) {
            *messages << text;
            return true;
        });
    dlg->Build();
    dlg->CreatePages();
    return dlg;
}

void Click(QWidget *dlg, int id)
{
    // The save and cancel buttons carry symbolic object names; the other buttons are named after
    // their numeric id.
    const QString name = id == CDlgSetAppointRecur::IDC_SAVE     ? u"IDC_SAVE"_s
                         : id == CDlgSetAppointRecur::IDC_CANCEL ? u"IDC_CANCEL"_s
                                                                 : u"IDC_%1"_s.arg(id);
    auto *button = dlg->findChild<QAbstractButton *>(name);
    // A failure here returns from this helper only. The test is marked as failed, but the calling
    // function carries on.
    QVERIFY2(button, qPrintable(name));
    button->click();
}

} // namespace

void TestDlgSetAppointRecur::newRepetitionStartsWeeklyOnTheStartDay()
{
    auto dlg = Open(QDate(2009, 2, 25), {});
    QCOMPARE(dlg->SelectedKind(), RepeatKind::Weekly);
    QVERIFY(dlg->NoEndBox()->isChecked());
    QVERIFY(!dlg->EndDateBox()->isEnabled());
    // 25 February 2009 is a Wednesday, and the day boxes count from Monday = 0, so box 2 is the
    // one ticked.
    QVERIFY(dlg->WeekPage()->DayBox(2)->isChecked()); // 수
    QVERIFY(!dlg->DetailOpen());
    Click(dlg.get(), CDlgSetAppointRecur::IDC_SAVE);
    QCOMPARE(dlg->result(), 1);
    QCOMPARE(dlg->m_RepeatOn, 1);
    QCOMPARE(dlg->m_RuleText, u"FREQ=WEEKLY;INTERVAL=1;BYDAY=WE"_s);
}

void TestDlgSetAppointRecur::opensOnAnExistingRule_data()
{
    QTest::addColumn<QString>("rule");
    QTest::addColumn<int>("kind");
    // The kind is recognised by the set of days, not by their order. A daily rule with an interval
    // of 100 likewise has a kind of its own, as the next row shows.
    QTest::newRow("weekdays in any order") << u"FREQ=WEEKLY;INTERVAL=1;BYDAY=FR,MO,TU,WE,TH;"_s << 4;
    QTest::newRow("100 days") << u"FREQ=DAILY;INTERVAL=100;"_s << 6;
    QTest::newRow("monthly by week") << u"FREQ=MONTHLY;INTERVAL=1;BYDAY=2TU,2TH,5TU,5TH"_s << 2;
    QTest::newRow("monthly by date") << u"FREQ=MONTHLY;INTERVAL=3;BYMONTHDAY=15,-1"_s << 2;
}

void TestDlgSetAppointRecur::opensOnAnExistingRule()
{
    QFETCH(QString, rule);
    QFETCH(int, kind);
    auto dlg = Open(QDate(2009, 2, 25), rule);
    QCOMPARE(int(dlg->SelectedKind()), kind);
    CRecurMonth *month = dlg->MonthPage();
    if (rule.contains(u"BYDAY=2TU"_s)) {
        QVERIFY(month->ByWeek()->isChecked());
        // Week and weekday boxes count from 0: 2TU and 5TH mean weeks 1 and 4 with days 1 and 3.
        // The rule lists every pairing of the two weeks and two days, which is what two separate
        // rows of boxes can express.
        QVERIFY(month->WeekBox(1)->isChecked() && month->WeekBox(4)->isChecked());
        QVERIFY(!month->WeekBox(0)->isChecked());
        QVERIFY(month->WeekdayBox(1)->isChecked() && month->WeekdayBox(3)->isChecked());
        QVERIFY(!month->DayBox(0)->isEnabled());
    } else if (rule.contains(u"BYMONTHDAY"_s)) {
        QVERIFY(month->ByDate()->isChecked());
        // Boxes 0 to 30 stand for days 1 to 31 and box 31 for -1, the last day of the month. Day
        // 15 is therefore box 14.
        for (int i = 0; i < 32; ++i)
            QCOMPARE(month->DayBox(i)->isChecked(), i == 14 || i == 31);
        QVERIFY(!month->WeekBox(0)->isEnabled());
    }
    // Saved back unchanged apart from the final ";".
    Click(dlg.get(), CDlgSetAppointRecur::IDC_SAVE);
    QString expected = rule;
    if (expected.endsWith(u';'))
        expected.chop(1);
    // The days are written from Monday on, whatever order they were read in.
    if (kind == 4)
        expected = u"FREQ=WEEKLY;INTERVAL=1;BYDAY=MO,TU,WE,TH,FR"_s;
    QCOMPARE(dlg->m_RuleText, expected);
}

void TestDlgSetAppointRecur::cancelKeepsTheRule()
{
    auto dlg = Open(QDate(2009, 2, 25), u"FREQ=DAILY;INTERVAL=2"_s);
    // Changing the kind first shows that the edit stays inside the dialog until it is saved.
    Click(dlg.get(), CDlgSetAppointRecur::IDC_MONTHLY);
    Click(dlg.get(), CDlgSetAppointRecur::IDC_CANCEL);
    QCOMPARE(dlg->result(), 2);
    QCOMPARE(dlg->m_RuleText, u"FREQ=DAILY;INTERVAL=2"_s);
    QCOMPARE(dlg->m_RepeatOn, 1);
}

void TestDlgSetAppointRecur::lunarItemsRepeatYearly()
{
    // Declared before the dialog so that it is destroyed after it, as the messenger writes into
    // it.
    QStringList messages;
    auto dlg = Open(QDate(2009, 2, 25), {}, &messages, true);
    // The editor tries 매주 first and is told no.
    QCOMPARE(messages, QStringList{CDlgSetAppointRecur::kLunarOnlyMessage});
    Click(dlg.get(), CDlgSetAppointRecur::IDC_DAILY);
    QCOMPARE(messages.size(), 2);
    Click(dlg.get(), CDlgSetAppointRecur::IDC_YEARLY);
    QCOMPARE(dlg->SelectedKind(), RepeatKind::Yearly);
    // Still two: the yearly choice is accepted without a message.
    QCOMPARE(messages.size(), 2);
}

void TestDlgSetAppointRecur::endDateIsWritten()
{
    // UNTIL is read with dashes here and without them further down. It is written back in the
    // compact form with a midnight UTC time.
    auto dlg = Open(QDate(2009, 3, 2), u"FREQ=WEEKLY;INTERVAL=1;BYDAY=MO;UNTIL=2009-03-31"_s);
    QCOMPARE(dlg->EndDateBox()->text(), u"2009년 03월 31일"_s);
    QVERIFY(!dlg->NoEndBox()->isChecked());
    Click(dlg.get(), CDlgSetAppointRecur::IDC_SAVE);
    QCOMPARE(dlg->m_RuleText, u"FREQ=WEEKLY;INTERVAL=1;BYDAY=MO;UNTIL=20090331T000000Z"_s);

    // An end date that does not read is reported, not sent.
    QStringList messages;
    auto bad = Open(QDate(2009, 3, 2), u"FREQ=DAILY;INTERVAL=1;UNTIL=20090331"_s, &messages);
    // The text has no day, so it cannot be read as a date.
    bad->EndDateBox()->WriteText(u"2009년 3월"_s);
    Click(bad.get(), CDlgSetAppointRecur::IDC_SAVE);
    // A result of 0 shows that the failed save left the dialog unfinished, so the user can correct
    // the date.
    QCOMPARE(bad->result(), 0);
    QCOMPARE(messages.size(), 1);
}

void TestDlgSetAppointRecur::detailPanelGrowsByKind()
{
    auto dlg = Open(QDate(2009, 2, 25), {});
    const int closed = dlg->height();
    Click(dlg.get(), CDlgSetAppointRecur::IDC_MONTHLY);
    dlg->ToggleDetail();
    // The added height depends on the kind: 250 for monthly and 300 for yearly.
    QCOMPARE(dlg->height(), closed + 250);
    // The dialog is not shown in this test, so isVisible would be false for all pages. isVisibleTo
    // asks whether the page would appear if the dialog did.
    QVERIFY(dlg->MonthPage()->isVisibleTo(dlg.get()));
    QVERIFY(!dlg->WeekPage()->isVisibleTo(dlg.get()));
    // Choosing a kind closes the panel.
    Click(dlg.get(), CDlgSetAppointRecur::IDC_YEARLY);
    QVERIFY(!dlg->DetailOpen());
    QCOMPARE(dlg->height(), closed);
    dlg->ToggleDetail();
    QCOMPARE(dlg->height(), closed + 300);
}

// The chosen kind's button must be told apart at a glance, not by a shade: its face is the orange one.
void TestDlgSetAppointRecur::chosenKindStandsOut()
{
    auto dlg = Open(QDate(2009, 2, 25), {});
    dlg->show();
    const int ids[] = {CDlgSetAppointRecur::IDC_DAILY,    CDlgSetAppointRecur::IDC_WEEKLY,
                       CDlgSetAppointRecur::IDC_MONTHLY,  CDlgSetAppointRecur::IDC_YEARLY,
                       CDlgSetAppointRecur::IDC_WEEKDAYS, CDlgSetAppointRecur::IDC_WEEKENDS,
                       CDlgSetAppointRecur::IDC_EVERY100};
    // Gives the mean of red minus blue over the button's face. Greys come out near 0 and orange
    // clearly above, so the check does not depend on an exact colour.
    auto warmth = [&](int id) {
        auto *button = dlg->findChild<QWidget *>(u"IDC_%1"_s.arg(id));
        const QImage face = button->grab().toImage();
        long long red = 0;
        long long blue = 0;
        for (int y = 0; y < face.height(); ++y)
            for (int x = 0; x < face.width(); ++x) {
                const QColor c = face.pixelColor(x, y);
                red += c.red();
                blue += c.blue();
            }
        return int((red - blue) / (face.width() * face.height()));
    };
    // The second round also proves that the weekly button loses its orange face once another kind
    // is chosen.
    for (RepeatKind kind : {RepeatKind::Weekly, RepeatKind::Yearly}) {
        Click(dlg.get(),
              kind == RepeatKind::Weekly ? CDlgSetAppointRecur::IDC_WEEKLY : CDlgSetAppointRecur::IDC_YEARLY);
        QCOMPARE(dlg->SelectedKind(), kind);
        for (int id : ids) {
            const bool chosen = id == (kind == RepeatKind::Weekly ? CDlgSetAppointRecur::IDC_WEEKLY
                                                                  : CDlgSetAppointRecur::IDC_YEARLY);
            const int w = warmth(id);
            // The limits leave a gap: a value from 20 to 60 fails for chosen and unchosen buttons
            // alike, so a faint tint is not enough.
            QVERIFY2(chosen ? w > 60 : w < 20, qPrintable(u"%1: %2"_s.arg(id).arg(w)));
        }
    }
}

QTEST_MAIN(TestDlgSetAppointRecur)
#include "tst_dlgsetappointrecur.moc"
