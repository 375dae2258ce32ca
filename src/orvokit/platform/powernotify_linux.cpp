#include "orvokit/platform/powernotify.h"

#include <QDBusConnection>

namespace {

// logind announces sleep with PrepareForSleep(true) and the wake-up with PrepareForSleep(false). There is
// no unannounced (critical) resume here.
class LogindPowerNotify final : public CPowerNotify
{
    Q_OBJECT
public:
    bool RegisterNotification(quintptr) override
    {
        if (m_registered)
            return true;
        m_registered = QDBusConnection::systemBus().connect(
            QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
            QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("PrepareForSleep"), this,
            SLOT(OnPrepareForSleep(bool)));
        return m_registered;
    }

    void UnregisterNotification() override
    {
        if (!m_registered)
            return;
        QDBusConnection::systemBus().disconnect(
            QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
            QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("PrepareForSleep"), this,
            SLOT(OnPrepareForSleep(bool)));
        m_registered = false;
    }

    ~LogindPowerNotify() override { UnregisterNotification(); }

private Q_SLOTS:
    void OnPrepareForSleep(bool start)
    {
        Q_EMIT PowerBroadcast(start ? PowerEvent::Suspend : PowerEvent::ResumeSuspend);
    }

private:
    bool m_registered = false;
};

} // namespace

std::unique_ptr<CPowerNotify> CreatePowerNotify()
{
    return std::make_unique<LogindPowerNotify>();
}

#include "powernotify_linux.moc"
