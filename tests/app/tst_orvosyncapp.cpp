// The application object end to end: the main window runs modally, a second start brings it forward, the
// terminate request ends it without a question, and SIGTERM or SIGINT end it as its exit command does.

#include "app/orvosyncapp.h"
#include "mainwindow/orvosyncdlg.h"
#include "orvokit/platform/autostart.h"
#include "orvokit/platform/singleinstance.h"
#include "pagehost/webengineprocess.h"
#include "service/hostroles.h"
#include "service/settingsstore.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <csignal>

using namespace Qt::StringLiterals;

class TestOrvoSyncApp : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void endRequestEndsAsTheExitCommand_data();
    void endRequestEndsAsTheExitCommand();
    void secondStartRaisesAndTerminateEnds();
};

namespace {

// Options for a run of the program in a folder of its own, every role where nothing answers.
COrvoSyncApp::Options RunIn(const QTemporaryDir &dir)
{
    {
        HostRoles nowhere;
        for (int role = 0; role < kHostRoleCount; ++role)
            nowhere.SetBase(HostRole(role), QUrl(u"http://127.0.0.1:1"_s));
        nowhere.Save(dir.filePath(u"hosts.conf"_s));
    }
    qputenv("ORVOPLAN_HOSTS", dir.filePath(u"hosts.conf"_s).toLocal8Bit());
    COrvoSyncApp::Options options;
    options.settingsKey.iniFile = dir.filePath(u"settings.ini"_s);
    options.instanceName = u"app"_s;
    options.instanceDir = dir.filePath(u"run"_s);
    options.connectionAttempts = 0;
    options.updateCheck = false;
    options.programDir = dir.path();
    return options;
}

} // namespace

void TestOrvoSyncApp::endRequestEndsAsTheExitCommand_data()
{
    QTest::addColumn<int>("signal");
    QTest::newRow("SIGTERM") << SIGTERM;
    QTest::newRow("SIGINT") << SIGINT;
}

// A signal used to end the process on the spot, the position unsaved and the sign-in pages left on disk.
// Now the window ends as its exit command does, without asking, and the program returns normally (the
// browser object removes its pages on the way out).
void TestOrvoSyncApp::endRequestEndsAsTheExitCommand()
{
    QFETCH(int, signal);
    QTemporaryDir dir;
    const COrvoSyncApp::Options options = RunIn(dir);
    COrvoSyncApp app(options);
    QObject guard;
    bool asked = false;
    QTimer::singleShot(300, &guard, [&] {
        QVERIFY(app.MainWindow());
        std::raise(signal);
    });
    QTimer::singleShot(1000, &guard, [&] { asked = QApplication::activeModalWidget() != nullptr; });
    QTimer::singleShot(20000, &guard, [] { QApplication::exit(1); }); // a stuck window fails
    QElapsedTimer clock;
    clock.start();
    QVERIFY(!app.InitInstance());
    QVERIFY(clock.elapsed() < 15000);
    QVERIFY(!asked);
    QCOMPARE(app.ExitInstance(), 1);
    auto autoStart = CreateAutoStartEntry(dir.filePath(u"config"_s));
    SettingsStore settings(options.settingsKey, *autoStart);
    QVERIFY(settings.ReadPosition());
}

void TestOrvoSyncApp::secondStartRaisesAndTerminateEnds()
{
    QTemporaryDir dir;
    const COrvoSyncApp::Options options = RunIn(dir);

    COrvoSyncApp app(options);
    bool secondClaimed = true;
    bool hiddenBefore = false;
    bool shownAfter = false;
    bool asked = false;
    QTimer::singleShot(200, [&] {
        COrvoSyncDlg *window = app.MainWindow();
        QVERIFY(window);
        window->OnCommand(COrvoSyncDlg::ID_HIDESHOW);
        hiddenBefore = !window->isVisible();
        SingleInstance second(options.instanceName, options.instanceDir);
        secondClaimed = second.Claim();
    });
    // Once the raise has arrived (or after 10 s), the terminate request.
    QTimer poll;
    QElapsedTimer since;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        COrvoSyncDlg *window = app.MainWindow();
        if (!window || hiddenBefore == false)
            return;
        shownAfter = window->isVisible() && !window->IsHiddenRecord();
        if (!shownAfter && since.elapsed() < 10000)
            return;
        poll.stop();
        SingleInstance(options.instanceName, options.instanceDir).Send(SingleInstance::kTerminateRequest);
        // Any dialog open now would be the exit question; there must be none.
        asked = QApplication::activeModalWidget() != nullptr && QApplication::activeModalWidget() != window;
    });
    since.start();
    poll.start(50);
    QTimer::singleShot(20000, [] { QApplication::exit(1); }); // a stuck window fails rather than hangs
    QElapsedTimer clock;
    clock.start();
    QVERIFY(!app.InitInstance());
    QVERIFY(clock.elapsed() < 15000);
    QVERIFY(!secondClaimed);
    QVERIFY(hiddenBefore);
    QVERIFY(shownAfter);
    QVERIFY(!asked);
    QCOMPARE(app.ExitInstance(), 1);

    // Quitting by the terminate request saves no position.
    auto autoStart = CreateAutoStartEntry(dir.filePath(u"config"_s));
    SettingsStore settings(options.settingsKey, *autoStart);
    QVERIFY(!settings.ReadPosition());
    // And the claim is free again.
    SingleInstance next(options.instanceName, options.instanceDir);
    QVERIFY(next.Claim());
}

int main(int argc, char *argv[])
{
    PrepareWebEngineProcess();
    QApplication app(argc, argv);
    TestOrvoSyncApp test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_orvosyncapp.moc"
