#include "service/settingsstore.h"

#include "orvokit/platform/autostart.h"
#include "orvokit/platform/binarysetting.h"

#include <QtEndian>

#include <array>

namespace {

constexpr SettingEntry Number(const char *name, qint32 value)
{
    return {name, SettingType::Number, value, nullptr};
}

constexpr SettingEntry Text(const char *name, const char *value)
{
    return {name, SettingType::Text, 0, value};
}

// A row's position is its SettingIndex value, so rows must keep the enum's order: PcKey is 9 and
// finds the tenth row. A row left out would shift those behind it and leave an entry with a null
// name at the end.
constexpr std::array<SettingEntry, kSettingCount> kTable = {{
    Number("AutoStart", 1),
    Number("Mode", 0),
    Number("HideInTray", 0),
    Number("AutoLogin", 1),
    Number("HideTodo", 0),
    Number("AlarmMode", 0),
    Number("AlarmSound", 1),
    Text("AlarmSoundFile", "alarm_1.wav"),
    Number("NoAlarmInFullscreen", 0),
    Text("PcKey", "0"),
    Number("TaskBar", 1),
    Number("SavePW", 1),
    Number("ExitHide", 1),
    {"Position", SettingType::Binary, 0, nullptr},
    Text("SyncDate", ""),
    Text("SyncServerDate", ""),
    Number("Install", 0),
    Text("SyncProfile", ""),
    Text("SyncTodoDate", ""),
    Text("SyncTodoServerDate", ""),
    Text("OpenURL", ""),
    Text("SyncRange", "0"),
    Number("OneViewHelp", 0),
    Text("SyncDirection", "0"),
    Text("SyncOrvoCategory", ""),
    Text("SyncOutlookCategory", ""),
    Number("SyncEnvChange", 1),
    Number("IsAutoSync", 0),
    Number("AutoSyncTime", 3),
    Text("SetCategory", ""),
    Number("SetTrans", 100),
    Number("IsMulSelect", 0),
    Text("MulOrvoCategorys", ""),
    Text("MulDefaultOrvoCategory", ""),
    Number("IsAfterSync", 0),
    Number("IsTaskSync", 0),
    Number("IsAppointSync", 1),
    Number("IsMulSpecial", 0),
    Text("MulSpecialID", ""),
    Number("IsSecure", 1),
    Number("StartSyncTime", 0),
    Number("Mode2", 1),
    Number("IsMailAlarm", 1),
    Number("IsMailSound", 1),
    Text("MailSoundFile", "mail.wav"),
    Number("TmpInstall", 0),
    Text("OutlookVersion", "12"),
    Number("IsLock", 0),
    Number("LockTime", 2),
    Number("OneViewHelpSet", 0),
    Number("OneViewHelpNew", 0),
    Text("MulDefaultTodo", "1"),
    Text("MulOrvoStores", ""),
    Number("IsMulTodoSelect", 0),
    Text("SyncOrvoTodo", "1"),
    Number("SyncEnvChangeTodo", 1),
    Text("LoginTime", ""),
    Text("Version", "2009012915"),
}};

QString NameOf(SettingIndex index)
{
    return QString::fromLatin1(SettingInfo(index).name);
}

// Gives nullopt for a type that has no text form here, such as a byte array, so that the caller's
// default applies. An integer reads as its digits: a stored 3 gives "3".
std::optional<QString> ToText(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::QString:
        return value.toString();
    case QMetaType::QStringList:
        // The config file splits an unquoted text at commas; a hand-edited value is put back together.
        return value.toStringList().join(QLatin1String(", "));
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return value.toString();
    default:
        return std::nullopt;
    }
}

// QSettings reads '/' and '\' in a key as groups (registry subkeys); such a name is no single value.
bool IsPlainName(const QString &name)
{
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'));
}

} // namespace

const SettingEntry &SettingInfo(SettingIndex index)
{
    const int i = static_cast<int>(index);
    Q_ASSERT(i >= 0 && i < kSettingCount);
    // Where asserts are compiled out, an index outside the table still gets an entry: 60 gives the
    // last row, -1 the first.
    return kTable[std::clamp(i, 0, kSettingCount - 1)];
}

SettingsStore::SettingsStore(SettingsKey key, AutoStartEntry &autoStart)
    : m_key(std::move(key))
    , m_autoStart(autoStart)
{
}

