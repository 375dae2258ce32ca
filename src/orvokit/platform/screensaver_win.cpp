/*
 * Asks Windows afresh on each call whether a screen saver is running and keeps no state; a failed
 * query counts as not running.
 */
#include "orvokit/platform/screensaver.h"

#include <windows.h>

namespace {

class WinScreenSaverProbe final : public ScreenSaverProbe
{
public:
    bool CheckScreenSaver() const override
    {
        BOOL running = FALSE;
        if (!SystemParametersInfoW(SPI_GETSCREENSAVERRUNNING, 0, &running, 0))
            return false;
        return running != FALSE;
    }
};

} // namespace

std::unique_ptr<ScreenSaverProbe> CreateScreenSaverProbe()
{
    return std::make_unique<WinScreenSaverProbe>();
}
