#include "app/orvosyncapp.h"

#include "account/savedaccounts.h"
#include "app/appwindowopener.h"
#include "app/windowcontext.h"
#include "mainwindow/messagedialog.h"
#include "mainwindow/orvosyncdlg.h"
#include "mainwindow/usagestats.h"
#include "orvokit/httpcontext.h"
#include "orvokit/keychainstore.h"
#include "orvokit/platform/autostart.h"
#include "orvokit/platform/childprocess.h"
#include "orvokit/platform/connectionstate.h"
#include "orvokit/platform/curllibrary.h"
#include "orvokit/platform/desktopnotification.h"
#include "orvokit/platform/endrequest.h"
#include "orvokit/platform/fullscreenwindow.h"
#include "orvokit/platform/idletime.h"
#include "orvokit/platform/powernotify.h"
#include "orvokit/platform/screensaver.h"
#include "orvokit/platform/singleinstance.h"
#include "orvokit/qttimerdriver.h"
#include "orvokit/requestprocess.h"
#include "orvokit/soundplayer.h"
#include "orvokit/webbrowser.h"
#include "service/hostroles.h"
#include "service/serviceconnection.h"
#include "service/servicesession.h"
#include "service/settingsstore.h"
#include "update/updatecheck.h"

#include <QCoreApplication>
#include <QCursor>
#include <QDateTime>
#include <QGuiApplication>
#include <QStandardPaths>
#include <QThread>

std::shared_ptr<RequestProcess> COrvoSyncApp::PrepareStart(const Options &options)
{
    std::shared_ptr<RequestProcess> requests =
        RequestProcess::Find(options.programDir.isEmpty() ? DefaultProgramDir() : options.programDir);
    if (options.updateCheck) {
        if (requests)
            requests->StartAhead();
        else
            CurlLibrary::LoadAhead();
    }
    return requests;
}

COrvoSyncApp::COrvoSyncApp(Options options, std::shared_ptr<RequestProcess> requests)
    : m_options(std::move(options))
    , m_requests(std::move(requests))
{
    if (m_options.programDir.isEmpty())
        m_options.programDir = DefaultProgramDir();
}

COrvoSyncApp::~COrvoSyncApp() = default;

QString COrvoSyncApp::DefaultProgramDir()
{
    // Asked of the system, so it is known before the application object too.
    return RunningProgramFolder();
}

