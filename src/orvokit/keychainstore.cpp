#include "orvokit/keychainstore.h"

#include <QDir>

namespace {
using CreateSecretStoreFn = SecretStore *(*)(const QString &service, int waitMs);
} // namespace

KeychainStore::KeychainStore(QString service, const QString &programDir, int waitMs)
    : m_service(std::move(service))
    , m_waitMs(waitMs)
    // Only the module in the program folder is taken, never one found on the library path.
    , m_module(QDir(programDir).filePath(kModuleName))
{
}

KeychainStore::~KeychainStore()
{
    // The store's code is in the module: it goes first. The module itself stays mapped, since QtKeychain
    // may still finish a job that did not answer in time.
    m_store.reset();
}

SecretStore *KeychainStore::Store()
{
    if (!m_tried) {
        m_tried = true;
        const auto create = reinterpret_cast<CreateSecretStoreFn>(m_module.resolve("OrvoCreateSecretStore"));
        if (create)
            m_store.reset(create(m_service, m_waitMs));
        else
            qWarning("The desktop's keychain cannot be reached: %s", qUtf8Printable(m_module.errorString()));
    }
    return m_store.get();
}

SecretStore::Result KeychainStore::Read(const QString &account, QString &secret)
{
    SecretStore *store = Store();
    return store ? store->Read(account, secret) : Result::NoStore;
}

SecretStore::Result KeychainStore::Write(const QString &account, const QString &secret)
{
    SecretStore *store = Store();
    return store ? store->Write(account, secret) : Result::NoStore;
}

SecretStore::Result KeychainStore::Remove(const QString &account)
{
    SecretStore *store = Store();
    return store ? store->Remove(account) : Result::NoStore;
}
