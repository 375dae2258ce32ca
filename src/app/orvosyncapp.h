#pragma once

#include "orvokit/settingskey.h"

#include <QString>

#include <memory>

class COrvoSyncDlg;
class SingleInstance;

// The life of the process: one copy per user, a short wait for a connection, the update check, then the
// main window run modally until it closes.
class COrvoSyncApp
{
public:
    struct Options
    {
        QString programDir;          // the executable's folder: updater.xml, alarm/, Orvowatch, hosts.conf
        SettingsKey settingsKey;     // the user's key unless replaced
        QString instanceName;        // the single-instance claim's name (empty: per-user default)
        QString instanceDir;         // and its folder (empty: the user's runtime folder)
        int connectionAttempts = 30; // one second apart
        bool updateCheck = true;
    };

    // Before the application object: with the update check on, the HTTP library its request needs is loaded
    // on a thread of its own while the application object and the platform are set up.
    static void PrepareStart(const Options &options);

    explicit COrvoSyncApp(Options options);
    ~COrvoSyncApp();

    // The whole start-up and the main window's run; false in every path, as the program always ends after.
    bool InitInstance();
    // Releases the single-instance claim; the process exit code.
    int ExitInstance();

    // The updater's argument, the installed version the update check read.
    const QString &UpdaterParameter() const { return m_updaterParameter; }
    // The running main window, or null.
    COrvoSyncDlg *MainWindow() const { return m_mainWindow; }

    static QString DefaultProgramDir();

private:
    Options m_options;
    std::unique_ptr<SingleInstance> m_instance;
    QString m_updaterParameter;
    COrvoSyncDlg *m_mainWindow = nullptr;
};
