#include "editors/ruletext.h"

const std::array<const char *, 7> kWeekdayCodes = {"MO", "TU", "WE", "TH", "FR", "SA", "SU"};
