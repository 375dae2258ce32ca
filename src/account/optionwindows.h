#pragma once

#include <QString>

#include <functional>

class QWidget;
class ServiceSession;
class SettingsStore;
class WindowOpener;

struct OptionWindowsDeps
{
    SettingsStore &settings;
    ServiceSession &session;
    WindowOpener &opener; // the message dialog
    QString programDir;   // the auto-start entry names the program in it
    // The sound dialog for alarms (false) or mail (true); none yet when empty.
    std::function<void(QWidget *owner, bool mail)> openSound;
};

// Opens the options window for the main window and the synchronisation front.
class OptionWindows
{
public:
    explicit OptionWindows(OptionWindowsDeps deps);

    // `page` 1 opens the synchronisation page (while signed in). True on OK.
    bool OpenOptions(QWidget *owner, int page);

    // The auto-start entry's text: the program in its folder.
    QString AutoStartCommand() const;
    // POST notimode/minimode to the statistics address with short time-outs; the answer is not looked at.
    void PostStatistics(int notimode);

    static constexpr int kStatisticsConnectMs = 1000;
    static constexpr int kStatisticsTotalMs = 2000;

private:
    OptionWindowsDeps m_deps;
};
