#pragma once

#include <QPoint>
#include <QString>

#include <functional>
#include <memory>
#include <utility>

class HostRoles;
class HttpContext;
class ScreenGeometry;
class ServiceSession;
class SettingsStore;
class TimerDriver;

class DesktopNotifier;
class SoundPlayer;

// What every window opened by the AppWindowOpener may need, made at the composition root once the
// session, settings, host roles and program folder exist. The main window's parts (links, transparency,
// tray animation) are filled in right after the main window is made; they are empty before.
struct WindowContext
{
    WindowContext(ServiceSession &session, SettingsStore &settings, const HostRoles &hosts, HttpContext &http,
                  QString programDir)
        : session(session)
        , settings(settings)
        , hosts(hosts)
        , http(http)
        , programDir(std::move(programDir))
    {
    }

    ServiceSession &session;
    SettingsStore &settings;
    const HostRoles &hosts;
    HttpContext &http;
    QString programDir;

    // Seams: each window gets its own timers, and asks the cursor and the screens through here, so tests
    // can pass fakes.
    std::function<std::unique_ptr<TimerDriver>()> makeTimers;
    std::function<QPoint()> cursorPos;
    const ScreenGeometry *screens = nullptr; // the system's when null

    // Plays an alarm's or a mail's sound without waiting for it (not owned; required).
    SoundPlayer *sound = nullptr;
    // Where a window cannot place itself (Wayland), the desktop's notifications take the alerts; null
    // keeps the sliding windows (not owned).
    DesktopNotifier *desktopAlerts = nullptr;
    // Where the alarms still to come are kept between runs, so a start gathers what fell due meanwhile.
    QString pendingAlarmsFile;

    // The main window's: its link opener (a signed-in hand-over when signed in), NavigateLoggedIn, its
    // transparency (40..100) and the tray animation a synchronisation run shows.
    std::function<void(const QString &address)> openLink;
    // Any address the user gave (an item's link) in the user's browser, as it stands.
    std::function<void(const QString &address)> openExternal;
    std::function<void(const QString &address)> navigateLoggedIn;
    std::function<int()> transparency;
    std::function<void(bool running)> animateTray;
    // Runs a script function of the calendar page ("event_reload();").
    std::function<void(const QString &script)> runScript;
};
