/*
 * Turns the record text of the day tool tip into rows and works out the window's size and left
 * edge. Parse walks one view forward through the text: TakeField cuts off the five delimited
 * fields, then the title is taken by its count. A broken record ends the reading, and the rows
 * before it are kept.
 */
#include "notify/tooltiprecord.h"

#include <algorithm>

QString dataTooltip::ShownLabel() const
{
    return IsAnniversary() ? QStringLiteral("기념일") : label;
}

namespace TooltipText {

namespace {

// Up to the next "|", which is consumed; false when there is none.
bool TakeField(QStringView &rest, QString &field)
{
    // Without a bar, both rest and field stay as they were.
    const qsizetype bar = rest.indexOf(u'|');
    if (bar < 0)
        return false;
    field = rest.left(bar).toString();
    rest = rest.mid(bar + 1);
    return true;
}

int HexPair(QStringView text)
{
    bool ok = false;
    const int value = text.toString().toInt(&ok, 16);
    return ok ? value : 0;
}

int Component(QStringView text)
{
    bool ok = false;
    const int value = text.trimmed().toString().toInt(&ok);
    return ok ? std::clamp(value, 0, 255) : 0;
}

} // namespace

unsigned ParseColour(const QString &field)
{
    int red = 0, green = 0, blue = 0;
    if (field.startsWith(u"rgb") || field.startsWith(u"RGB")) {
        const qsizetype open = field.indexOf(u'(');
        const qsizetype close = field.indexOf(u')', open + 1);
        if (open >= 0) {
            // A missing ")" takes everything after "(". For "rgb(255, 128, 0)" the parts give 255
            // + 256 × 128 = 33023.
            const QStringView inside = QStringView(field).mid(open + 1, close < 0 ? -1 : close - open - 1);
            const QList<QStringView> parts = inside.split(u',');
            if (parts.size() > 0)
                red = Component(parts[0]);
            if (parts.size() > 1)
                green = Component(parts[1]);
            if (parts.size() > 2)
                blue = Component(parts[2]);
        }
    } else {
        const QStringView hex =
            field.startsWith(u'#') ? QStringView(field).right(6) : QStringView(field).left(6);
        // Pairs past the end of a short text are empty and count as 0. "#3366FF" gives 51, 102 and
        // 255.
        red = HexPair(hex.mid(0, 2));
        green = HexPair(hex.mid(2, 2));
        blue = HexPair(hex.mid(4, 2));
    }
    return unsigned(red) + 256u * unsigned(green) + 65536u * unsigned(blue);
}

QList<dataTooltip> Parse(const QString &text)
{
    QList<dataTooltip> rows;
    QStringView rest(text);
    while (!rest.isEmpty() && rows.size() < kMaxRows) {
        dataTooltip row;
        QString colour, length;
        if (!TakeField(rest, row.first) || !TakeField(rest, row.kind) || !TakeField(rest, colour) ||
            !TakeField(rest, row.label) || !TakeField(rest, length))
            break;
        bool ok = false;
        const int n = length.trimmed().toInt(&ok);
        if (!ok || n < 0)
            break;
        // The title is counted, not delimited, so it may hold "|"; a count past the end takes what is there.
        row.title = rest.left(n).toString();
        // Steps over the title and its two separators: a length of 3 advances 5. The cap lets the
        // last record lack its separators.
        rest = rest.mid(std::min<qsizetype>(rest.size(), qsizetype(n) + 2));
        row.colour = ParseColour(colour);
        rows.append(row);
    }
    return rows;
}

QSize WindowSize(int rows)
{
    return QSize(kWidth, 20 * rows + 19);
}

int OriginX(int x, int workAreaRight, bool &flipped)
{
    // With x = 1000 and a right edge of 1200, 1225 is too far, so the window opens at 765.
    flipped = x + kWidth > workAreaRight;
    return flipped ? x - kFlipShift : x;
}

} // namespace TooltipText
