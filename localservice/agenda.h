#pragma once

#include "servicestore.h"

#include <QDateTime>
#include <QHash>
#include <QList>

namespace orvosvc {

// One day's appearance of an event or memorial.
struct Occurrence
{
    Item item;
    QDateTime start;
    QDateTime end;
};

// Expands the stored events and memorials into the occurrences that touch [from, to], sorted by start.
// Repeating events follow their rule and exceptions; memorials come back every year on their solar day,
// or on their lunar day when they are lunar.
// An occurrence of a series that began more than this many days before `from` is not listed, however long
// it lasts.
constexpr qint64 kMaxLookBackDays = 366;
QList<Occurrence> OccurrencesBetween(const QList<Item> &items, const QDate &from, const QDate &to);

// "yyyy-MM-ddTHH:mm:ss"
QString WireDateTime(const QDateTime &t);
// The program's date and date-time forms: "yyyyMMdd", "yyyy-MM-dd", "yyyyMMddTHH:mm:ss",
// "yyyy-MM-ddTHH:mm:ss", "yyyyMMddTHHmmss", with or without a "+09:00"-style offset (ignored: times are
// local). Invalid when it is none of these.
QDateTime ParseWireDateTime(const QString &text);
QDate ParseWireDate(const QString &text);

} // namespace orvosvc
