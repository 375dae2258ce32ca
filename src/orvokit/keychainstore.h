#pragma once

#include "orvokit/secretstore.h"

// SecretStore over the desktop's keychain (QtKeychain: Secret Service, Windows Credential Manager). Each
// call waits for the store at most `waitMs`, running the caller's event loop meanwhile; a store that does
// not answer in that time, or none at all, is NoStore. Secrets are never written anywhere else: QtKeychain's
// fallback to a plain file is off.
class KeychainStore : public SecretStore
{
public:
    static constexpr int kDefaultWaitMs = 3000;
    // The program's entries in the store; the account helper of ./run uses the same.
    static inline const QString kServiceName = QStringLiteral("Orvoplan");

    explicit KeychainStore(QString service, int waitMs = kDefaultWaitMs);

    Result Read(const QString &account, QString &secret) override;
    Result Write(const QString &account, const QString &secret) override;
    Result Remove(const QString &account) override;

private:
    QString m_service;
    int m_waitMs;
};
