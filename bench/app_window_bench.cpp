// The program as bench/app_bench.sh measures it: app_window_bench <seconds> starts Orvoplan signed out
// (private settings, instance name and program folder BENCH_PROGRAM_DIR) and prints "first-window-us <n>"
// (see firstexpose.h). SIGUSR1 signs in as the demo account through the login pane, as a user would, and
// prints "signed-in" or "sign-in-failed", and from then on "document-complete <wall-clock-us>" for every
// document the page completes; SIGUSR2 hides the window to the tray, or shows it, as its menu item does. The
// program ends after <seconds> through its terminate request, as an installer would end it.

#include "account/dlgbg.h"
#include "account/logindlg.h"
#include "app/orvosyncapp.h"
#include "firstexpose.h"
#include "mainwindow/orvosyncdlg.h"
#include "orvokit/platform/singleinstance.h"
#include "orvokit/requestprocess.h"
#include "orvokit/widgets/koreanfonts.h"
#include "pagehost/explorer.h"
#include "pagehost/webengineprocess.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QLineEdit>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <QTimer>

#include <csignal>
#include <cstdio>

#include <unistd.h>

namespace {

int g_signalPipe[2] = {-1, -1};

void OnSignal(int number)
{
    const char byte = static_cast<char>(number);
    [[maybe_unused]] const ssize_t written = ::write(g_signalPipe[1], &byte, 1);
}

void SignIn(COrvoSyncDlg *window)
{
    CLoginDlg *login = window && window->BackgroundPane() ? window->BackgroundPane()->LoginPane() : nullptr;
    if (!login) {
        std::printf("sign-in-failed\n");
        std::fflush(stdout);
        return;
    }
    // The user's window is the active one, as after a start from the desktop (no window manager runs here).
    window->activateWindow();
    login->findChild<QComboBox *>(QStringLiteral("IdBox"))->setEditText(QStringLiteral("demo"));
    login->findChild<QLineEdit *>(QStringLiteral("PasswordBox"))->setText(QStringLiteral("orvo1234"));
    login->findChild<QAbstractButton *>(QStringLiteral("SignIn"))->click();
    std::printf("%s\n", window->IsLoggedIn() ? "signed-in" : "sign-in-failed");
    std::fflush(stdout);
}

} // namespace

int main(int argc, char *argv[])
{
    const int seconds = argc > 1 ? QByteArray(argv[1]).toInt() : 3;
    PrepareWebEngineProcess();
    // BENCH_UPDATE_CHECK=1: the start-up as the program makes it, with the update check's request before the
    // window (answered by this run's service).
    const bool updateCheck = qEnvironmentVariableIntValue("BENCH_UPDATE_CHECK") == 1;
    COrvoSyncApp::Options options;
    options.updateCheck = updateCheck;
    // The program folder with an updater.xml that names this run's service, and the request program.
    options.programDir = qEnvironmentVariable("BENCH_PROGRAM_DIR");
    std::shared_ptr<RequestProcess> requests = COrvoSyncApp::PrepareStart(options);
    QApplication app(argc, argv);
    FirstExpose watcher;
    app.installEventFilter(&watcher);

    QApplication::setQuitOnLastWindowClosed(false);
    KoreanFonts::Install();
    KoreanFonts::UseAsApplicationFont();
    QTemporaryDir dir;
    options.settingsKey.iniFile = dir.filePath(QStringLiteral("settings.ini"));
    options.instanceName = QStringLiteral("bench");
    options.instanceDir = dir.filePath(QStringLiteral("run"));
    options.connectionAttempts = 0;
    COrvoSyncApp orvoSync(options, std::move(requests));

    if (::pipe(g_signalPipe) != 0)
        return 1;
    QSocketNotifier commands(g_signalPipe[0], QSocketNotifier::Read);
    QObject::connect(&commands, &QSocketNotifier::activated, [&orvoSync] {
        char byte = 0;
        if (::read(g_signalPipe[0], &byte, 1) != 1)
            return;
        COrvoSyncDlg *window = orvoSync.MainWindow();
        static bool reporting = false;
        if (byte == SIGUSR1 && window && window->Page() && !reporting) {
            reporting = true;
            // Every document the page completes, with the wall clock in microseconds (the script's own).
            QObject::connect(window->Page(), &CExplorer::DocumentComplete, window->Page(), [] {
                std::printf("document-complete %lld\n", QDateTime::currentMSecsSinceEpoch() * 1000);
                std::fflush(stdout);
            });
        }
        if (byte == SIGUSR1)
            SignIn(window);
        else if (byte == SIGUSR2 && window)
            window->OnCommand(COrvoSyncDlg::ID_HIDESHOW);
    });
    std::signal(SIGUSR1, OnSignal);
    std::signal(SIGUSR2, OnSignal);

    QTimer::singleShot(seconds * 1000, [&options] {
        SingleInstance(options.instanceName, options.instanceDir).Send(SingleInstance::kTerminateRequest);
    });
    orvoSync.InitInstance();
    return orvoSync.ExitInstance() == 1 ? 0 : 1;
}
