/*
 * Checks the single-copy claim by putting several SingleInstance objects with the same name and
 * folder side by side, so that they act as separate starts of one program. Claim decides which of
 * them is first, Publish lets later starts raise that one, and Send carries a request that
 * surfaces as a signal on the holder. The signals are counted by spies while the test's event loop
 * runs. Each test has a temporary folder of its own, so no claim carries over to the next. Where a
 * real second process or another user matters, a small Python child plays that part.
 */
#include "orvokit/platform/singleinstance.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

class TestSingleInstance : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void secondCopyRaisesOnlyAPublishedWindow();
    void terminateRequestReachesTheRunningCopy();
    void claimIsFreedWhenTheFirstCopyEnds();
    void claimOfAKilledCopyIsFreed();
    void unknownRequestIsIgnored();
    void foreignFolderIsRefused_data();
    void foreignFolderIsRefused();
    void requestGoesOnlyToThisUsersSocket();
};

void TestSingleInstance::secondCopyRaisesOnlyAPublishedWindow()
{
    QTemporaryDir dir;
    SingleInstance first(QStringLiteral("t"), dir.path());
    QVERIFY(first.Claim());
    QSignalSpy raised(&first, &SingleInstance::raiseRequested);

    // Before the window exists the second start ends and nothing is raised.
    SingleInstance early(QStringLiteral("t"), dir.path());
    QVERIFY(!early.Claim());
    // Runs the event loop long enough for a stray request to arrive; checked at once, the zero
    // count would prove nothing.
    QTest::qWait(100);
    QCOMPARE(raised.count(), 0);

    first.Publish();
    SingleInstance second(QStringLiteral("t"), dir.path());
    QVERIFY(!second.Claim());
    QVERIFY(raised.wait(2000));
    QCOMPARE(raised.count(), 1);
}

void TestSingleInstance::terminateRequestReachesTheRunningCopy()
{
    QTemporaryDir dir;
    SingleInstance first(QStringLiteral("t"), dir.path());
    QVERIFY(first.Claim());
    // Both spies are attached before the send, so an early signal cannot be missed.
    QSignalSpy terminated(&first, &SingleInstance::terminateRequested);
    QSignalSpy raised(&first, &SingleInstance::raiseRequested);

    SingleInstance installer(QStringLiteral("t"), dir.path());
    // The first copy has not called Publish: unlike a raise, the terminate request does not depend
    // on it.
    QVERIFY(installer.Send(SingleInstance::kTerminateRequest));
    QVERIFY(terminated.wait(2000));
    QCOMPARE(raised.count(), 0);
}

void TestSingleInstance::claimIsFreedWhenTheFirstCopyEnds()
{
    QTemporaryDir dir;
    {
        SingleInstance first(QStringLiteral("t"), dir.path());
        QVERIFY(first.Claim());
    }
    SingleInstance next(QStringLiteral("t"), dir.path());
    QVERIFY(next.Claim());
    QVERIFY(next.IsFirst());
    // Its socket answers, though the old one was never removed by its owner.
    QSignalSpy terminated(&next, &SingleInstance::terminateRequested);
    QVERIFY(SingleInstance(QStringLiteral("t"), dir.path()).Send(SingleInstance::kTerminateRequest));
    QVERIFY(terminated.wait(2000));
}

void TestSingleInstance::claimOfAKilledCopyIsFreed()
{
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (python.isEmpty())
        QSKIP("needs python3");
    QTemporaryDir dir;
    // Another process holds the claim, then dies without letting go of it.
    QProcess holder;
    // The child takes an exclusive flock on t.lock, the instance name plus ".lock". It prints
    // "ready" only once it holds the lock, so the Claim below cannot run ahead of it.
    holder.start(python, {QStringLiteral("-c"),
                          QStringLiteral("import fcntl,sys,time\nf=open(sys.argv[1],'a')\n"
                                         "fcntl.flock(f,fcntl.LOCK_EX)\nprint('ready',flush=True)\n"
                                         "time.sleep(30)\n"),
                          QDir(dir.path()).filePath(QStringLiteral("t.lock"))});
    QVERIFY(holder.waitForReadyRead(5000));
    QCOMPARE(holder.readLine().trimmed(), QByteArray("ready"));
    // The child opens no socket, so the lock alone is enough to make this claim fail.
    QVERIFY(!SingleInstance(QStringLiteral("t"), dir.path()).Claim());
    // A killed process runs no cleanup; the kernel drops its flock as it closes the descriptor.
    // Waiting for the exit keeps the next Claim from coming too early.
    holder.kill();
    QVERIFY(holder.waitForFinished(5000));
    SingleInstance next(QStringLiteral("t"), dir.path());
    QVERIFY(next.Claim());
    QVERIFY(next.IsFirst());
}

