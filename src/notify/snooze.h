#pragma once

#include <QString>

#include <array>

// The alarm pop-up's "후 다시 알림" choices (list 1048): index 0 → 1 minute, 1 → 5, 2 → 10, 3 → 30,
// 4 → 60; any other index → 5 minutes.
namespace Snooze {

inline constexpr int kDefaultChoice = 1;                   // " 5분"
extern const std::array<const char16_t *, 5> kChoiceTexts; // "1분", " 5분", " 10분", " 30분", " 1시간"

int DelayMinutes(int choice);
// The same delay as a fraction of a day (1/1440 … 1/24), for adding to an OLE alarm time.
double DelayDays(int choice);
// Alarm time of the record a snooze makes, from OLE `now`.
double SnoozedAlarmTime(double now, int choice);

} // namespace Snooze
