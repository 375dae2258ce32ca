#pragma once

#include "orvokit/settingskey.h"

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <optional>

// Values under the settings key that need the registry's own byte rules. QSettings stores a byte array in
// the registry as tagged text and reads REG_BINARY back as text, and it cannot apply the rule that any value
// of up to 4 bytes reads as a number; so on Windows these go to the registry directly. Elsewhere, and for
// an ini file, QSettings keeps the bytes and a number is its decimal text.

std::optional<QByteArray> ReadBinarySetting(const SettingsKey &key, const QString &name);
void WriteBinarySetting(const SettingsKey &key, const QString &name, const QByteArray &bytes);
// nullopt when the value is missing, longer than 4 bytes, or (in a config file) not a 32-bit number.
std::optional<qint32> ReadNumberSetting(const SettingsKey &key, const QString &name);

// The config-file reading of a number: an integer, decimal text (DWORD range, so "4294967295" is -1) or a
// byte array of up to 4 bytes (little-endian, missing bytes 0).
std::optional<qint32> NumberFromVariant(const QVariant &value);
