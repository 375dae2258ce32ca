#include "notify/tooltiprecord.h"
