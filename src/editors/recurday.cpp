/*
 * Builds the daily page and copies its interval as plain text between m_interval and the edit box,
 * without checking that it is a number.
 */
#include "editors/recurday.h"

#include "editors/recurpagebase.h"
#include "orvokit/widgets/controlext.h"

#include <QLineEdit>

using namespace Qt::StringLiterals;

CRecurDay::CRecurDay(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"CRecurDay"_s);
    RecurPage::MakeWhite(this);
    RecurPage::Label(this, u"매"_s, QRect(0, 4, 14, 18));
    m_intervalBox = RecurPage::IntervalBox(this, IDC_INTERVAL, QRect(18, 4, 36, 18));
    RecurPage::Label(this, u"일 마다 반복설정"_s, QRect(60, 4, 140, 18));
    resize(210, 26);
}

void CRecurDay::FillControls(RepeatKind kind)
{
    // Daily shows the stored interval, Every100Days shows 100 and other kinds show 1; m_interval
    // itself is left as it was.
    m_intervalBox->setText(DayPageInterval(kind, m_interval));
}

void CRecurDay::ReadControls()
{
    m_interval = m_intervalBox->text();
}
