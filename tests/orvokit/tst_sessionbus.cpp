#include "orvokit/platform/sessionbus.h"

#include <QDBusConnection>
#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

// On a display without a session bus the D-Bus library launches a bus daemon of its own at the first
// session-bus call and records it under ~/.dbus; that daemon stays after the program ends.
class TestSessionBus : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void launchesNoBusOfItsOwn()
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            QSKIP("autolaunch needs an X display");
        QTemporaryDir home;
        QTemporaryDir runtime;
        qputenv("HOME", QFile::encodeName(home.path()));
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");

        PreventSessionBusAutolaunch();
        QVERIFY(!QDBusConnection::sessionBus().isConnected());
        QVERIFY(!QDir(home.filePath(QStringLiteral(".dbus"))).exists());
    }
};

QTEST_GUILESS_MAIN(TestSessionBus)
#include "tst_sessionbus.moc"
