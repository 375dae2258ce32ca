/*
 * Builds the weekly page and passes its state through FillWeekPage and ReadWeekPage, which hold
 * the rules for kinds and weekday codes. The page itself only copies values between its boxes and
 * those functions.
 */
#include "editors/recurweek.h"

#include "editors/recurpagebase.h"

#include <QCheckBox>
#include <QLineEdit>

using namespace Qt::StringLiterals;

CRecurWeek::CRecurWeek(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"CRecurWeek"_s);
    RecurPage::MakeWhite(this);
    RecurPage::Label(this, u"매"_s, QRect(0, 4, 14, 18));
    m_intervalBox = RecurPage::IntervalBox(this, IDC_INTERVAL, QRect(18, 4, 36, 18));
    RecurPage::Label(this, u"주 마다"_s, QRect(60, 4, 60, 18));
    const QString names[7] = {u"월"_s, u"화"_s, u"수"_s, u"목"_s, u"금"_s, u"토"_s, u"일"_s};
    // Box i must stand for entry i of kWeekdayCodes, so the names run Monday to Sunday in the same
    // order.
    for (int i = 0; i < 7; ++i)
        m_days[std::size_t(i)] = RecurPage::Check(this, IDC_MONDAY + i, names[i], QRect(29 * i, 28, 29, 18));
    RecurPage::Label(this, u"요일에 반복"_s, QRect(29 * 7, 28, 64, 18));
    resize(29 * 7 + 66, 48);
}

void CRecurWeek::FillControls(RepeatKind kind, bool resetInterval)
{
    // The current checks go in first because FillWeekPage only adds days for a weekly rule;
    // Weekdays and Weekends overwrite all seven.
    WeekPageControls controls;
    for (int i = 0; i < 7; ++i)
        controls.days[std::size_t(i)] = m_days[std::size_t(i)]->isChecked();
    controls.interval = m_intervalBox->text();
    // m_interval is passed by reference, so resetInterval sets the stored value to 1 as well as
    // the box.
    FillWeekPage(controls, kind, resetInterval, m_interval, m_weekdays, m_startDate);
    m_intervalBox->setText(controls.interval);
    for (int i = 0; i < 7; ++i)
        m_days[std::size_t(i)]->setChecked(controls.days[std::size_t(i)]);
}

void CRecurWeek::ReadControls()
{
    WeekPageControls controls;
    controls.interval = m_intervalBox->text();
    for (int i = 0; i < 7; ++i)
        controls.days[std::size_t(i)] = m_days[std::size_t(i)]->isChecked();
    ReadWeekPage(controls, m_interval, m_weekdays);
}
