#include "orvokit/platform/powernotify.h"

#include <QDBusConnection>
#include <QTimer>

namespace {

// logind announces sleep with PrepareForSleep(true) and the wake-up with PrepareForSleep(false). There is
// no unannounced (critical) resume here.
//
// The main window registers while it is set up, before it is first shown; connecting to the system bus
// then (a D-Bus thread, a socket, a blocking connect that fails where no system bus runs) would delay the
// first window, so the connection is made a moment after the event loop runs.
class LogindPowerNotify final : public CPowerNotify
{
    Q_OBJECT
public:
    static constexpr int kConnectDelayMs = 1000;

    LogindPowerNotify()
    {
        m_connectTimer.setSingleShot(true);
        m_connectTimer.setInterval(kConnectDelayMs);
        QObject::connect(&m_connectTimer, &QTimer::timeout, this, [this] { Connect(); });
    }

    bool RegisterNotification(quintptr) override
    {
        if (!m_registered && !m_connectTimer.isActive())
            m_connectTimer.start();
        return true;
    }

    void UnregisterNotification() override
    {
        m_connectTimer.stop();
        if (!m_registered)
            return;
        QDBusConnection::systemBus().disconnect(
            QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
            QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("PrepareForSleep"), this,
            SLOT(OnPrepareForSleep(bool)));
        m_registered = false;
    }

    ~LogindPowerNotify() override { UnregisterNotification(); }

private:
    void Connect()
    {
        if (m_registered)
            return;
        m_registered = QDBusConnection::systemBus().connect(
            QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
            QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("PrepareForSleep"), this,
            SLOT(OnPrepareForSleep(bool)));
    }

private Q_SLOTS:
    void OnPrepareForSleep(bool start)
    {
        Q_EMIT PowerBroadcast(start ? PowerEvent::Suspend : PowerEvent::ResumeSuspend);
    }

private:
    QTimer m_connectTimer;
    bool m_registered = false;
};

} // namespace

std::unique_ptr<CPowerNotify> CreatePowerNotify()
{
    return std::make_unique<LogindPowerNotify>();
}

#include "powernotify_linux.moc"
