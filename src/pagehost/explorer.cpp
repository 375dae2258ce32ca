#include "pagehost/explorer.h"

#include "orvokit/cookiestore.h"
#include "pagehost/remotepageengine.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QVBoxLayout>

namespace {

constexpr int kReleaseWhenHiddenMs = 60 * 1000;

QtMessageHandler g_previousHandler = nullptr;

// Loaded after the application object, the engine warns that it "seems to be initialized from a plugin"
// and, in its set-up, that the shared-context attribute came too late: both are intended here (see
// docs/pagehost.md), so while the module loads and makes its first engine they are dropped; every other
// message goes on to the handler there was.
void DropLateSetUpWarnings(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtWarningMsg &&
        (message.startsWith(QLatin1String("Qt WebEngine seems to be initialized from a plugin")) ||
         message.startsWith(QLatin1String("Attribute Qt::AA_ShareOpenGLContexts must be set"))))
        return;
    if (g_previousHandler)
        g_previousHandler(type, context, message);
}

class QuietEngineSetUp
{
public:
    QuietEngineSetUp() { g_previousHandler = qInstallMessageHandler(DropLateSetUpWarnings); }
    ~QuietEngineSetUp() { qInstallMessageHandler(g_previousHandler); }
    QuietEngineSetUp(const QuietEngineSetUp &) = delete;
    QuietEngineSetUp &operator=(const QuietEngineSetUp &) = delete;
};

// Where the page goes: on X11 into a process of its own, whose window is embedded in the window here (the
// engine's whole memory goes when the page is released); elsewhere (offscreen, Wayland, where a window of
// another process cannot be embedded) into this process, through the module. ORVO_PAGE_PROCESS=0 or 1
// decides instead (tests).
bool PageInOwnProcess()
{
    const QByteArray chosen = qgetenv("ORVO_PAGE_PROCESS");
    if (!chosen.isEmpty())
        return chosen != "0";
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

} // namespace

