#pragma once

#include <QList>
#include <QSize>
#include <QString>

// One row of the day tool tip: records "first|kind|colour|label|length|title" followed by two separator
// characters, the title being exactly `length` characters so it may hold "|".
struct dataTooltip
{
    QString first;       // kept, not shown
    QString kind;        // "M": an anniversary
    unsigned colour = 0; // COLORREF: red + 256 × green + 65536 × blue
    QString label;
    QString title;

    bool IsAnniversary() const { return kind == QLatin1String("M"); }
    // The left column's text: "기념일" for an anniversary, the label otherwise.
    QString ShownLabel() const;
};

namespace TooltipText {

inline constexpr int kMaxRows = 10;
inline constexpr int kWidth = 225;
inline constexpr int kFlipShift = 235;

// At most ten records; reading stops at the end of the text or at a record that does not hold its five
// fields.
QList<dataTooltip> Parse(const QString &text);
// "rgb(r, g, b)" / "RGB(r,g,b)", "#RRGGBB" (the last six characters) or "RRGGBB".
unsigned ParseColour(const QString &field);
// The window: 225 wide, 20 per row plus 19.
QSize WindowSize(int rows);
// Left edge for a tool tip opened at x: flipped 235 pixels to the left when it would pass the work area's
// right edge.
int OriginX(int x, int workAreaRight, bool &flipped);

} // namespace TooltipText
