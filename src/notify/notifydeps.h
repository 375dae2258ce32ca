#pragma once

#include <QDateTime>
#include <QPoint>
#include <QString>

class QWidget;

#include <functional>
#include <memory>

class DesktopNotifier;
class ScreenGeometry;
class SettingsStore;
class SoundPlayer;
class TimerDriver;

// What the notification windows need from the program. The program builds one for `NotifyWindows`;
// tests hand in recording stand-ins and timers they fire themselves.
struct NotifyWindowsDeps
{
    NotifyWindowsDeps(SettingsStore &settingsStore, SoundPlayer &soundPlayer)
        : settings(settingsStore)
        , sound(soundPlayer)
    {
    }

    SettingsStore &settings;
    SoundPlayer &sound;
    // Opens an address in the user's browser, signed in when the user is.
    std::function<void(const QString &address)> openLink;
    // A window's own timers (one driver per window); Qt timers when null.
    std::function<std::unique_ptr<TimerDriver>()> makeTimers;
    // Local time now; the system clock when null.
    std::function<QDateTime()> now;
    // The pointer's position on the screen; the system's when null.
    std::function<QPoint()> cursorPos;
    // Monitors and work areas; the system's when null (not owned).
    const ScreenGeometry *screens = nullptr;
    // The program folder, where the built-in sounds lie in "alarm".
    QString programDir;
    // A web view of the signed-in calendar page's engine, a child of `parent`, loading `address`, whose
    // links go where the calendar page's go; null while there is no engine. `owner` is the window that
    // asked (the main window).
    std::function<QWidget *(QWidget *owner, QWidget *parent, const QString &address)> openWebView;
    // Where a window cannot place itself (Wayland) the alerts go to the desktop's notifications instead;
    // null keeps the sliding windows (not owned).
    DesktopNotifier *desktopAlerts = nullptr;
    // Where the alarms still to come are kept between runs; empty keeps none.
    QString pendingAlarmsFile;
    // CalendarHost's root, for the addresses of the missed-alarm summary.
    QString calendarRoot;
};
