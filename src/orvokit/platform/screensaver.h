#pragma once

#include <memory>

// Whether a screen saver has the screen.
class ScreenSaverProbe
{
public:
    virtual ~ScreenSaverProbe() = default;
    // True while a screen saver runs; false when it does not or the platform cannot tell.
    virtual bool CheckScreenSaver() const = 0;
};

std::unique_ptr<ScreenSaverProbe> CreateScreenSaverProbe();
