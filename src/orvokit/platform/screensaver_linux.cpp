#include "orvokit/platform/screensaver.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusReply>

namespace {

// The freedesktop screen-saver service of the session. The alarm timer asks every 30 s on the UI thread,
// so the call has a short time-out: a hung service must not freeze the window.
class DBusScreenSaverProbe final : public ScreenSaverProbe
{
public:
    static constexpr int kTimeoutMs = 250;

    bool CheckScreenSaver() const override
    {
        QDBusConnection bus = QDBusConnection::sessionBus();
        if (!bus.isConnected())
            return false;
        const QDBusMessage call = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("/org/freedesktop/ScreenSaver"),
            QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("GetActive"));
        const QDBusReply<bool> reply = bus.call(call, QDBus::Block, kTimeoutMs);
        return reply.isValid() && reply.value();
    }
};

} // namespace

std::unique_ptr<ScreenSaverProbe> CreateScreenSaverProbe()
{
    return std::make_unique<DBusScreenSaverProbe>();
}
