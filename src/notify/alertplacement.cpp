/*
 * Works out screen coordinates for the sliding alerts from one shared stack record: placing writes
 * the record, releasing lowers its count, and the slide helpers are pure arithmetic.
 */
#include "notify/alertplacement.h"

#include <algorithm>

QPoint AlertPlacement::Place(const QRect &workArea, int width)
{
    // QRect's right() is the last pixel column; the window rectangles this works in end one past it.
    const int right = workArea.x() + workArea.width();
    const int bottom = workArea.y() + workArea.height();
    int x = right - width - kRightMargin;
    int y = bottom;
    if (m_stack.openCount > 0) {
        const int stacked = m_stack.lastY - kHeight;
        // The new top edge must fit too. In a work area from 0 to 1040, bottoms run 1040, 916 down
        // to 172; the ninth alert restarts at the corner.
        if (stacked - kHeight >= workArea.y()) {
            x = m_stack.lastX;
            y = stacked;
        }
    }
    m_stack.lastX = x;
    m_stack.lastY = y;
    ++m_stack.openCount;
    return QPoint(x, y);
}

void AlertPlacement::Release()
{
    if (m_stack.openCount > 0)
        --m_stack.openCount;
}

int AlertPlacement::SlideUpTop(int top, int bottom)
{
    return std::max(top - kSlideStep, bottom - kHeight);
}

int AlertPlacement::SlideDownHeight(int top, int bottom, int &newTop)
{
    // From full height, 15 steps leave 4 pixels and the 16th gives −4, which ends the slide.
    newTop = top + kSlideStep;
    const int limitedBottom = std::min(bottom, newTop + kHeight);
    return limitedBottom - newTop;
}
