#pragma once

#include "orvokit/secretstore.h"

#include <QLibrary>

#include <memory>

// SecretStore over the desktop's keychain (QtKeychain: Secret Service, Windows Credential Manager). Each
// call waits for the store at most `waitMs`, running the caller's event loop meanwhile; a store that does
// not answer in that time, or none at all, is NoStore. Secrets are never written anywhere else: QtKeychain's
// fallback to a plain file is off.
//
// QtKeychain lives in the module OrvoKeychain in the program folder, loaded by the first call: a program
// that keeps no password never loads it. Without the module every call is NoStore.
class KeychainStore : public SecretStore
{
public:
    static constexpr int kDefaultWaitMs = 3000;
    // The program's entries in the store; the account helper of ./run uses the same.
    static inline const QString kServiceName = QStringLiteral("Orvoplan");
    // The module's name in the program folder, without the platform's suffix.
    static inline const QString kModuleName = QStringLiteral("OrvoKeychain");

    KeychainStore(QString service, const QString &programDir, int waitMs = kDefaultWaitMs);
    ~KeychainStore() override;

    Result Read(const QString &account, QString &secret) override;
    Result Write(const QString &account, const QString &secret) override;
    Result Remove(const QString &account) override;

private:
    // The module's store, loaded on first use; null when the module is missing.
    SecretStore *Store();

    QString m_service;
    int m_waitMs;
    QLibrary m_module;
    std::unique_ptr<SecretStore> m_store;
    bool m_tried = false;
};
