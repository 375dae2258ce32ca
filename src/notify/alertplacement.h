#pragma once

#include <QPoint>
#include <QRect>

// Where the sliding alert windows go. Each new alert stands on top of the most recent one (its bottom edge
// 124 pixels higher, same x) while any is open; one that would reach above the work area, or the first
// when none is open, goes to the bottom-right corner. The state is shared by every alert window of the
// program; it is handed in so it can be tested and has one owner.
struct AlertStack
{
    int openCount = 0;
    int lastX = 0;
    int lastY = 0;
};

class AlertPlacement
{
public:
    static constexpr int kHeight = 124;
    static constexpr int kWideWidth = 188;
    static constexpr int kNarrowWidth = 115; // the new-mail count alert
    static constexpr int kRightMargin = 10;
    static constexpr int kSlideStep = 8;

    // Width for the construction argument: 2 makes the narrow count alert.
    static int WidthFor(int argument) { return argument == 2 ? kNarrowWidth : kWideWidth; }

    explicit AlertPlacement(AlertStack &stack)
        : m_stack(stack)
    {
    }

    // Places a new alert of `width` in `workArea` and counts it as open: x is its left edge, y its
    // bottom edge.
    QPoint Place(const QRect &workArea, int width);
    // The alert's window is gone.
    void Release();

    // One 20 ms step of sliding up: the top rises by 8 but not above bottom − 124.
    static int SlideUpTop(int top, int bottom);
    // One step of sliding down: the top sinks by 8; the answer is the new height (≤ 0: destroy).
    static int SlideDownHeight(int top, int bottom, int &newTop);

private:
    AlertStack &m_stack;
};
