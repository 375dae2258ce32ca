/*
 * Pure calculations on settings values and screen rectangles: nothing here keeps state or touches
 * a window, so the results depend on the arguments alone. COrvoSyncDlg uses RestoredPosition at
 * start and SnapToEdges while the user drags.
 */
#include "mainwindow/mainwindowrules.h"

#include <cstdlib>

namespace MainWindowRules {

std::optional<int> SyncPeriodMs(int autoSyncTime)
{
    constexpr int kHour = 3600 * 1000;
    switch (autoSyncTime) {
    case 0:
        return kHour;
    case 1:
        return 2 * kHour;
    case 2:
        return 4 * kHour;
    case 3:
        return 6 * kHour;
    default:
        if (autoSyncTime < 0)
            return std::nullopt;
        // Values from 4 up are taken as milliseconds already: 60000 means one minute.
        return autoSyncTime;
    }
}

int LockThresholdMs(int lockTime)
{
    constexpr int kMinute = 60 * 1000;
    switch (lockTime) {
    case 0:
        return 5 * kMinute;
    case 1:
        return 10 * kMinute;
    case 2:
        return 30 * kMinute;
    case 3:
        return 60 * kMinute;
    case 4:
        return 120 * kMinute;
    case 5:
        return 240 * kMinute;
    case 6:
        return 360 * kMinute;
    default:
        return 30 * kMinute;
    }
}

std::optional<QPoint> RestoredPosition(const QPoint &saved, const QRect &monitor, const QSize &primary)
{
    const bool onPrimary = monitor == QRect(QPoint(0, 0), primary);
    if (!onPrimary)
        return saved;
    if (saved.x() < 0 || saved.x() > primary.width() || saved.y() < 0 || saved.y() > primary.height())
        return std::nullopt;
    if (saved == QPoint(0, 0))
        return QPoint(0, 1);
    return saved;
}

QPoint SnapToEdges(const QPoint &pos, const QSize &size, const QRect &monitor, const QRect &workArea,
                   const QSize &primary)
{
    int left = 0, top = 0, right = 0, bottom = 0;
    // Bounds of the same kind are subtracted, so QRect's inclusive right and bottom cancel out: a
    // monitor bottom of 1079 and a work area bottom of 1039 give 40.
    if (workArea.top() > monitor.top())
        top = workArea.top() - monitor.top();
    else if (workArea.bottom() < monitor.bottom())
        bottom = monitor.bottom() - workArea.bottom();
    else if (workArea.right() < monitor.right())
        right = monitor.right() - workArea.right();
    else if (workArea.left() > monitor.left())
        left = workArea.left() - monitor.left();

    QPoint snapped = pos;
    if (std::abs(pos.x() - left) <= kSnapDistance)
        snapped.setX(left);
    // Accepts the whole strip from 15 above the screen to 15 below the work area's top, so a
    // window under a top task bar also comes down to `top`.
    if (pos.y() >= -kSnapDistance && pos.y() <= top + kSnapDistance)
        snapped.setY(top);
    const int rightEdge = primary.width() - right;
    if (std::abs(pos.x() + size.width() - rightEdge) <= kSnapDistance)
        snapped.setX(rightEdge - size.width());
    const int bottomEdge = primary.height() - bottom;
    // On a 1080-high screen with a 40-high bar the edge is 1040: a 400-high window at y 630 ends
    // at 1030, 10 off, and moves to 640. This test comes after the top one and overrides it.
    if (std::abs(pos.y() + size.height() - bottomEdge) <= kSnapDistance)
        snapped.setY(bottomEdge - size.height());
    return snapped;
}

} // namespace MainWindowRules
