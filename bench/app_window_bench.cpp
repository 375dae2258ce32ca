// Start-up and idle measurements of the program, driven by bench/app_bench.sh:
//   app_window_bench bare                 a bare Qt window, the yardstick for the start-up time
//   app_window_bench signedout <seconds>  Orvoplan's start-up, signed out
//   app_window_bench signedin <seconds>   Orvoplan signed in as the demo account, then idle
// Each prints "first-window-ms <n>" (from BENCH_T0, the launcher's clock in ms since the epoch, to the first
// exposed window) and, for the signed-in run, "signed-in" once the page has loaded. The program ends after
// <seconds> through its terminate request, as an installer would end it.

#include "account/dlgbg.h"
#include "account/logindlg.h"
#include "app/orvosyncapp.h"
#include "mainwindow/orvosyncdlg.h"
#include "orvokit/platform/singleinstance.h"
#include "orvokit/widgets/koreanfonts.h"
#include "pagehost/webengineprocess.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <cstdio>

namespace {

class FirstExpose : public QObject
{
public:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!m_done && event->type() == QEvent::Expose && qobject_cast<QWindow *>(watched) &&
            static_cast<QWindow *>(watched)->isExposed()) {
            m_done = true;
            const qint64 t0 = qEnvironmentVariable("BENCH_T0").toLongLong();
            std::printf("first-window-ms %lld\n",
                        static_cast<long long>(QDateTime::currentMSecsSinceEpoch() - t0));
            std::fflush(stdout);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool m_done = false;
};

} // namespace

int main(int argc, char *argv[])
{
    const QByteArray mode = argc > 1 ? QByteArray(argv[1]) : QByteArray("bare");
    const int seconds = argc > 2 ? QByteArray(argv[2]).toInt() : 3;
    if (mode != "bare")
        PrepareWebEngineProcess();
    QApplication app(argc, argv);
    FirstExpose watcher;
    app.installEventFilter(&watcher);

    if (mode == "bare") {
        QWidget window;
        window.resize(425, 287);
        window.show();
        QTimer::singleShot(seconds * 1000, &app, &QApplication::quit);
        return app.exec();
    }

    QApplication::setQuitOnLastWindowClosed(false);
    KoreanFonts::Install();
    QTemporaryDir dir;
    COrvoSyncApp::Options options;
    options.settingsKey.iniFile = dir.filePath(QStringLiteral("settings.ini"));
    options.instanceName = QStringLiteral("bench");
    options.instanceDir = dir.filePath(QStringLiteral("run"));
    options.connectionAttempts = 0;
    options.updateCheck = false;
    // The program folder with an updater.xml that names this run's service.
    options.programDir = qEnvironmentVariable("BENCH_PROGRAM_DIR");
    COrvoSyncApp orvoSync(options);

    if (mode == "signedin") {
        // Sign in through the login pane once it exists, as a user would.
        auto *poll = new QTimer(&app);
        QObject::connect(poll, &QTimer::timeout, [&orvoSync, poll] {
            COrvoSyncDlg *window = orvoSync.MainWindow();
            CLoginDlg *login =
                window && window->BackgroundPane() ? window->BackgroundPane()->LoginPane() : nullptr;
            if (!login)
                return;
            poll->stop();
            login->findChild<QComboBox *>(QStringLiteral("IdBox"))->setEditText(QStringLiteral("demo"));
            login->findChild<QLineEdit *>(QStringLiteral("PasswordBox"))->setText(QStringLiteral("orvo1234"));
            login->findChild<QAbstractButton *>(QStringLiteral("SignIn"))->click();
            std::printf("%s\n", window->IsLoggedIn() ? "signed-in" : "sign-in-failed");
            std::fflush(stdout);
        });
        poll->start(50);
    }
    QTimer::singleShot(seconds * 1000, [&options] {
        SingleInstance(options.instanceName, options.instanceDir).Send(SingleInstance::kTerminateRequest);
    });
    orvoSync.InitInstance();
    return orvoSync.ExitInstance() == 1 ? 0 : 1;
}
