// The repeat rule reader over rules from the service, and the pages filled from what it read.
#include "editors/ruletext.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString rule = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const QDate start(2010, 1, 31);
    RecurrenceRule read = ReadRuleText(rule, start);
    PeriodPageControls month, year;
    FillPeriodPage(month, RepeatKind::Monthly, read, start);
    FillPeriodPage(year, RepeatKind::Yearly, read, start);
    WeekPageControls week;
    QString interval = read.interval;
    FillWeekPage(week, read.kind, false, interval, read.weekdays, start);
    (void)WriteRuleText(read, UntilFieldText(read));
    return 0;
}
