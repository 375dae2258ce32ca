/*
 * Creates, reads, changes and deletes memorials, and converts a solar day to its lunar date.
 * Create and Change both fill an Item through ReadMemorialForm, which turns a lunar or solar date
 * into one solar midnight used as start and end. Change then picks between a delete, a plain
 * update and an edit of part of a repeating series. The lunar text is kept in the item beside the
 * solar start, so the two must be set together.
 */
#include "routebase.h"

#include "lunar.h"
#include "xmlwriter.h"

namespace orvosvc {

namespace {

struct MemorialRoutes : DatedItemRoutes
{
    using DatedItemRoutes::DatedItemRoutes;

    // Returns false on bad input, possibly with `it` already partly changed, so a caller must not
    // store it then. Optional fields absent from the form keep their values, which lets an update
    // leave them out.
    bool ReadMemorialForm(Item &it, bool creating)
    {
        const FormData &f = c.form;
        if (!ReadTitleAndCalendar(it, creating))
            return false;
        const QString format = f.Value(QStringLiteral("meta[date_format]"));
        if (format == QLatin1String("lunar")) {
            // "yyyy-MM-ddL1" or "...L9" for a leap month
            const QString lunar = f.Value(QStringLiteral("meta[lunar_str]"));
            const int year = lunar.left(4).toInt(), month = lunar.mid(5, 2).toInt(),
                      day = lunar.mid(8, 2).toInt();
            // "2009-05-15L9" reads as year 2009, month 5, day 15 of a leap month. The length test
            // comes first because the characters indexed after it exist only in a text that long.
            if (lunar.size() != 12 || lunar[4] != QLatin1Char('-') || lunar[7] != QLatin1Char('-') ||
                lunar[10] != QLatin1Char('L') ||
                (lunar[11] != QLatin1Char('1') && lunar[11] != QLatin1Char('9')) || year < 1841 ||
                year > 2043 || month < 1 || month > 12 || day < 1 || day > 30)
                return false;
            it.lunarOn = lunar;
            // The first occurrence lies in the lunar year written, not in the solar one: a date early in
            // the solar year belongs to the lunar year before.
            const auto solar = SolarInLunarYear(year, month, day, lunar.endsWith(QLatin1String("L9")));
            // Where the table has no answer, the same numbers are taken as a solar date; the cap
            // at 28 keeps it valid in any month, so day 30 of month 2 becomes the 28th.
            const QDate first = solar ? *solar : QDate(year, month, qMin(day, 28));
            it.startAt = it.endAt = Stamp(QDateTime(first, QTime(0, 0)));
        } else if (format == QLatin1String("solar") || creating) {
            // A new memorial with a missing or unknown format is read as solar, while an update
            // without one skips this branch and keeps its date.
            const QDate day = ParseWireDate(f.Value(QStringLiteral("event[start_at]")));
            if (!day.isValid())
                return false;
            it.lunarOn.clear();
            it.startAt = it.endAt = Stamp(QDateTime(day, QTime(0, 0)));
        }
        it.allday = true;
        if (f.Has(QStringLiteral("event[class_type]"))) {
            const int kind = f.Int(QStringLiteral("event[class_type]"), -1);
            if (kind < 0 || kind > 6)
                return false;
            it.classType = kind;
        }
        if (f.Has(QStringLiteral("event[description]")))
            it.description = f.Value(QStringLiteral("event[description]"));
        if (f.Has(QStringLiteral("event[url]"))) {
            const QString url = f.Value(QStringLiteral("event[url]"));
            it.url = url == QLatin1String("http://") ? QString() : url;
        }
        if (f.Has(QStringLiteral("event[completed_at]")))
            it.completedAt = f.Value(QStringLiteral("event[completed_at]"));
        if (f.Has(QStringLiteral("repeat[setting]"))) {
            // "meta[set_repeat]" comes as "true" or, from the program's update of a single memorial, as
            // "tue"; repeat[setting] alone says what is meant.
            if (f.Flag(QStringLiteral("repeat[setting]"))) {
                if (!ReadRule(it))
                    return false;
            } else {
                it.rrule.clear();
            }
        }
        const Preferences prefs = store().Prefs(c.Account());
        return ApplyAlarm(f, it, &prefs);
    }
    void Change(Item it)
    {
        if (!Writable(it.calendarId))
            return c.Error(kErrorReadOnly);
        const QString scope = c.form.Value(QStringLiteral("meta_event[modify_type]"));
        // Deletes leave before ReadMemorialForm, so they need no valid title or date.
        if (c.verb == "DELETE")
            return DeleteScoped(it, scope);
        // The stored state decides below whether this is a series, since the form may just have
        // added or removed the repeat; ApplyScoped takes it as well.
        const Item before = it;
        if (!ReadMemorialForm(it, false))
            return BadInput();
        if (!before.IsRepeating() || scope.isEmpty() || scope == QLatin1String("all")) {
            store().UpdateItem(c.Account(), it);
            return c.Xml(MemorialXml(it));
        }
        ApplyScoped(before, it, scope);
    }
    void SolarToLunar()
    {
        if (!RequireSession())
            return;
        if (c.verb != "POST")
            return MethodNotAllowed();
        const QDate solar =
            QDate::fromString(c.form.Value(QStringLiteral("solar")), QStringLiteral("yyyy-MM-dd"));
        if (!solar.isValid())
            return BadInput();
        // A valid solar day can still lie outside the conversion table's years; that ends in an
        // error, not in an approximate date.
        const auto lunar = SolarToLunarDay(solar);
        if (!lunar)
            return c.Error(kErrorBadInput);
        XmlWriter xml("lunar");
        xml.Element("year", lunar->year).Element("month", lunar->month).Element("day", lunar->day);
        xml.Element("leap", lunar->leap ? QStringLiteral("true") : QStringLiteral("false"));
        c.Xml(xml.Finish());
    }
    void Create()
    {
        CreateDated(
            Item::Kind::Memorial, [this](Item &it, bool creating) { return ReadMemorialForm(it, creating); },
            MemorialXml);
    }

    void Get()
    {
        if (const auto item = PathItem(Item::Kind::Memorial))
            c.Xml(MemorialXml(*item));
    }

    void Write()
    {
        if (const auto item = PathItem(Item::Kind::Memorial))
            Change(*item);
    }
};

} // namespace

// Memorials (anniversaries, solar or lunar) and the lunar date of a solar day.
void RegisterMemorialRoutes(RouteTable &t)
{
    using R = MemorialRoutes;
    On<R>(t, "POST", "/calendars/{cid}/memorials.xml", &R::Create);
    On<R>(t, "GET", "/calendars/{cid}/memorials/{id}.xml", &R::Get);
    On<R>(t, "PUT,DELETE", "/calendars/{cid}/memorials/{id}.xml", &R::Write);
    On<R>(t, "POST", "/miscellany/solar_to_lunar.xml", &R::SolarToLunar);
}

} // namespace orvosvc
