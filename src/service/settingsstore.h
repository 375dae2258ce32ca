#pragma once

#include "orvokit/settingskey.h"

#include <QPoint>
#include <QString>

#include <optional>
#include <utility>
#include <vector>

class AutoStartEntry;

// Index of a setting in the table; the names are the stored value names.
enum class SettingIndex : int {
    AutoStart = 0,
    Mode = 1,
    HideInTray = 2,
    AutoLogin = 3,
    HideTodo = 4,
    AlarmMode = 5,
    AlarmSound = 6,
    AlarmSoundFile = 7,
    NoAlarmInFullscreen = 8,
    PcKey = 9,
    TaskBar = 10,
    SavePW = 11,
    ExitHide = 12,
    Position = 13,
    SyncDate = 14,
    SyncServerDate = 15,
    Install = 16,
    SyncProfile = 17,
    SyncTodoDate = 18,
    SyncTodoServerDate = 19,
    OpenURL = 20,
    SyncRange = 21,
    OneViewHelp = 22,
    SyncDirection = 23,
    SyncOrvoCategory = 24,
    SyncOutlookCategory = 25,
    SyncEnvChange = 26,
    IsAutoSync = 27,
    AutoSyncTime = 28,
    SetCategory = 29,
    SetTrans = 30,
    IsMulSelect = 31,
    MulOrvoCategorys = 32,
    MulDefaultOrvoCategory = 33,
    IsAfterSync = 34,
    IsTaskSync = 35,
    IsAppointSync = 36,
    IsMulSpecial = 37,
    MulSpecialID = 38,
    IsSecure = 39,
    StartSyncTime = 40,
    Mode2 = 41,
    IsMailAlarm = 42,
    IsMailSound = 43,
    MailSoundFile = 44,
    TmpInstall = 45,
    OutlookVersion = 46,
    IsLock = 47,
    LockTime = 48,
    OneViewHelpSet = 49,
    OneViewHelpNew = 50,
    MulDefaultTodo = 51,
    MulOrvoStores = 52,
    IsMulTodoSelect = 53,
    SyncOrvoTodo = 54,
    SyncEnvChangeTodo = 55,
    LoginTime = 56,
    Version = 57,
};
inline constexpr int kSettingCount = 58;

enum class SettingType { Number, Text, Binary };

struct SettingEntry
{
    const char *name;
    SettingType type;
    qint32 number;    // default of a number entry
    const char *text; // default of a text entry
};

// The table entry of an index (0..57).
const SettingEntry &SettingInfo(SettingIndex index);

// The program's persistent settings: every read goes to the store when it is made, every write at once.
// Reads never fail: anything missing or unreadable gives the table's default.
class SettingsStore
{
public:
    SettingsStore(SettingsKey key, AutoStartEntry &autoStart);

    qint32 ReadNumber(SettingIndex index) const;
    QString ReadText(SettingIndex index) const;
    void WriteNumber(SettingIndex index, qint32 value);
    // Several numbers in one write of the store (none: nothing is written).
    void WriteNumbers(const std::vector<std::pair<SettingIndex, qint32>> &values);
    void WriteText(SettingIndex index, const QString &text);

    // Top-left corner of the main window; nullopt when none (or no 8-byte value) is saved.
    std::optional<QPoint> ReadPosition() const;
    void WritePosition(int x, int y);

    // Values under the same key that are not in the table (the saved accounts).
    QString ReadValue(const QString &name, const QString &defaultText = {}) const;
    std::optional<qint32> ReadValueNumber(const QString &name) const;
    void WriteValue(const QString &name, const QString &text);
    void WriteValueNumber(const QString &name, qint32 value);
    void RemoveValue(const QString &name);

    // The program's auto-start entry (the Run value "OrvoSync" on Windows, an XDG autostart entry here).
    bool AutoStartPresent() const;
    bool SetAutoStart(const QString &command);
    bool RemoveAutoStart();

    const SettingsKey &Key() const { return m_key; }

private:
    SettingsKey m_key;
    AutoStartEntry &m_autoStart;
};
