/*
 * Lays out the controls shared by the month and year pages and carries their state to and from a
 * RecurrenceRule. FillControls lets FillPeriodPage work out the control values and Show puts them
 * on screen; ReadControls goes the other way through Controls and ReadPeriodPage. The two radios
 * decide which group of boxes is enabled and which one is read back.
 */
#include "editors/recurperiodpage.h"

#include "editors/recurpagebase.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>

using namespace Qt::StringLiterals;

CRecurPeriodPage::CRecurPeriodPage(RepeatKind pageKind, const Ids &ids, const QString &unitLabel,
                                   QWidget *parent)
    : QWidget(parent)
    , m_pageKind(pageKind)
{
    RecurPage::MakeWhite(this);
    RecurPage::Label(this, u"매"_s, QRect(20, 8, 14, 18));
    m_intervalBox = RecurPage::IntervalBox(this, ids.interval, QRect(38, 8, 36, 18));
    RecurPage::Label(this, unitLabel, QRect(80, 8, 160, 18));
    int y = 32;
    // Without month ids the m_months pointers stay null and everything below sits 46 pixels
    // higher, so later code must test them before use.
    if (ids.months) {
        for (int i = 0; i < 12; ++i)
            m_months[std::size_t(i)] = RecurPage::Check(this, ids.months + i, u"%1월"_s.arg(i + 1),
                                                        QRect(20 + 50 * (i % 6), y + 20 * (i / 6), 50, 18));
        y += 46;
    }
    m_byWeek =
        RecurPage::Radio(this, IDC_BYWEEK, u"선택한 주, 선택한 요일에 반복합니다."_s, QRect(14, y, 300, 18));
    y += 20;
    const QString weekNames[5] = {u"첫번째주"_s, u"두번째주"_s, u"세번째주"_s, u"네번째주"_s, u"마지막주"_s};
    for (int i = 0; i < 5; ++i)
        m_weeks[std::size_t(i)] =
            RecurPage::Check(this, ids.weeks + i, weekNames[i], QRect(26 + 63 * i, y, 63, 18));
    y += 20;
    const QString dayNames[7] = {u"월"_s, u"화"_s, u"수"_s, u"목"_s, u"금"_s, u"토"_s, u"일"_s};
    for (int i = 0; i < 7; ++i)
        m_weekdays[std::size_t(i)] =
            RecurPage::Check(this, ids.weekdays + i, dayNames[i], QRect(30 + 40 * i, y, 40, 18));
    y += 26;
    m_byDate = RecurPage::Radio(this, IDC_BYDATE, u"이 날짜를 반복합니다."_s, QRect(14, y, 300, 18));
    y += 20;
    // Index 31 is the month-end box, not a 32nd day. It lands in column 3 of row 4, which is why
    // five rows of 19 pixels are added below.
    for (int i = 0; i < 32; ++i) {
        const QString text = i < 31 ? u"%1일"_s.arg(i + 1) : u"말일"_s;
        m_days[std::size_t(i)] =
            RecurPage::Check(this, ids.days + i, text, QRect(30 + 42 * (i % 7), y + 19 * (i / 7), 42, 18));
    }
    y += 19 * 5;
    resize(RecurPage::kWidth, y + 4);
    // clicked comes from user action and not from setChecked, so Show and the handlers can set the
    // radios without calling each other.
    connect(m_byWeek, &QRadioButton::clicked, this, &CRecurPeriodPage::OnByWeek);
    connect(m_byDate, &QRadioButton::clicked, this, &CRecurPeriodPage::OnByDate);
}

PeriodPageControls CRecurPeriodPage::Controls() const
{
    PeriodPageControls c;
    c.interval = m_intervalBox->text();
    for (std::size_t i = 0; i < 5; ++i)
        c.weeks[i] = m_weeks[i]->isChecked();
    for (std::size_t i = 0; i < 7; ++i)
        c.weekdays[i] = m_weekdays[i]->isChecked();
    for (std::size_t i = 0; i < 32; ++i)
        c.days[i] = m_days[i]->isChecked();
    for (std::size_t i = 0; i < 12; ++i)
        c.months[i] = m_months[i] && m_months[i]->isChecked();
    c.byWeek = m_byWeek->isChecked();
    return c;
}

void CRecurPeriodPage::Show(const PeriodPageControls &c)
{
    m_intervalBox->setText(c.interval);
    for (std::size_t i = 0; i < 5; ++i)
        m_weeks[i]->setChecked(c.weeks[i]);
    for (std::size_t i = 0; i < 7; ++i)
        m_weekdays[i]->setChecked(c.weekdays[i]);
    for (std::size_t i = 0; i < 32; ++i)
        m_days[i]->setChecked(c.days[i]);
    for (std::size_t i = 0; i < 12; ++i)
        if (m_months[i])
            m_months[i]->setChecked(c.months[i]);
    m_byWeek->setChecked(c.byWeek);
    m_byDate->setChecked(!c.byWeek);
    // Setting the radios from code does not run the click handlers, so the boxes are enabled or
    // disabled here.
    ApplyRadioState();
}

void CRecurPeriodPage::FillControls(RepeatKind kind)
{
    PeriodPageControls c;
    // The kind is changed on a copy, so m_rule stays as it was. A kind other than the page's own
    // makes FillPeriodPage use defaults from the start date.
    RecurrenceRule rule = m_rule;
    rule.kind = kind;
    FillPeriodPage(c, m_pageKind, rule, m_startDate);
    Show(c);
}

void CRecurPeriodPage::ReadControls()
{
    // Updates the interval and the lists in m_rule; its kind and end date are not touched.
    ReadPeriodPage(Controls(), m_pageKind, m_rule);
}

void CRecurPeriodPage::OnByWeek()
{
    // Clicking a checked radio that is not auto-exclusive unchecks it, so it is checked again
    // here.
    m_byWeek->setChecked(true);
    m_byDate->setChecked(false);
    ApplyRadioState();
}

void CRecurPeriodPage::OnByDate()
{
    m_byDate->setChecked(true);
    m_byWeek->setChecked(false);
    ApplyRadioState();
}

void CRecurPeriodPage::ApplyRadioState()
{
    const bool byWeek = m_byWeek->isChecked();
    // Disabled boxes keep their check marks, so switching back brings the earlier choice up again.
    for (QCheckBox *box : m_weeks)
        box->setEnabled(byWeek);
    for (QCheckBox *box : m_weekdays)
        box->setEnabled(byWeek);
    for (QCheckBox *box : m_days)
        box->setEnabled(!byWeek);
}
