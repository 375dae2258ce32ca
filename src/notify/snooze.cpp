/*
 * Turns a snooze choice into minutes, then into a fraction of a day, which is the unit of an OLE
 * time.
 */
#include "notify/snooze.h"

namespace Snooze {

const std::array<const char16_t *, 5> kChoiceTexts = {u"1분", u" 5분", u" 10분", u" 30분", u" 1시간"};

int DelayMinutes(int choice)
{
    static constexpr int kMinutes[5] = {1, 5, 10, 30, 60};
    if (choice < 0 || choice >= 5)
        return 5;
    return kMinutes[choice];
}

double DelayDays(int choice)
{
    return double(DelayMinutes(choice)) / 1440.0;
}

double SnoozedAlarmTime(double now, int choice)
{
    // Choice 3 adds 30 / 1440, about 0.0208.
    return now + DelayDays(choice);
}

} // namespace Snooze
