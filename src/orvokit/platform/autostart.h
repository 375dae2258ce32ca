#pragma once

#include <QString>

#include <memory>

// The program's auto-start entry: the HKCU Run value "OrvoSync" on Windows, an XDG autostart desktop entry
// (<config>/autostart/OrvoSync.desktop) on Linux.
class AutoStartEntry
{
public:
    virtual ~AutoStartEntry() = default;
    // The stored command; empty when there is no entry.
    virtual QString Read() const = 0;
    // Creates or replaces the entry; false when it could not be written.
    virtual bool Write(const QString &command) = 0;
    // Deletes the entry; true when its place could be opened, whether or not it existed.
    virtual bool Remove() = 0;
};

// The platform's entry. `configDir` replaces the user's config folder (tests); empty: the user's own.
std::unique_ptr<AutoStartEntry> CreateAutoStartEntry(const QString &configDir = {});
