#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

class SettingsStore;
struct SettingsKey;

// The synchronisation choices as the run uses them, read from the settings the options page writes.
struct SyncOptions
{
    enum class Direction { BothWays = 0, WebToDesktop = 1, DesktopToWeb = 2 };

    QString file; // the .ics file (SyncProfile); empty: none chosen yet
    Direction direction = Direction::BothWays;
    int range = 0; // SyncRange: 0 everything, 1/2/3/4 from one, three, six or twelve months back
    bool events = true;
    bool todos = false;
    QStringList calendars;     // web calendars that take part; empty: all
    QString receivingCalendar; // where new desktop events go; empty: the first writable calendar
    QString statePath;         // the state file beside the settings

    static SyncOptions FromSettings(const SettingsStore &settings);
    // The first day the range reaches back to from `today`; invalid for "everything".
    QDate RangeStart(const QDate &today) const;

    // ~/.local/share/Orvo/calendar.ics
    static QString DefaultFile();
    static QString StatePathFor(const SettingsKey &key);
    static constexpr int kRangeCount = 5;
};
