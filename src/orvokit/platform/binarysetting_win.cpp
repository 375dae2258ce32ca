#include "orvokit/platform/binarysetting.h"

#include <QtEndian>

#include <windows.h>

#include <algorithm>
#include <string>

namespace {

std::wstring SubKey(const SettingsKey &key)
{
    return (QStringLiteral("Software\\") + key.organisation + QLatin1Char('\\') + key.application)
        .toStdWString();
}

std::optional<QVariant> ReadFromIni(const SettingsKey &key, const QString &name)
{
    const auto settings = key.Open();
    const QVariant value = settings->value(name);
    if (settings->status() != QSettings::NoError || !value.isValid())
        return std::nullopt;
    return value;
}

// The value's data whatever its type; nullopt when the key or the value is missing.
std::optional<QByteArray> ReadRaw(const SettingsKey &key, const QString &name)
{
    HKEY handle = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, SubKey(key).c_str(), 0, KEY_READ, &handle) != ERROR_SUCCESS)
        return std::nullopt;
    const std::wstring value = name.toStdWString();
    DWORD type = 0;
    DWORD size = 0;
    std::optional<QByteArray> result;
    // First the size, then the data, so a value of any length is read whole and its length can be judged.
    if (RegQueryValueExW(handle, value.c_str(), nullptr, &type, nullptr, &size) == ERROR_SUCCESS) {
        QByteArray bytes(qsizetype(size), '\0');
        if (RegQueryValueExW(handle, value.c_str(), nullptr, &type, reinterpret_cast<BYTE *>(bytes.data()),
                             &size) == ERROR_SUCCESS) {
            bytes.resize(qsizetype(size));
            result = bytes;
        }
    }
    RegCloseKey(handle);
    return result;
}

} // namespace

std::optional<QByteArray> ReadBinarySetting(const SettingsKey &key, const QString &name)
{
    if (!key.iniFile.isEmpty()) {
        const auto value = ReadFromIni(key, name);
        if (!value || value->typeId() != QMetaType::QByteArray)
            return std::nullopt;
        return value->toByteArray();
    }
    return ReadRaw(key, name);
}

void WriteBinarySetting(const SettingsKey &key, const QString &name, const QByteArray &bytes)
{
    if (!key.iniFile.isEmpty()) {
        key.Open()->setValue(name, bytes);
        return;
    }
    HKEY handle = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, SubKey(key).c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                        &handle, nullptr) != ERROR_SUCCESS)
        return; // writes fail silently, like every settings write
    const std::wstring value = name.toStdWString();
    RegSetValueExW(handle, value.c_str(), 0, REG_BINARY, reinterpret_cast<const BYTE *>(bytes.constData()),
                   DWORD(bytes.size()));
    RegCloseKey(handle);
}

std::optional<qint32> ReadNumberSetting(const SettingsKey &key, const QString &name)
{
    if (!key.iniFile.isEmpty()) {
        const auto value = ReadFromIni(key, name);
        return value ? NumberFromVariant(*value) : std::nullopt;
    }
    // The registry's rule: whatever the type, data of up to 4 bytes fills a zeroed 4-byte buffer.
    const std::optional<QByteArray> bytes = ReadRaw(key, name);
    if (!bytes || bytes->size() > 4)
        return std::nullopt;
    char buffer[4] = {0, 0, 0, 0};
    std::copy(bytes->begin(), bytes->end(), buffer);
    return qFromLittleEndian<qint32>(buffer);
}
