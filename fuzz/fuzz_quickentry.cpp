// The quick-entry reader over any title the user may type.
#include "editors/quickentry.h"

#include <cstddef>
#include <cstdint>

// The reader gets a fixed day, the same one the date fields hold, instead of today's, so an input
// that fails once fails again on a later day.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QuickEntryFields fields;
    fields.startDate = fields.endDate = QStringLiteral("2010년 05월 12일");
    fields.startTime = QStringLiteral("09시 00분");
    fields.endTime = QStringLiteral("10시 00분");
    fields.title = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    QuickEntryReader reader(QDate(2010, 5, 12));
    reader.Read(fields);
    return 0;
}
