/*
 * Sets up the shared period page for years, with the month boxes included.
 */
#include "editors/recuryear.h"

CRecurYear::CRecurYear(QWidget *parent)
    : CRecurPeriodPage(RepeatKind::Yearly, {IDC_INTERVAL, IDC_WEEK1, IDC_MONDAY, IDC_DAY1, IDC_MONTH1},
                       QStringLiteral("년 마다 반복설정"), parent)
{
    setObjectName(QStringLiteral("CRecurYear"));
}
