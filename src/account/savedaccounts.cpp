#include "account/savedaccounts.h"

#include "account/passwordprotect.h"
#include "orvokit/secretstore.h"
#include "service/settingsstore.h"

namespace {
const QString kUserId = QStringLiteral("UserID");
const QString kUserPw = QStringLiteral("UserPW");
const QString kLastLogin = QStringLiteral("LastLogin");
const QString kKeyText = QStringLiteral("PwKeyText");
const QString kKeyConstant = QStringLiteral("PwKeyConstant");
const QString kKeyIv = QStringLiteral("PwKeyIV");
// Set while the saved id's password is in the desktop's secret store instead of UserPW.
const QString kInSecretStore = QStringLiteral("UserPWStore");
} // namespace

SavedAccounts::SavedAccounts(SettingsStore &store, std::function<qint64()> now, SecretStore *secrets)
    : m_store(store)
    , m_now(std::move(now))
    , m_secrets(secrets)
{
}

QString SavedAccounts::RecentName(int i)
{
    return QStringLiteral("UserID_%1").arg(i);
}

ProtectionKeys SavedAccounts::Keys() const
{
    const QString text = m_store.ReadValue(kKeyText);
    const QString constant = m_store.ReadValue(kKeyConstant);
    const QString iv = m_store.ReadValue(kKeyIv);
    if (text.isEmpty() && constant.isEmpty() && iv.isEmpty())
        return ProtectionKeys::Defaults();
    // A half-set or malformed override would silently key new passwords differently from what the user
    // configured; the program's own values are used instead.
    return ProtectionKeys::FromTexts(text, constant, iv).value_or(ProtectionKeys::Defaults());
}

SavedAccounts::Loaded SavedAccounts::Load() const
{
    Loaded loaded;
    const QString id = m_store.ReadValue(kUserId);
    const QString protectedPw = m_store.ReadValue(kUserPw);
    const bool inSecretStore = m_store.ReadValueNumber(kInSecretStore).value_or(0) == 1;
    // Without both, nothing is shown: not the id, not the password, not the list.
    if (id.isEmpty() || (protectedPw.isEmpty() && !inSecretStore))
        return loaded;
    loaded.present = true;
    loaded.userId = id;
    if (!protectedPw.isEmpty()) {
        // LastLogin is a DWORD: the stored 32 bits read back unsigned.
        const quint32 lastLogin = quint32(m_store.ReadValueNumber(kLastLogin).value_or(0));
        loaded.password = UnprotectPassword(protectedPw, id, lastLogin, Keys());
        MoveToSecretStore(id, loaded.password);
    } else if (m_secrets) {
        // A store that does not answer now leaves the password empty: the user types it this once.
        QString secret;
        if (m_secrets->Read(id, secret) == SecretStore::Result::Ok)
            loaded.password = secret;
    }
    for (int i = 1; i <= kRecentCount; ++i) {
        const QString recent = m_store.ReadValue(RecentName(i));
        if (!recent.isEmpty())
            loaded.recentIds << recent;
    }
    return loaded;
}

bool SavedAccounts::Save(const QString &id, const QString &password)
{
    if (id.isEmpty() || password.isEmpty())
        return false;
    const QString previousId = m_store.ReadValue(kUserId);
    const quint32 lastLogin = quint32(quint64(m_now()) & 0xFFFFFFFFu);
    if (m_secrets && m_secrets->Write(id, password) == SecretStore::Result::Ok) {
        // Only the saved id's password is kept: one of an id saved before goes.
        if (!previousId.isEmpty() && previousId != id)
            m_secrets->Remove(previousId);
        m_store.RemoveValue(kUserPw);
        m_store.WriteValueNumber(kInSecretStore, 1);
    } else {
        const QString protectedPw = ProtectPassword(password, id, lastLogin, Keys());
        if (protectedPw.isEmpty())
            return false;
        m_store.WriteValue(kUserPw, protectedPw);
        m_store.RemoveValue(kInSecretStore);
    }
    m_store.WriteValueNumber(kLastLogin, qint32(lastLogin));

    if (previousId == id)
        return true;
    // Most recently used first: the id goes to the front and the others move down until its old place
    // (or the first free one) is reached; a sixth distinct id pushes the oldest out.
    QString current = id;
    for (int i = 1; i <= kRecentCount; ++i) {
        const QString previous = m_store.ReadValue(RecentName(i));
        m_store.WriteValue(RecentName(i), current);
        if (previous == id || previous.isEmpty())
            break;
        current = previous;
    }
    m_store.WriteValue(kUserId, id);
    return true;
}

void SavedAccounts::MoveToSecretStore(const QString &id, const QString &password) const
{
    if (!m_secrets || password.isEmpty())
        return;
    if (m_secrets->Write(id, password) != SecretStore::Result::Ok)
        return; // no store here: the protected form stays where it is
    m_store.WriteValueNumber(kInSecretStore, 1);
    m_store.RemoveValue(kUserPw);
}

bool SavedAccounts::UsesSecretStore(const SettingsStore &store)
{
    return store.ReadValueNumber(kUseSecretStoreName).value_or(1) != 0;
}
