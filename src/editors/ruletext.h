#pragma once

#include <QDate>
#include <QString>

#include <array>

// The repeat rule text: "FREQ=…;INTERVAL=…[;BYDAY=…][;BYMONTH=…][;BYMONTHDAY=…][;UNTIL=YYYYMMDDT000000Z]".
// It follows the iCalendar RRULE value with two house rules the service relies on: the last week of a month
// is week 5 (not -1), and the fields always come in that order, so the reader walks them in order too. The
// text never ends in ";".

enum class RepeatKind : int {
    Daily = 0,        // 매일 (1123)
    Weekly = 1,       // 매주 (1128)
    Monthly = 2,      // 매월 (1129)
    Yearly = 3,       // 매년 (1130)
    Weekdays = 4,     // 평일마다 (1131)
    Weekends = 5,     // 주말마다 (1132)
    Every100Days = 6, // 100일마다 (1133)
};

// The recurrence editor's working state, as read from a rule or taken from its pages.
struct RecurrenceRule
{
    RepeatKind kind = RepeatKind::Daily;
    QString interval = QStringLiteral("1");
    QString weekdays;       // weekly: "MO,WE"
    QString periodList;     // monthly/yearly: day numbers ("15,-1") or week items ("2TU,5TH")
    bool fromByDay = false; // periodList came from BYDAY= (week items) rather than BYMONTHDAY=
    QString months;         // yearly: "3,12"
    // End date as written in the rule (characters 0-3, 4-5, 6-7 of its value); all empty without one.
    QString untilYear, untilMonth, untilDay;

    bool HasEnd() const { return !untilYear.isEmpty(); }
};

// Reads a rule as the editor writes it. `startDate` supplies the yearly defaults (month and day as "%02d")
// when BYMONTH= or BYMONTHDAY= is missing. A rule with none of the four frequencies gives kind Daily with
// interval "1".
RecurrenceRule ReadRuleText(const QString &rule, const QDate &startDate);
// Writes the fields of `rule.kind` in the fixed order. `endDateText` is the end-date field's text
// ("2009년 03월 31일") or empty for 무한반복; its date becomes UNTIL=YYYYMMDDT000000Z. An end-date field
// that does not read as a date gives an empty text, for the editor to report rather than send.
QString WriteRuleText(const RecurrenceRule &rule, const QString &endDateText);
// The end-date field's text of a rule's UNTIL: "%s년 %s월 %s일" of the characters as written.
QString UntilFieldText(const RecurrenceRule &rule);

// Row of a date in a month grid whose weeks start on Sunday, from 0: (day + weekday of the 1st − 2) div 7
// with the weekday counted 1 = Sunday … 7 = Saturday. A month can reach row 5.
int WeekRow(const QDate &date);
// The week box (0 = 첫번째주 … 4 = 마지막주) a date preselects: its own n-th weekday of the month,
// n = (day − 1) / 7 + 1, a fifth being the last (마지막주), so the series always holds the date itself.
int WeekBoxOfDate(const QDate &date);

// Weekday boxes are Monday first, Sunday last, matching the code order "MO","TU","WE","TH","FR","SA","SU".
int WeekdayBoxOfDate(const QDate &date);
extern const std::array<const char *, 7> kWeekdayCodes;

// Day page (CRecurDay): the interval box's text for a kind.
QString DayPageInterval(RepeatKind kind, const QString &interval);

// Week page (CRecurWeek).
struct WeekPageControls
{
    QString interval;
    std::array<bool, 7> days{}; // 월 … 일
};
// FillControls: leaves boxes the kind does not name as they are (weekly with a list). `interval` is the
// page's own copy and is reset to "1" when `resetInterval` is set.
void FillWeekPage(WeekPageControls &controls, RepeatKind kind, bool resetInterval, QString &interval,
                  const QString &weekdays, const QDate &startDate);
// ReadControls: interval and the checked codes in Monday…Sunday order joined by ",".
void ReadWeekPage(const WeekPageControls &controls, QString &interval, QString &weekdays);

// Month and year pages (CRecurMonth, CRecurYear). byWeek is radio 1029 (선택한 주, 선택한 요일), clear for
// radio 1030 (이 날짜).
struct PeriodPageControls
{
    QString interval;
    std::array<bool, 5> weeks{};    // 첫번째주 … 마지막주
    std::array<bool, 7> weekdays{}; // 월 … 일
    std::array<bool, 32> days{};    // 1일 … 31일, 말일
    std::array<bool, 12> months{};  // year page only
    bool byWeek = false;

    // With radio 1030 the week and weekday boxes are disabled and the day boxes enabled; 1029 the reverse.
    bool WeekBoxesEnabled() const { return byWeek; }
    bool DayBoxesEnabled() const { return !byWeek; }
};
// FillControls of the month page (pageKind Monthly) or the year page (pageKind Yearly). A kind other than
// the page's own shows the start date's defaults.
void FillPeriodPage(PeriodPageControls &controls, RepeatKind pageKind, const RecurrenceRule &rule,
                    const QDate &startDate);
// ReadControls into rule.interval, rule.periodList, rule.fromByDay and (year page) rule.months.
void ReadPeriodPage(const PeriodPageControls &controls, RepeatKind pageKind, RecurrenceRule &rule);