qint32 SettingsStore::ReadNumber(SettingIndex index) const
{
    const SettingEntry &entry = SettingInfo(index);
    // Falls back to the row's number, which is 0 for text and binary rows.
    return ReadNumberSetting(m_key, NameOf(index)).value_or(entry.number);
}

QString SettingsStore::ReadText(SettingIndex index) const
{
    const SettingEntry &entry = SettingInfo(index);
    // Number and binary rows have a null text, so their fallback is an empty string.
    const QString fallback = QString::fromUtf8(entry.text ? entry.text : "");
    const auto settings = m_key.Open();
    if (settings->status() != QSettings::NoError)
        return fallback;
    const QVariant value = settings->value(NameOf(index));
    // A stored empty text is a valid value and comes back empty, not as the default.
    if (!value.isValid())
        return fallback;
    return ToText(value).value_or(fallback);
}

void SettingsStore::WriteNumber(SettingIndex index, qint32 value)
{
    const auto settings = m_key.Open();
    settings->setValue(NameOf(index), int(value));
}

void SettingsStore::WriteNumbers(const std::vector<std::pair<SettingIndex, qint32>> &values)
{
    if (values.empty())
        return;
    const auto settings = m_key.Open();
    for (const auto &[index, value] : values)
        settings->setValue(NameOf(index), int(value));
}

void SettingsStore::WriteText(SettingIndex index, const QString &text)
{
    const auto settings = m_key.Open();
    settings->setValue(NameOf(index), text);
}

std::optional<QPoint> SettingsStore::ReadPosition() const
{
    // Exactly two 32-bit numbers; a value of any other length is no saved position.
    const std::optional<QByteArray> bytes = ReadBinarySetting(m_key, NameOf(SettingIndex::Position));
    // The size must be checked before decoding, which reads four bytes at offset 0 and four at
    // offset 4.
    if (!bytes || bytes->size() != 8)
        return std::nullopt;
    return QPoint(qFromLittleEndian<qint32>(bytes->constData()),
                  qFromLittleEndian<qint32>(bytes->constData() + 4));
}

void SettingsStore::WritePosition(int x, int y)
{
    // x comes first, then y, both little-endian whatever the machine, matching ReadPosition: x =
    // 10 is stored as 0A 00 00 00.
    QByteArray bytes(8, '\0');
    qToLittleEndian<qint32>(x, bytes.data());
    qToLittleEndian<qint32>(y, bytes.data() + 4);
    WriteBinarySetting(m_key, NameOf(SettingIndex::Position), bytes);
}

QString SettingsStore::ReadValue(const QString &name, const QString &defaultText) const
{
    if (!IsPlainName(name))
        return defaultText;
    const auto settings = m_key.Open();
    const QVariant value = settings->value(name);
    if (settings->status() != QSettings::NoError || !value.isValid())
        return defaultText;
    return ToText(value).value_or(defaultText);
}

std::optional<qint32> SettingsStore::ReadValueNumber(const QString &name) const
{
    if (!IsPlainName(name))
        return std::nullopt;
    // There is no table default for such a name, so the caller has to handle nullopt.
    return ReadNumberSetting(m_key, name);
}

void SettingsStore::WriteValue(const QString &name, const QString &text)
{
    if (!IsPlainName(name))
        return;
    const auto settings = m_key.Open();
    settings->setValue(name, text);
}

void SettingsStore::WriteValueNumber(const QString &name, qint32 value)
{
    if (!IsPlainName(name))
        return;
    const auto settings = m_key.Open();
    settings->setValue(name, int(value));
}

void SettingsStore::RemoveValue(const QString &name)
{
    // QSettings::remove with an empty name would delete everything in the current group, so the
    // check must come before it.
    if (!IsPlainName(name))
        return;
    const auto settings = m_key.Open();
    settings->remove(name);
}

bool SettingsStore::AutoStartPresent() const
{
    // An entry with an empty command counts as absent.
    return !m_autoStart.Read().isEmpty();
}

bool SettingsStore::SetAutoStart(const QString &command)
{
    return m_autoStart.Write(command);
}

bool SettingsStore::RemoveAutoStart()
{
    return m_autoStart.Remove();
}
