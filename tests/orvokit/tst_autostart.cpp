/*
 * Checks the autostart entry, a .desktop file that is written, read back and removed. Each test
 * hands CreateAutoStartEntry a new temporary folder, so the user's own entries stay out of it, and
 * opens or looks for the file itself where its content or presence matters.
 */
#include "orvokit/platform/autostart.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestAutoStart : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void roundTrip_data();
    void roundTrip();
    void removeAndMissingEntry();
    void entrySwitchedOffByTheDesktopIsAbsent();
};

void TestAutoStart::roundTrip_data()
{
    QTest::addColumn<QString>("command");
    QTest::newRow("plain path") << "/opt/orvoplan/Orvoplan";
    QTest::newRow("blank in path") << "/home/u/My Programs/Orvoplan";
    // The path holds a double quote, a backtick, a dollar sign and a backslash. Those need
    // escaping inside a quoted Exec argument, and Read has to undo it exactly.
    QTest::newRow("shell characters") << "/home/u/a\"b`c$d\\e/Orvoplan";
    QTest::newRow("Korean folder") << QStringLiteral("/home/u/프로그램/Orvoplan");
}

void TestAutoStart::roundTrip()
{
    QFETCH(QString, command);
    QTemporaryDir dir;
    const auto entry = CreateAutoStartEntry(dir.path());
    QVERIFY(entry->Read().isEmpty());
    // The temporary folder has no autostart subfolder yet, so Write has to create it.
    QVERIFY(entry->Write(command));
    QCOMPARE(entry->Read(), command);
    QFile file(dir.filePath(QStringLiteral("autostart/OrvoSync.desktop")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.readAll().startsWith("[Desktop Entry]\n"));
}

void TestAutoStart::removeAndMissingEntry()
{
    QTemporaryDir dir;
    const auto entry = CreateAutoStartEntry(dir.path());
    QVERIFY(entry->Remove()); // nothing there yet: still fine
    QVERIFY(!entry->Write(QString()));
    // A line break would end the Exec line and let the rest of the text add a second key.
    QVERIFY(!entry->Write(QStringLiteral("/bin/x\nExec=/bin/evil")));
    QVERIFY(entry->Read().isEmpty());
    QVERIFY(entry->Write(QStringLiteral("/opt/Orvoplan")));
    QVERIFY(entry->Remove());
    QVERIFY(entry->Read().isEmpty());
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("autostart/OrvoSync.desktop"))));
}

void TestAutoStart::entrySwitchedOffByTheDesktopIsAbsent()
{
    QTemporaryDir dir;
    QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("autostart"))));
    QFile file(dir.filePath(QStringLiteral("autostart/OrvoSync.desktop")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("[Desktop Entry]\nType=Application\nExec=/opt/Orvoplan\nHidden=true\n");
    // Closing flushes the text to disk. Without it Read might find an empty file and the test
    // would pass for the wrong reason.
    file.close();
    const auto entry = CreateAutoStartEntry(dir.path());
    QVERIFY(entry->Read().isEmpty());
}

QTEST_GUILESS_MAIN(TestAutoStart)
#include "tst_autostart.moc"
