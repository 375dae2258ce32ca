#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

#include <optional>

// The main window's arithmetic that needs no window: timer periods from settings, the saved position and
// edge snapping.
namespace MainWindowRules {

// Period of the periodic synchronisation for `AutoSyncTime`: 0..3 are 1, 2, 4 and 6 hours, a larger value
// is that many milliseconds, a negative one (the first-run value -1) means no periodic run: nullopt.
std::optional<int> SyncPeriodMs(int autoSyncTime);

// Idle time before the lock for `LockTime`: 5 min, 10 min, 30 min, 1 h, 2 h, 4 h, 6 h; anything else 30 min.
int LockThresholdMs(int lockTime);

// Where a saved top-left corner puts the window. `monitor` is the monitor nearest to it, `primary` the
// primary screen's size. On another monitor the point is used as it is; on the primary monitor only inside
// 0..width × 0..height, with (0, 0) taken as (0, 1). nullopt: keep the default position.
std::optional<QPoint> RestoredPosition(const QPoint &saved, const QRect &monitor, const QSize &primary);

inline constexpr int kSnapDistance = 15;

// The top-left corner a window of `size` moved to `pos` docks to. `monitor` and `workArea` are those of the
// monitor nearest to `pos`; the one side where the work area is smaller (first of top, bottom, right, left)
// gives the task bar's thickness as that side's offset. Edges are measured against the primary screen's
// size, as the snapping always has been.
QPoint SnapToEdges(const QPoint &pos, const QSize &size, const QRect &monitor, const QRect &workArea,
                   const QSize &primary);

} // namespace MainWindowRules
