#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class SecretStore;
class SettingsStore;
struct ProtectionKeys;

// The saved accounts under the settings key: the id saved last (UserID), its protected password (UserPW)
// with the time value of its key text (LastLogin), and the five most recently used ids UserID_1..UserID_5,
// newest first.
class SavedAccounts
{
public:
    static constexpr int kRecentCount = 5;
    // A value 0 under this name keeps saved passwords out of the desktop's secret store (in the protected
    // form in the settings file). ./run sets it for its demo account: on a bare machine the store would
    // first ask the user for the password of a new keyring.
    static inline const QString kUseSecretStoreName = QStringLiteral("UseSecretStore");
    static bool UsesSecretStore(const SettingsStore &store);

    struct Loaded
    {
        bool present = false; // false when no id or no password is stored: show nothing
        QString userId;
        QString password;      // unprotected; garbled or empty when the stored text cannot be read
        QStringList recentIds; // the non-empty UserID_n values in order
    };

    // `now` answers the seconds since 1970; its low 32 bits become LastLogin. With `secrets` the password
    // is kept in the desktop's secret store under the id, and only a mark (UserPWStore = 1) in the settings;
    // where no secret store answers it is kept protected in UserPW as before. A password found in UserPW
    // while a store answers is moved there on the next Load.
    SavedAccounts(SettingsStore &store, std::function<qint64()> now, SecretStore *secrets = nullptr);

    Loaded Load() const;
    // Protects and stores `password` for `id` and moves `id` to the front of the recent ids (unchanged when
    // `id` is the id saved last). False when either is empty or the password cannot be protected.
    bool Save(const QString &id, const QString &password);

    static QString RecentName(int i); // "UserID_%1d"

    // The values the password protection is keyed with: the program's own, unless the settings key holds
    // all three of PwKeyText (GUID form), PwKeyConstant (32 hex digits) and PwKeyIV (16 hex digits).
    ProtectionKeys Keys() const;

private:
    // UserPW → secret store, when one answers.
    void MoveToSecretStore(const QString &id, const QString &password) const;

    SettingsStore &m_store;
    std::function<qint64()> m_now;
    SecretStore *m_secrets;
};