CExplorer::CExplorer(CookieStore &cookies, QWidget *parent)
    : QWidget(parent)
    , m_cookies(cookies)
{
    setObjectName(QStringLiteral("explorer"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // What the program's own requests set or expire reaches the page while it exists.
    connect(&m_cookies, &CookieStore::cookieAdded, this, [this](const HttpCookie &cookie) {
        if (m_engine)
            m_engine->ProgramCookieAdded(cookie);
    });
    connect(&m_cookies, &CookieStore::cookieRemoved, this, [this](const HttpCookie &cookie) {
        if (m_engine)
            m_engine->ProgramCookieRemoved(cookie);
    });
    m_hiddenTimer.setSingleShot(true);
    m_hiddenTimer.setInterval(kReleaseWhenHiddenMs);
    connect(&m_hiddenTimer, &QTimer::timeout, this, &CExplorer::ReleaseWhileHidden);
}

CExplorer::~CExplorer()
{
    Release();
    // The module is never unloaded: the engine keeps process-wide state until the process ends.
}

void CExplorer::SetBeforeNavigate(BeforeNavigateHandler handler)
{
    m_beforeNavigate = std::move(handler);
}

PageEngine *CExplorer::Engine()
{
    if (m_engine)
        return m_engine.get();
    const bool ownProcess = PageInOwnProcess();
    const QuietEngineSetUp quiet;
    if (!m_moduleTried) {
        m_moduleTried = true;
        // Only the page process's program or the module of the program folder is taken, by its absolute
        // path, never one found on the path or the library path.
        const QDir dir(QDir(m_programDir.isEmpty() ? QCoreApplication::applicationDirPath() : m_programDir)
                           .absolutePath());
        if (ownProcess) {
            const QString program = dir.filePath(PageHostProgramFileName());
            if (QFileInfo(program).isExecutable())
                m_program = program;
            else
                qWarning("The calendar page cannot be shown: %s is missing", qUtf8Printable(program));
        } else {
            m_module.setFileName(dir.filePath(PageHostModuleFileName()));
            if (m_module.load())
                m_create = reinterpret_cast<CreatePageEngineFn>(m_module.resolve(kCreatePageEngineSymbol));
            if (!m_create)
                qWarning("The calendar page cannot be shown: %s", qUtf8Printable(m_module.errorString()));
        }
    }
    if (ownProcess ? m_program.isEmpty() : !m_create)
        return nullptr;

    PageEngineHost host;
    host.beforeNavigate = [this](const QString &address, bool mainFrame) {
        return m_beforeNavigate && m_beforeNavigate(address, mainFrame);
    };
    host.documentComplete = [this](const QString &address) {
        if (address != QLatin1String("about:blank")) // a new page's empty first document
            m_lastAddress = address;
        Q_EMIT DocumentComplete(address);
    };
    host.newWindowRequested = [this](const QString &address) { Q_EMIT NewWindowRequested(address); };
    host.cookies = [this] { return m_cookies.AllCookies(); };
    host.insertCookieQuietly = [this](const HttpCookie &cookie) { m_cookies.Insert(cookie, true); };
    host.removeCookieQuietly = [this](const HttpCookie &cookie) { m_cookies.Remove(cookie, true); };
    if (ownProcess) {
        m_engine = std::make_unique<RemotePageEngine>(host, this, m_program);
        return m_engine.get();
    }
    m_engine.reset(m_create(kPageEngineVersion, &host, this));
    if (!m_engine) {
        qWarning("The calendar page cannot be shown: %s is of another version",
                 qUtf8Printable(m_module.fileName()));
        m_create = nullptr;
    }
    return m_engine.get();
}

QWebEngineProfile *CExplorer::Profile()
{
    PageEngine *engine = Engine();
    QWebEngineProfile *profile = engine ? engine->Profile() : nullptr;
    m_profileHandedOut = m_profileHandedOut || profile;
    return profile;
}

QWebEnginePage *CExplorer::Page() const
{
    return m_engine ? m_engine->Page() : nullptr;
}

bool CExplorer::HasEngine() const
{
    return m_engine && m_engine->View();
}

void CExplorer::Navigate(const QString &address)
{
    m_addressWhileReleased.clear();
    PageEngine *engine = Engine();
    if (!engine)
        return;
    m_lastAddress = address;
    engine->Navigate(address);
    QWidget *view = engine->View();
    if (view && layout()->indexOf(view) < 0)
        layout()->addWidget(view);
}

bool CExplorer::RunScript(const QString &script)
{
    return m_engine && m_engine->RunScript(script);
}

void CExplorer::HidePage()
{
    setGeometry(x(), y(), 0, 0);
}

void CExplorer::ShowPage(const QRect &rect)
{
    setGeometry(rect);
    show();
}

void CExplorer::Release()
{
    m_hiddenTimer.stop();
    m_addressWhileReleased.clear();
    if (m_engine)
        m_engine->CloseSecondaryViews();
    m_engine.reset();
}

QWidget *CExplorer::OpenSecondaryView(QWidget *parent, const QString &address)
{
    // Only on an engine that is up: a web tool tip is asked for by the signed-in page.
    return m_engine ? m_engine->OpenSecondaryView(parent, address) : nullptr;
}

int CExplorer::SecondaryViewCount() const
{
    return m_engine ? m_engine->SecondaryViewCount() : 0;
}

void CExplorer::SetReleaseWhenHidden(int ms)
{
    m_hiddenTimer.stop();
    m_hiddenTimer.setInterval(ms < 0 ? -1 : ms);
}

void CExplorer::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // Also when an ancestor hides: the window going to the tray is what counts.
    if (HasEngine() && m_hiddenTimer.interval() >= 0 && !m_profileHandedOut)
        m_hiddenTimer.start();
}

void CExplorer::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_hiddenTimer.stop();
    if (!m_addressWhileReleased.isEmpty())
        Navigate(QString(m_addressWhileReleased)); // a copy: Navigate clears the member
}

void CExplorer::ReleaseWhileHidden()
{
    // A web tool tip still open keeps the engine: it shares the page's profile.
    if (isVisible() || !HasEngine() || m_lastAddress.isEmpty() || m_profileHandedOut ||
        SecondaryViewCount() > 0)
        return;
    // The page, its view and profile go, and the renderer process ends; in a page process of its own the
    // whole engine goes with that process. In this process its process-wide part stays (it cannot be
    // started twice in one process).
    const QString address = m_lastAddress;
    m_engine.reset();
    m_addressWhileReleased = address;
}
