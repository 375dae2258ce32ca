// Orvowatch: the tick of the user's last keyboard or mouse input, from the X screen-saver extension's
// idle counter, on the CLOCK_MONOTONIC millisecond scale that the program's tick count uses.

#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>

#include <cstdint>
#include <mutex>
#include <time.h>

namespace {

std::mutex g_lock;
Display *g_display = nullptr;
bool g_triedOpen = false;
bool g_hasExtension = false;

uint32_t TickCount()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<uint32_t>(static_cast<uint64_t>(now.tv_sec) * 1000u +
                                 static_cast<uint64_t>(now.tv_nsec) / 1000000u);
}

} // namespace

extern "C" __attribute__((visibility("default"))) uint32_t GetEventTime()
{
    std::lock_guard<std::mutex> guard(g_lock);
    if (!g_triedOpen) {
        g_triedOpen = true;
        g_display = XOpenDisplay(nullptr);
        int eventBase = 0;
        int errorBase = 0;
        g_hasExtension = g_display && XScreenSaverQueryExtension(g_display, &eventBase, &errorBase);
    }
    if (!g_hasExtension)
        return 0; // unknown: the idle check never locks on it

    XScreenSaverInfo *info = XScreenSaverAllocInfo();
    if (!info)
        return 0;
    uint32_t last = 0;
    if (XScreenSaverQueryInfo(g_display, DefaultRootWindow(g_display), info)) {
        last = TickCount() - static_cast<uint32_t>(info->idle);
        if (last == 0)
            last = 1; // 0 means "unknown" to the caller
    }
    XFree(info);
    return last;
}

__attribute__((destructor)) static void CloseDisplay()
{
    if (g_display)
        XCloseDisplay(g_display);
    g_display = nullptr;
}
