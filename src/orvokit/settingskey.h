#pragma once

#include "orvokit/platform/privatefile.h"

#include <QSettings>
#include <QString>

#include <memory>
#include <utility>

// Where the program's settings live. Organisation "Orvo", application "Calendar" is the key
// HKCU\Software\Orvo\Calendar on Windows and the user's XDG config file Orvo/Calendar.conf elsewhere.
// Tests and tools name an ini file of their own instead, so they never touch the user's settings.
struct SettingsKey
{
    QString organisation = QStringLiteral("Orvo");
    QString application = QStringLiteral("Calendar");
    QString iniFile; // when set, this file replaces the user's key

    // A fresh view of the key: every read goes to the store at the moment it is made.
    // The file (and for the user's own key its folder) is kept private: it holds the saved accounts'
    // protected passwords.
    std::unique_ptr<QSettings> Open() const
    {
        if (!iniFile.isEmpty())
            return std::make_unique<PrivateSettings>(false, iniFile, QSettings::IniFormat);
        return std::make_unique<PrivateSettings>(true, QSettings::NativeFormat, QSettings::UserScope,
                                                 organisation, application);
    }

    // A view whose file is private before anything is written to it: made 0600 (its folder 0700) first when
    // the write creates it, so that its contents are never readable by others, and protected again when
    // an older file is rewritten. Reading creates nothing.
    class PrivateSettings : public QSettings
    {
    public:
        template<typename... Args>
        explicit PrivateSettings(bool privateFolder, Args &&...args)
            : QSettings(std::forward<Args>(args)...)
            , m_privateFolder(privateFolder)
        {
            PrivateFile::Protect(fileName(), m_privateFolder, false);
        }
        ~PrivateSettings() override
        {
            // Keys without a file are writes waiting to be saved.
            PrivateFile::Protect(fileName(), m_privateFolder, !allKeys().isEmpty());
            sync();
        }

    private:
        bool m_privateFolder;
    };
};
