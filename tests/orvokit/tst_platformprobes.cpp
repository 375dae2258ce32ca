#include "fakeactivewindow.h"
#include "orvokit/platform/fullscreenwindow.h"
#include "orvokit/platform/screensaver.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QTest>

#include <unistd.h>

namespace {

// Stands in for the desktop's screen-saver service on the session bus.
class FakeScreenSaver : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")
public:
    bool active = false;
public Q_SLOTS:
    // Has to be a slot, since the object is exported with ExportAllSlots; the slot's name is the
    // D-Bus method name.
    bool GetActive() { return active; }
};

} // namespace

class TestPlatformProbes : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void screenSaverAsksTheSessionService();
    void fullScreenWindowOfAnotherProgram_data();
    void fullScreenWindowOfAnotherProgram();
};

void TestPlatformProbes::screenSaverAsksTheSessionService()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        QSKIP("no session bus (tools/with-display provides one)");
    // The same probe is asked before, during and after the changes below, so it must query the
    // service afresh on each call.
    const auto probe = CreateScreenSaverProbe();
    FakeScreenSaver saver;
    // The object goes up before the name is claimed, so a caller that sees the name also finds the
    // object behind it.
    QVERIFY(bus.registerObject(QStringLiteral("/org/freedesktop/ScreenSaver"), &saver,
                               QDBusConnection::ExportAllSlots));
    if (!bus.registerService(QStringLiteral("org.freedesktop.ScreenSaver")))
        QSKIP("the session bus has a screen-saver service of its own");

    QVERIFY(!probe->CheckScreenSaver());
    saver.active = true;
    QVERIFY(probe->CheckScreenSaver());

    // The saver is still set to active here, so the false answer below can only come from the
    // service being gone.
    bus.unregisterService(QStringLiteral("org.freedesktop.ScreenSaver"));
    bus.unregisterObject(QStringLiteral("/org/freedesktop/ScreenSaver"));
    QVERIFY(!probe->CheckScreenSaver()); // no service: not running
}

void TestPlatformProbes::fullScreenWindowOfAnotherProgram_data()
{
    QTest::addColumn<QRect>("window");
    QTest::addColumn<QString>("owner");
    QTest::addColumn<bool>("covers");

    const QRect monitor(0, 0, 800, 600);
    QTest::newRow("covers the monitor") << monitor << "other" << true;
    QTest::newRow("larger than the monitor") << QRect(-10, -10, 820, 620) << "other" << true;
    // Rows 0 to 598 are covered and row 599 is not; a single free line is enough to say no.
    QTest::newRow("one pixel short") << QRect(0, 0, 800, 599) << "other" << false;
    QTest::newRow("on another monitor") << QRect(800, 0, 800, 600) << "other" << false;
    // Same rectangle as the first row: here and in the next row only the owner decides.
    QTest::newRow("our own window") << monitor << "self" << false;
    QTest::newRow("the desktop") << monitor << "desktop" << false;
}

void TestPlatformProbes::fullScreenWindowOfAnotherProgram()
{
    QFETCH(QRect, window);
    QFETCH(QString, owner);
    QFETCH(bool, covers);

    {
        // The inner block ends the fake window's life before the last check, which needs a display
        // with nothing active.
        auto active = FakeActiveWindow::Create(window);
        if (!active)
            QSKIP("no X display (tools/with-display provides one)");
        if (owner == QLatin1String("self"))
            active->SetPid(static_cast<unsigned long>(getpid()));
        else if (owner == QLatin1String("desktop"))
            active->SetDesktopType();
        const auto probe = CreateFullScreenProbe();
        QCOMPARE(probe->ForegroundCoversMonitor(QRect(0, 0, 800, 600)), covers);
    }
    // Nothing active: nothing has the screen.
    QVERIFY(!CreateFullScreenProbe()->ForegroundCoversMonitor(QRect(0, 0, 800, 600)));
}

QTEST_GUILESS_MAIN(TestPlatformProbes)
#include "tst_platformprobes.moc"
