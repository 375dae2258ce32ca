#pragma once

#include <QString>

// What the synchronisation front needs of the main window: its tray animation (timer 4113, four frames)
// and its page scripts.
class SyncFrontHost
{
public:
    virtual ~SyncFrontHost() = default;
    virtual void StartSyncAnimation() = 0;
    // Stops the animation and shows the signed-in or signed-out icon again.
    virtual void StopSyncAnimation() = 0;
    virtual void RunPageScript(const QString &script) = 0;
};
