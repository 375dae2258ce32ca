#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class HttpContext;

// The start-up update check: compares the installed version from "updater.xml" with the version the maker
// publishes, asks the user when they differ, and starts the updater that lies in the program folder.
// The program downloads and installs nothing itself.
class CUpdateCheck
{
public:
    enum Result : int {
        kError = -1,       // a numbered message has been shown; at start-up the program ends
        kNotChecked = 0,   // no updater.xml in the program folder: nothing to check
        kUpToDate = 1,     // same version, or the user declined the update
        kUpdateAgreed = 2, // a newer version exists and the user agreed to update
    };

    // The message dialog: caption, text and the mode pair's first value (0 notice, 1 question); true on OK.
    using Messenger = std::function<bool(const QString &caption, const QString &text, int mode)>;
    // Starts `program` with `arguments` detached; true when it could be started.
    using Launcher = std::function<bool(const QString &program, const QStringList &arguments)>;

    // `documentsFile`: the user's copy ("<documents>/Orvo/updater.xml"); `programDir`: the folder of the
    // executable, which holds the installed copy and the updater.
    // `serviceRoot`, when given, is the address a `versionurl` that is only a path ("/update/version.xml")
    // is taken relative to, so one installed updater.xml serves whatever hosts the program is pointed at.
    CUpdateCheck(HttpContext &http, QString documentsFile, QString programDir, Messenger messenger,
                 QString serviceRoot = {});

    int CheckForUpdate();
    // Starts the updater named in updater.xml with the installed version as its argument. The name must be
    // a plain file name inside the program folder; anything that points elsewhere is not started.
    bool LaunchUpdater(const Launcher &launch = {});

    // The updater's argument: the installed version, set by CheckForUpdate.
    const QString &Parameter() const { return m_parameter; }

    // "<documents>/Orvo/updater.xml" of the user.
    static QString DefaultDocumentsFile();
    // The updater's path when `name` is a file name directly inside `programDir`; empty otherwise.
    static QString UpdaterPath(const QString &programDir, const QString &name);
    // Starts a program detached with an empty working folder argument (the program's own default).
    static bool StartDetached(const QString &program, const QStringList &arguments);

private:
    enum class Value { Version, Updater };
    // A child of updater.xml's root, documents copy first; empty (after the numbered message) on failure.
    QString ReadValue(Value value);
    QString ProgramFile() const;
    void ShowError(const QString &text);

    HttpContext &m_http;
    QString m_documentsFile;
    QString m_programDir;
    Messenger m_messenger;
    QString m_serviceRoot;
    QString m_parameter;
};
