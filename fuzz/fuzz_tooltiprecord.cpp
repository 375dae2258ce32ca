// The day tool tip's record text, as the calendar page hands it over.
#include "notify/tooltiprecord.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const auto rows = TooltipText::Parse(text);
    if (rows.size() > TooltipText::kMaxRows)
        __builtin_trap();
    (void)TooltipText::ParseColour(text);
    return 0;
}
