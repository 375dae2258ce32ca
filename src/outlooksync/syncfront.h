#pragma once

#include <QString>

#include <functional>
#include <memory>

class CSyncing;
class QWidget;
class ServiceSession;
class SettingsStore;
class SyncFrontHost;
class WindowOpener;

struct SyncFrontDeps
{
    SettingsStore &settings;
    ServiceSession &session;
    WindowOpener &opener; // the options (page 1) and the message dialog
};

// The synchronisation front the main window reaches through its window opener: the prompt and the
// automatic runs. The main window is its host for the tray animation and the page scripts.
class SyncFront
{
public:
    explicit SyncFront(SyncFrontDeps deps);

    void SetHost(SyncFrontHost *host) { m_host = host; }

    // The prompt; true when a run from it completed (the main window then refreshes and tells the user).
    bool OpenSyncPrompt(QWidget *owner);
    // An automatic run: 1 completed, 100 options wanted, anything else stopped. The page is refreshed
    // after a completed run.
    int RunSync(bool display);

    // Makes the run object; tests replace it.
    std::function<std::unique_ptr<CSyncing>(QWidget *owner)> makeRun;

private:
    SyncFrontDeps m_deps;
    SyncFrontHost *m_host = nullptr;
};