void TestSingleInstance::unknownRequestIsIgnored()
{
    QTemporaryDir dir;
    SingleInstance first(QStringLiteral("t"), dir.path());
    QVERIFY(first.Claim());
    // Published, so a raise is possible and its absence below means the request was not
    // recognised.
    first.Publish();
    QSignalSpy raised(&first, &SingleInstance::raiseRequested);
    QSignalSpy terminated(&first, &SingleInstance::terminateRequested);
    // Send reports delivery, not recognition, so it returns true for both an unknown word and 500
    // bytes of filler.
    QVERIFY(first.Send("OrvoCalendarTerminateNow"));
    QVERIFY(first.Send(QByteArray(500, 'x')));
    QTest::qWait(200);
    QCOMPARE(raised.count() + terminated.count(), 0);
}

void TestSingleInstance::foreignFolderIsRefused_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("refused");
    QTest::newRow("another user's folder") << "owner" << true;
    QTest::newRow("a link to a folder") << "link" << true;
    QTest::newRow("own folder open to others") << "open" << false;
}

void TestSingleInstance::foreignFolderIsRefused()
{
    QFETCH(QString, kind);
    QFETCH(bool, refused);
    QTemporaryDir base;
    const QString dir = base.filePath(QStringLiteral("claim"));
    if (kind == QLatin1String("link")) {
        QVERIFY(QDir().mkpath(base.filePath(QStringLiteral("elsewhere"))));
        QVERIFY(QFile::link(base.filePath(QStringLiteral("elsewhere")), dir));
    } else {
        QVERIFY(QDir().mkpath(dir));
        // Set explicitly because the umask would trim the mode of a newly made folder.
        QVERIFY(::chmod(QFile::encodeName(dir).constData(), 0777) == 0);
        if (kind == QLatin1String("owner")) {
            if (::geteuid() != 0)
                QSKIP("giving a folder to another user needs root");
            // Root could still write here, so a folder left empty shows that ownership decided,
            // not a failed write.
            QVERIFY(::chown(QFile::encodeName(dir).constData(), 65534, 65534) == 0);
        }
    }

    SingleInstance first(QStringLiteral("t"), dir);
    // True in every row, refused or not; only the second Claim tells the cases apart.
    QVERIFY(first.Claim());
    QVERIFY(first.IsFirst());
    SingleInstance second(QStringLiteral("t"), dir);
    if (refused) {
        // Runs, but neither holds a claim nor listens in a folder it does not own.
        QVERIFY(second.Claim());
        // QDir::System is needed for the listing to include sockets.
        QVERIFY(QDir(dir).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::System).isEmpty());
    } else {
        QVERIFY(!second.Claim());
        // The folder started at 0777; the claim must have removed all group and other bits,
        // leaving none under this mask.
        QCOMPARE(QFileInfo(dir).permissions() & (QFile::ReadOther | QFile::WriteOther | QFile::ExeOther |
                                                 QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup),
                 QFileDevice::Permissions());
    }
}

void TestSingleInstance::requestGoesOnlyToThisUsersSocket()
{
    // Another user listening at the socket's name hears nothing: a starting copy checks who answers.
    if (::geteuid() != 0)
        QSKIP("a listener of another user needs root");
    const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
    // The system's interpreter: one under root's home is out of the other user's reach.
    const QString python =
        QStandardPaths::findExecutable(QStringLiteral("python3"), {QStringLiteral("/usr/bin")});
    if (setpriv.isEmpty() || python.isEmpty())
        QSKIP("needs setpriv and python3");
    QTemporaryDir dir;
    // A QTemporaryDir is open to its owner only; the other user must be able to create a socket in
    // it.
    QVERIFY(::chmod(QFile::encodeName(dir.path()).constData(), 0777) == 0);
    const QString socketPath = QDir(dir.path()).filePath(QStringLiteral("t.sock"));
    QProcess stranger;
    // The child drops to uid 65534, listens, then accepts one connection and reports how many
    // bytes came within two seconds. A close without data and a timeout both give 0.
    stranger.start(setpriv,
                   {QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                    QStringLiteral("--clear-groups"), python, QStringLiteral("-c"),
                    QStringLiteral("import socket,sys\n"
                                   "s=socket.socket(socket.AF_UNIX)\ns.bind(sys.argv[1])\ns.listen(1)\n"
                                   "print('ready',flush=True)\nc,_=s.accept()\nc.settimeout(2)\n"
                                   "data=b''\ntry:\n  data=c.recv(100)\nexcept Exception:\n  pass\n"
                                   "print('got',len(data),flush=True)\n"),
                    socketPath});
    QVERIFY(stranger.waitForReadyRead(5000));
    QCOMPARE(stranger.readLine().trimmed(), QByteArray("ready"));
    QVERIFY(!SingleInstance(QStringLiteral("t"), dir.path()).Send(SingleInstance::kRaiseRequest));
    QVERIFY(stranger.waitForFinished(5000));
    // "got 0" is printed only after accept returns, so the sender did connect and then wrote
    // nothing. Without a connection the child would block and the wait above would fail.
    QCOMPARE(stranger.readAll().trimmed(), QByteArray("got 0"));
}

// Runs on a QCoreApplication, which gives the signals an event loop without needing a display.
QTEST_GUILESS_MAIN(TestSingleInstance)
#include "tst_singleinstance.moc"
