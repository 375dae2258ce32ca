/*
 * Sets up the shared period page for months; id 0 omits the month boxes.
 */
#include "editors/recurmonth.h"

CRecurMonth::CRecurMonth(QWidget *parent)
    : CRecurPeriodPage(RepeatKind::Monthly, {IDC_INTERVAL, IDC_WEEK1, IDC_MONDAY, IDC_DAY1, 0},
                       QStringLiteral("개월 마다 반복설정"), parent)
{
    setObjectName(QStringLiteral("CRecurMonth"));
}
