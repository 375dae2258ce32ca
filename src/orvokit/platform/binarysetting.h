#pragma once

#include "orvokit/settingskey.h"

#include <QByteArray>
#include <QString>

#include <optional>

// Binary values under the settings key, byte for byte. The registry keeps them as REG_BINARY, which
// QSettings cannot write or read back as such on Windows (it stores byte arrays as tagged text), so the
// Windows side talks to the registry itself; elsewhere, and for an ini file, QSettings keeps the bytes.
std::optional<QByteArray> ReadBinarySetting(const SettingsKey &key, const QString &name);
void WriteBinarySetting(const SettingsKey &key, const QString &name, const QByteArray &bytes);
