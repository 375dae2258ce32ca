#include "editors/quickentry.h"

QuickEntryReader::QuickEntryReader(const QDate &today)
    : m_today(today)
{
}

bool QuickEntryReader::Read(QuickEntryFields &fields)
{
    fields.title = fields.title.trimmed();
    return false;
}
