/*
 * Sends notifications over the D-Bus session bus and routes the user's choice back to the caller.
 * Notify makes a blocking call and files the handler under the id in the reply; OnActionInvoked
 * looks it up by that id, and OnClosed drops it. The map of handlers is the only state these
 * share.
 */
#include "orvokit/platform/desktopnotification.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusReply>
#include <QMap>
#include <QObject>
#include <QVariantMap>

namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");

// org.freedesktop.Notifications on the session bus. The reply to Notify is awaited briefly on the UI
// thread; the actions arrive later as ActionInvoked signals and are matched to the notification's id.
class DBusNotifier final : public QObject, public DesktopNotifier
{
    Q_OBJECT
public:
    static constexpr int kTimeoutMs = 500;

    DBusNotifier()
    {
        QDBusConnection bus = QDBusConnection::sessionBus();
        if (!bus.isConnected())
            return;
        bus.connect(kService, kPath, kService, QStringLiteral("ActionInvoked"), this,
                    SLOT(OnActionInvoked(uint, QString)));
        bus.connect(kService, kPath, kService, QStringLiteral("NotificationClosed"), this,
                    SLOT(OnClosed(uint, uint)));
    }

    bool Notify(const QString &summary, const QString &body, const QList<Action> &actions,
                ActionHandler onAction) override
    {
        QDBusConnection bus = QDBusConnection::sessionBus();
        if (!bus.isConnected())
            return false;
        // The protocol takes actions as one flat list of alternating keys and labels, so two
        // actions give four strings.
        QStringList pairs;
        for (const Action &action : actions)
            pairs << action.key << action.label;
        QVariantMap hints;
        // The program plays its own sound.
        hints.insert(QStringLiteral("suppress-sound"), true);
        QDBusMessage call =
            QDBusMessage::createMethodCall(kService, kPath, kService, QStringLiteral("Notify"));
        // The argument types must match the service's signature, hence the explicit uint and int.
        // An id of 0 asks for a new notification instead of replacing one, and -1 leaves the
        // expiry time to the server.
        call << QStringLiteral("Orvoplan") << uint(0) << QString() << summary << body << pairs << hints
             << int(-1);
        const QDBusReply<uint> reply = bus.call(call, QDBus::Block, kTimeoutMs);
        // A service that is absent, fails or does not answer within kTimeoutMs gives an invalid
        // reply.
        if (!reply.isValid())
            return false;
        if (onAction)
            m_handlers.insert(reply.value(), std::move(onAction));
        return true;
    }

private Q_SLOTS:
    void OnActionInvoked(uint id, const QString &key)
    {
        // The signal can also concern a notification that has no handler here; such an id is
        // skipped.
        auto it = m_handlers.find(id);
        if (it != m_handlers.end())
            it.value()(key);
    }
    // Without this removal a handler, and whatever it captures, would stay in the map until the
    // notifier is destroyed.
    void OnClosed(uint id, uint) { m_handlers.remove(id); }

private:
    QMap<uint, ActionHandler> m_handlers;
};

} // namespace

std::unique_ptr<DesktopNotifier> CreateDesktopNotifier()
{
    return std::make_unique<DBusNotifier>();
}

#include "desktopnotification_linux.moc"
