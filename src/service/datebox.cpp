#include "service/datebox.h"

#include <QList>

namespace DateBox {

namespace {

// Digits only, at least one: a box the user typed letters into does not read as a number.
std::optional<int> Digits(QStringView text, qsizetype maxLength)
{
    if (text.isEmpty() || text.size() > maxLength)
        return std::nullopt;
    int value = 0;
    for (QChar c : text) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c.unicode() - u'0');
    }
    return value;
}

} // namespace

QString Format(int year, int month, int day)
{
    return QString::asprintf("%4d", year) + u"년 " + QString::asprintf("%02d", month) + u"월 " +
           QString::asprintf("%02d", day) + u"일";
}

QString Format(const QDate &date)
{
    return Format(date.year(), date.month(), date.day());
}

QString FromCompact(const QString &yyyymmdd)
{
    return yyyymmdd.mid(0, 4) + u"년 " + yyyymmdd.mid(4, 2) + u"월 " + yyyymmdd.mid(6, 2) + u"일";
}

std::optional<Parts> ReadParts(const QString &text)
{
    QString bare = text;
    bare.remove(u'년').remove(u'월').remove(u'일');
    // Year, month and day each stand in their own group, as the box writes them. Taking fixed character
    // positions alone would read "2009년 3월" (no day) as 3 March.
    const QList<QStringView> groups = QStringView(bare).split(u' ', Qt::SkipEmptyParts);
    if (groups.size() != 3)
        return std::nullopt;
    const auto year = Digits(groups[0], 4);
    const auto month = Digits(groups[1], 2);
    const auto day = Digits(groups[2], 2);
    if (!year || !month || !day || *year < kMinYear || *year > kMaxYear || *month < 1 || *month > 12 ||
        *day < 1 || *day > 31)
        return std::nullopt;
    return Parts{*year, *month, *day};
}

std::optional<QDate> Read(const QString &text)
{
    const auto parts = ReadParts(text);
    if (!parts)
        return std::nullopt;
    const QDate date(parts->year, parts->month, parts->day);
    if (!date.isValid())
        return std::nullopt;
    return date;
}

QString Compact(const QString &text)
{
    const auto date = Read(text);
    return date ? QString::asprintf("%04d%02d%02d", date->year(), date->month(), date->day()) : QString();
}

QString Dashed(const QString &text)
{
    const auto date = Read(text);
    return date ? QString::asprintf("%04d-%02d-%02d", date->year(), date->month(), date->day()) : QString();
}

} // namespace DateBox
