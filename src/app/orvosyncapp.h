#pragma once

#include "orvokit/settingskey.h"

#include <QString>

#include <memory>

class COrvoSyncDlg;
class RequestProcess;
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

    // Before the application object. Finds the request program, in which the requests run until the first
    // sign-in (null without one: they run in this process). With the update check on, its request's
    // process is started, or without the program the HTTP library is loaded on a thread of its own, while
    // the application object and the platform are set up.
    static std::shared_ptr<RequestProcess> PrepareStart(const Options &options);

    explicit COrvoSyncApp(Options options, std::shared_ptr<RequestProcess> requests = {});
    ~COrvoSyncApp();

    // The whole start-up and the main window's run; false in every path, as the program always ends after.
    bool InitInstance();
    // Releases the single-instance claim; the process exit code.
    int ExitInstance();

    // The updater's argument, the installed version the update check read.
    const QString &UpdaterParameter() const { return m_updaterParameter; }
    // The running main window, or null.
    COrvoSyncDlg *MainWindow() const { return m_mainWindow; }

    // The executable's folder; also before the application object is made.
    static QString DefaultProgramDir();

private:
    Options m_options;
    std::shared_ptr<RequestProcess> m_requests;
    std::unique_ptr<SingleInstance> m_instance;
    QString m_updaterParameter;
    COrvoSyncDlg *m_mainWindow = nullptr;
};
