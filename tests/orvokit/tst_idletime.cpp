#include "orvokit/platform/idletime.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// The idle-time module is found by name in the program folder and answers on the program's tick scale.
class TestIdleTime : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void loadsFromTheProgramFolder();
    void missingOrForeignModuleAnswersZero();
};

void TestIdleTime::loadsFromTheProgramFolder()
{
    const auto source = LoadIdleTimeSource(QStringLiteral(ORVO_PROGRAM_DIR));
    QVERIFY(source->IsLoaded());
    const quint32 last = source->LastInputTick();
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        QCOMPARE(last, 0u); // no display: unknown, and the idle check never locks on it
        return;
    }
    // With a display the last input lies in the past of the same clock (a fresh server counts from its
    // start, so within a day is plenty).
    QVERIFY(last != 0);
    const quint32 idle = source->TickCount() - last;
    QVERIFY2(idle < 24u * 3600u * 1000u, qPrintable(QString::number(idle)));
}

void TestIdleTime::missingOrForeignModuleAnswersZero()
{
    QTemporaryDir empty;
    const auto missing = LoadIdleTimeSource(empty.path());
    QVERIFY(!missing->IsLoaded());
    QCOMPARE(missing->LastInputTick(), 0u);

    // A file of that name that is not a module with the export is not taken either.
    QFile fake(empty.filePath(QStringLiteral("Orvowatch.so")));
    QVERIFY(fake.open(QIODevice::WriteOnly));
    fake.write("not a library");
    fake.close();
    const auto foreign = LoadIdleTimeSource(empty.path());
    QVERIFY(!foreign->IsLoaded());
    QCOMPARE(foreign->LastInputTick(), 0u);
}

QTEST_GUILESS_MAIN(TestIdleTime)
#include "tst_idletime.moc"
