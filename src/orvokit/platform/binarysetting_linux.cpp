/*
 * Reads and writes byte and number settings through the QSettings object that the key opens,
 * leaving the interpretation of numbers to NumberFromVariant.
 */
#include "orvokit/platform/binarysetting.h"

std::optional<QByteArray> ReadBinarySetting(const SettingsKey &key, const QString &name)
{
    const auto settings = key.Open();
    const QVariant value = settings->value(name);
    // Nothing is converted here: text or an integer stored under this name reads as missing.
    if (settings->status() != QSettings::NoError || value.typeId() != QMetaType::QByteArray)
        return std::nullopt;
    return value.toByteArray();
}

void WriteBinarySetting(const SettingsKey &key, const QString &name, const QByteArray &bytes)
{
    key.Open()->setValue(name, bytes);
}

std::optional<qint32> ReadNumberSetting(const SettingsKey &key, const QString &name)
{
    const auto settings = key.Open();
    const QVariant value = settings->value(name);
    if (settings->status() != QSettings::NoError || !value.isValid())
        return std::nullopt;
    return NumberFromVariant(value);
}
