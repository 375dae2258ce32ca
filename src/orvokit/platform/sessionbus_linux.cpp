#include "orvokit/platform/sessionbus.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <unistd.h>

void PreventSessionBusAutolaunch()
{
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return;
    // The user's bus, where systemd or the session manager put one, is found by its usual path; without it
    // the address names that same path, so a call fails at once instead of launching a daemon.
    QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (runtime.isEmpty())
        runtime = QStringLiteral("/run/user/%1").arg(::getuid());
    const QString bus = runtime + QStringLiteral("/bus");
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + QFile::encodeName(bus));
}
