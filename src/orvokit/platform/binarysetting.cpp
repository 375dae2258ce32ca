/*
 * Turns a QVariant into the signed 32-bit number that a DWORD with the same content would give.
 * Integers and decimal text share one range check, while byte arrays are taken as raw data.
 */
#include "orvokit/platform/binarysetting.h"

#include <QtEndian>

#include <algorithm>
#include <limits>

namespace {

// Values above the signed range wrap by keeping their 32 bits: 2147483648 becomes -2147483648,
// while -1 stays -1. Anything outside both halves, such as 4294967296, gives nullopt.
std::optional<qint32> FromDwordRange(qlonglong n)
{
    // A DWORD is unsigned in the registry; both halves of the range fit the 32-bit result.
    if (n >= std::numeric_limits<qint32>::min() && n <= qlonglong(std::numeric_limits<quint32>::max()))
        return qint32(quint32(n));
    return std::nullopt;
}

} // namespace

std::optional<qint32> NumberFromVariant(const QVariant &value)
{
    bool ok = false;
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong: {
        const qlonglong n = value.toLongLong(&ok);
        return ok ? FromDwordRange(n) : std::nullopt;
    }
    case QMetaType::QString: {
        const qlonglong n = value.toString().trimmed().toLongLong(&ok);
        return ok ? FromDwordRange(n) : std::nullopt;
    }
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        if (bytes.size() > 4)
            return std::nullopt;
        char buffer[4] = {0, 0, 0, 0}; // the registry query's buffer starts as 0
        // The bytes 01 02 fill the low end and give 0x0201, or 513; an empty array gives 0.
        std::copy(bytes.begin(), bytes.end(), buffer);
        return qFromLittleEndian<qint32>(buffer);
    }
    default:
        return std::nullopt;
    }
}
