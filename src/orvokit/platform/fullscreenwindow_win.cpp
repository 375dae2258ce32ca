/*
 * Tests whether the foreground window's client area, in screen coordinates, contains the monitor.
 * Hidden windows, windows of the calling thread and the desktop are ruled out first, and the first
 * check that fails answers false.
 */
#include "orvokit/platform/fullscreenwindow.h"

#include <windows.h>

namespace {

class WinFullScreenProbe final : public FullScreenProbe
{
public:
    bool ForegroundCoversMonitor(const QRect &monitor) const override
    {
        HWND foreground = GetForegroundWindow();
        if (!foreground || !IsWindowVisible(foreground))
            return false;
        if (GetWindowThreadProcessId(foreground, nullptr) == GetCurrentThreadId())
            return false;
        // The desktop itself is "Progman", or "WorkerW" behind an animated wallpaper.
        wchar_t className[64] = {};
        GetClassNameW(foreground, className, 64);
        if (lstrcmpW(className, L"Progman") == 0 || lstrcmpW(className, L"WorkerW") == 0)
            return false;
        RECT client{};
        if (!GetClientRect(foreground, &client))
            return false;
        POINT topLeft{client.left, client.top};
        POINT bottomRight{client.right, client.bottom};
        ClientToScreen(foreground, &topLeft);
        ClientToScreen(foreground, &bottomRight);
        // Windows gives right and bottom one past the last pixel, while this QRect constructor
        // takes the last pixel itself: a client 1920 wide from x = 0 has right 1920 and spans 0 to
        // 1919.
        const QRect area(QPoint(topLeft.x, topLeft.y), QPoint(bottomRight.x - 1, bottomRight.y - 1));
        return area.contains(monitor);
    }
};

} // namespace

std::unique_ptr<FullScreenProbe> CreateFullScreenProbe()
{
    return std::make_unique<WinFullScreenProbe>();
}
