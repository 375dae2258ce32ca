#pragma once

#include "editors/recurperiodpage.h"

// Year page of the recurrence editor: "매 [n] 년 마다 반복설정", the month boxes, then by week and weekday or
// by date.
class CRecurYear : public CRecurPeriodPage
{
    Q_OBJECT
public:
    enum ControlId : int {
        IDD = 224,
        IDC_INTERVAL = 1140,
        IDC_MONTH1 = 1900,
        IDC_WEEK1 = 2000,
        IDC_MONDAY = 2100,
        IDC_DAY1 = 2200
    };
    explicit CRecurYear(QWidget *parent = nullptr);
};