bool COrvoSyncApp::InitInstance()
{
    m_instance = std::make_unique<SingleInstance>(m_options.instanceName, m_options.instanceDir);
    if (!m_instance->Claim())
        return false; // the running copy has been asked to come forward

    HostRoles hosts;
    const QString configDir = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    const QString hostsFile = HostRoles::Locate(configDir, m_options.programDir);
    if (!hostsFile.isEmpty())
        hosts.Load(hostsFile);
    HttpContext http(hosts.Options());
    http.SetRequests(m_requests);

    // No connection after the attempts: go on; the requests report their own failures.
    std::unique_ptr<ConnectionState> network = CreateConnectionState();
    ServiceConnection connection(*network, hosts);
    for (int attempt = 0; attempt < m_options.connectionAttempts && !connection.IsConnected(); ++attempt)
        QThread::msleep(1000);

    auto messenger = [](const QString &caption, const QString &text, int mode) {
        return MessageDialog::Show(nullptr, caption, text, mode);
    };
    CUpdateCheck update(http, CUpdateCheck::DefaultDocumentsFile(), m_options.programDir, messenger,
                        hosts.Root(HostRole::CalendarHost));
    if (m_options.updateCheck) {
        const int result = update.CheckForUpdate();
        m_updaterParameter = update.Parameter();
        if (result < 0)
            return false;
        if (result == CUpdateCheck::kUpdateAgreed) {
            update.LaunchUpdater();
            return false;
        }
    }
    // A request process started for the check that made no request is not kept waiting.
    if (m_requests)
        m_requests->DropAhead();

    std::unique_ptr<AutoStartEntry> autoStart = CreateAutoStartEntry();
    SettingsStore settings(m_options.settingsKey, *autoStart);
    CWebBrowser browser;
    ServiceSession session(http, hosts, browser);
    // The saved password goes to the desktop's secret store where one answers, as the program keeps it.
    KeychainStore secrets(KeychainStore::kServiceName, m_options.programDir);
    SavedAccounts accounts(
        settings, [] { return QDateTime::currentSecsSinceEpoch(); },
        SavedAccounts::UsesSecretStore(settings) ? &secrets : nullptr);
    QtTimerDriver timers;
    QtTimerDriver netTimers;
    WebUsageLogger usage(http, hosts.Url(HostRole::WidgetHost, QString::fromLatin1(WebUsageLogger::kPath)));
    std::unique_ptr<FullScreenProbe> fullScreen = CreateFullScreenProbe();
    std::unique_ptr<ScreenSaverProbe> screenSaver = CreateScreenSaverProbe();
    std::unique_ptr<CPowerNotify> power = CreatePowerNotify();
    const QString programDir = m_options.programDir;

    // The opener of every other window, made once what those windows need exists. The update check above
    // ran before any of it, with the plain message dialog.
    std::unique_ptr<SoundPlayer> sound = CreateSystemSoundPlayer();
    // A Wayland window cannot place itself at the corner of the work area.
    std::unique_ptr<DesktopNotifier> desktopAlerts;
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        desktopAlerts = CreateDesktopNotifier();
    WindowContext windows{session, settings, hosts, http, programDir};
    windows.makeTimers = [] { return std::unique_ptr<TimerDriver>(std::make_unique<QtTimerDriver>()); };
    windows.cursorPos = [] { return QCursor::pos(); };
    windows.sound = sound.get();
    windows.desktopAlerts = desktopAlerts.get();
    windows.pendingAlarmsFile = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
                                QStringLiteral("/pending-alarms.json");
    AppWindowOpener appOpener(windows);

    MainWindowDeps deps{settings,  session, http,       accounts,    timers,       netTimers,
                        appOpener, usage,   connection, *fullScreen, *screenSaver, *power,
                        {},        {},      {},         {},          {},           {},
                        nullptr,   true,    programDir, {}};
    deps.now = [] { return QDateTime::currentDateTime(); };
    deps.loadIdleTime = [programDir] { return LoadIdleTimeSource(programDir); };
    deps.sleep = [](int ms) { QThread::msleep(ms); };
    deps.checkForUpdate = [&update] { return update.CheckForUpdate(); };
    deps.launchUpdater = [&update] { return update.LaunchUpdater(); };
    SingleInstance *instance = m_instance.get();
    deps.publish = [instance] { instance->Publish(); };
    // The local service writes a new hosts file at the same place when it starts on other ports (and may
    // write the first one after the program started on the defaults).
    deps.reloadHosts = [&hosts, &http, &usage, configDir, programDir] {
        if (!hosts.Reload(HostRoles::Locate(configDir, programDir)))
            return;
        http.SetOptions(hosts.Options());
        usage.SetUrl(hosts.Url(HostRole::WidgetHost, QString::fromLatin1(WebUsageLogger::kPath)));
    };

    COrvoSyncDlg window(deps);
    m_mainWindow = &window;
    windows.openLink = [&window](const QString &address) { window.OpenInBrowser(address); };
    windows.navigateLoggedIn = [&window](const QString &address) { window.NavigateLoggedIn(address); };
    windows.openExternal = [&browser](const QString &address) { browser.LaunchBrowser(address); };
    windows.transparency = [&window] { return window.Transparency(); };
    windows.animateTray = [&window](bool running) {
        if (running) {
            window.StartTrayAnimation();
        } else {
            window.StopTrayAnimation();
            window.SetTrayIcon(window.IsLoggedIn() ? COrvoSyncDlg::kIconSignedIn
                                                   : COrvoSyncDlg::kIconSignedOut);
        }
    };
    windows.runScript = [&window](const QString &script) { window.RunScript(script); };
    QObject::connect(instance, &SingleInstance::raiseRequested, &window, &COrvoSyncDlg::BringForward);
    QObject::connect(instance, &SingleInstance::terminateRequested, &window, &COrvoSyncDlg::OnTerminate);
    // SIGTERM, SIGINT and the end of the desktop session end the program as its exit command does, so the
    // position is kept, OUT is sent and the sign-in pages go with the browser object below.
    std::unique_ptr<EndRequest> endRequest = CreateEndRequest();
    if (endRequest)
        QObject::connect(endRequest.get(), &EndRequest::endRequested, &window, &COrvoSyncDlg::EndSession);
    if (auto *gui = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        QObject::connect(gui, &QGuiApplication::commitDataRequest, &window, &COrvoSyncDlg::EndSession);
        QObject::connect(gui, &QCoreApplication::aboutToQuit, &window, &COrvoSyncDlg::EndSession);
    }
    window.RunModal();
    m_mainWindow = nullptr;
    return false;
}

int COrvoSyncApp::ExitInstance()
{
    CurlLibrary::FinishLoadAhead();
    m_instance.reset();
    return 1;
}
