#pragma once

#include "editors/ruletext.h"

#include <QWidget>

#include <array>

class QCheckBox;
class QLineEdit;
class QRadioButton;

// What the month and year pages of the recurrence editor have in common: the interval, the by-week radio
// (1029) with week and weekday boxes, the by-date radio (1030) with 31 day boxes and 말일; the year page adds
// the month boxes.
class CRecurPeriodPage : public QWidget
{
    Q_OBJECT
public:
    enum ControlId : int { IDC_BYWEEK = 1029, IDC_BYDATE = 1030 };

    // Set before the page is built.
    RepeatKind m_kind = RepeatKind::Weekly;
    RecurrenceRule m_rule;
    QDate m_startDate;

    void FillControls(RepeatKind kind);
    void ReadControls();
    // The radios' click handlers: keep them exclusive and enable the boxes of the chosen one.
    void OnByWeek();
    void OnByDate();

    QLineEdit *IntervalBox() const { return m_intervalBox; }
    QRadioButton *ByWeek() const { return m_byWeek; }
    QRadioButton *ByDate() const { return m_byDate; }
    QCheckBox *WeekBox(int i) const { return m_weeks[std::size_t(i)]; }
    QCheckBox *WeekdayBox(int i) const { return m_weekdays[std::size_t(i)]; }
    QCheckBox *DayBox(int i) const { return m_days[std::size_t(i)]; }
    QCheckBox *MonthBox(int i) const { return m_months[std::size_t(i)]; }

protected:
    struct Ids
    {
        int interval, weeks, weekdays, days, months; // first id of each group; months 0 on the month page
    };
    CRecurPeriodPage(RepeatKind pageKind, const Ids &ids, const QString &unitLabel, QWidget *parent);

private:
    PeriodPageControls Controls() const;
    void Show(const PeriodPageControls &controls);
    void ApplyRadioState();

    RepeatKind m_pageKind;
    QLineEdit *m_intervalBox = nullptr;
    QRadioButton *m_byWeek = nullptr;
    QRadioButton *m_byDate = nullptr;
    std::array<QCheckBox *, 5> m_weeks{};
    std::array<QCheckBox *, 7> m_weekdays{};
    std::array<QCheckBox *, 32> m_days{};
    std::array<QCheckBox *, 12> m_months{};
};
