// The desktop's keychain through QtKeychain, in a module of its own: the program loads it at its first
// secret, so a program that keeps no password never maps QtKeychain.
#include "orvokit/secretstore.h"

#include <qt6keychain/keychain.h>

#include <QEventLoop>
#include <QTimer>

#include <memory>

namespace {

struct Outcome
{
    bool done = false;
    QKeychain::Error error = QKeychain::OtherError;
    QString text;
};

// Starts `job` and waits for it at most `waitMs`. A job that has not finished by then is left to end (and
// delete itself) on its own; its late result goes nowhere.
std::shared_ptr<Outcome> Run(QKeychain::Job *job, int waitMs)
{
    auto outcome = std::make_shared<Outcome>();
    QEventLoop loop;
    job->setAutoDelete(true);
    job->setInsecureFallback(false);
    QObject::connect(job, &QKeychain::Job::finished, &loop, [outcome, &loop](QKeychain::Job *finished) {
        outcome->done = true;
        outcome->error = finished->error();
        if (auto *read = qobject_cast<QKeychain::ReadPasswordJob *>(finished))
            outcome->text = read->textData();
        loop.quit();
    });
    QTimer::singleShot(waitMs, &loop, &QEventLoop::quit);
    job->start();
    if (!outcome->done)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    return outcome;
}

SecretStore::Result ResultOf(const Outcome &outcome)
{
    if (!outcome.done)
        return SecretStore::Result::NoStore;
    switch (outcome.error) {
    case QKeychain::NoError:
        return SecretStore::Result::Ok;
    case QKeychain::EntryNotFound:
        return SecretStore::Result::NotFound;
    default:
        return SecretStore::Result::NoStore;
    }
}

class QtKeychainStore final : public SecretStore
{
public:
    QtKeychainStore(QString service, int waitMs)
        : m_service(std::move(service))
        , m_waitMs(waitMs)
    {
    }

    Result Read(const QString &account, QString &secret) override
    {
        auto *job = new QKeychain::ReadPasswordJob(m_service);
        job->setKey(account);
        const auto outcome = Run(job, m_waitMs);
        const Result result = ResultOf(*outcome);
        if (result == Result::Ok)
            secret = outcome->text;
        return result;
    }

    Result Write(const QString &account, const QString &secret) override
    {
        auto *job = new QKeychain::WritePasswordJob(m_service);
        job->setKey(account);
        job->setTextData(secret);
        return ResultOf(*Run(job, m_waitMs));
    }

    Result Remove(const QString &account) override
    {
        auto *job = new QKeychain::DeletePasswordJob(m_service);
        job->setKey(account);
        return ResultOf(*Run(job, m_waitMs));
    }

private:
    QString m_service;
    int m_waitMs;
};

} // namespace

extern "C" Q_DECL_EXPORT SecretStore *OrvoCreateSecretStore(const QString &service, int waitMs)
{
    return new QtKeychainStore(service, waitMs);
}
