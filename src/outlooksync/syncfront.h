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

    // The prompt; true when a run from it completed with every write accepted (the main window then
    // refreshes and tells the user). A run that completed with refused writes refreshes the page here and
    // answers false: its window has told the user what is left for the next run.
    bool OpenSyncPrompt(QWidget *owner);
    // An automatic run: 1 completed, 3 completed with refused writes, 100 options wanted, anything else
    // stopped. The page is refreshed after a completed run (1 or 3).
    int RunSync(bool display);

    // Makes the run object; tests replace it.
    std::function<std::unique_ptr<CSyncing>(QWidget *owner)> makeRun;

private:
    SyncFrontDeps m_deps;
    SyncFrontHost *m_host = nullptr;
};
