#pragma once

#include "editors/recurperiodpage.h"

// Month page of the recurrence editor: "매 [n] 개월 마다 반복설정", by week and weekday or by date.
class CRecurMonth : public CRecurPeriodPage
{
    Q_OBJECT
public:
    enum ControlId : int {
        IDD = 223,
        IDC_INTERVAL = 1138,
        IDC_WEEK1 = 1500,
        IDC_MONDAY = 1800,
        IDC_DAY1 = 1700
    };
    explicit CRecurMonth(QWidget *parent = nullptr);
};
