#pragma once

#include <QRect>

#include <memory>

// Whether another program's window has the whole screen (a film, a presentation, a game).
class FullScreenProbe
{
public:
    virtual ~FullScreenProbe() = default;
    // True when the foreground window is visible, belongs to another program, is not the desktop, and its
    // client area covers all of `monitor` (the geometry, in native screen pixels, of the monitor that holds
    // the main window). False when there is none or the platform cannot tell.
    virtual bool ForegroundCoversMonitor(const QRect &monitor) const = 0;
};

std::unique_ptr<FullScreenProbe> CreateFullScreenProbe();
