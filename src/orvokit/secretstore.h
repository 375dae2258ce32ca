#pragma once

#include <QString>

// The desktop's store for secrets (Secret Service, Windows Credential Manager): one secret per account
// name. Every call answers within a bounded time; a desktop without a store answers NoStore.
class SecretStore
{
public:
    enum class Result { Ok, NotFound, NoStore };

    virtual ~SecretStore() = default;
    virtual Result Read(const QString &account, QString &secret) = 0;
    virtual Result Write(const QString &account, const QString &secret) = 0;
    // NotFound when there was nothing to remove.
    virtual Result Remove(const QString &account) = 0;
};
