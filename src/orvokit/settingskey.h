#pragma once

#include <QSettings>
#include <QString>

#include <memory>

// Where the program's settings live. Organisation "Orvo", application "Calendar" is the key
// HKCU\Software\Orvo\Calendar on Windows and the user's XDG config file Orvo/Calendar.conf elsewhere.
// Tests and tools name an ini file of their own instead, so they never touch the user's settings.
struct SettingsKey
{
    QString organisation = QStringLiteral("Orvo");
    QString application = QStringLiteral("Calendar");
    QString iniFile; // when set, this file replaces the user's key

    // A fresh view of the key: every read goes to the store at the moment it is made.
    std::unique_ptr<QSettings> Open() const
    {
        if (!iniFile.isEmpty())
            return std::make_unique<QSettings>(iniFile, QSettings::IniFormat);
        return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, organisation, application);
    }
};
