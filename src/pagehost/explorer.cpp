#include "pagehost/explorer.h"

#include "orvokit/cookiestore.h"

#include <QCoreApplication>
#include <QDir>
#include <QVBoxLayout>

CExplorer::CExplorer(CookieStore &cookies, QWidget *parent)
    : QWidget(parent)
    , m_cookies(cookies)
{
    setObjectName(QStringLiteral("explorer"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // What the program's own requests set or expire reaches the page while it exists.
    connect(&m_cookies, &CookieStore::cookieAdded, this, [this](const QNetworkCookie &cookie) {
        if (m_engine)
            m_engine->ProgramCookieAdded(cookie);
    });
    connect(&m_cookies, &CookieStore::cookieRemoved, this, [this](const QNetworkCookie &cookie) {
        if (m_engine)
            m_engine->ProgramCookieRemoved(cookie);
    });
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
    if (!m_moduleTried) {
        m_moduleTried = true;
        // Only the module of the program folder is taken, by its absolute path, never one found on the
        // library path.
        const QString dir = m_programDir.isEmpty() ? QCoreApplication::applicationDirPath() : m_programDir;
        m_module.setFileName(QDir(QDir(dir).absolutePath()).filePath(PageHostModuleFileName()));
        if (m_module.load())
            m_create = reinterpret_cast<CreatePageEngineFn>(m_module.resolve(kCreatePageEngineSymbol));
        if (!m_create)
            qWarning("The calendar page cannot be shown: %s", qUtf8Printable(m_module.errorString()));
    }
    if (!m_create)
        return nullptr;

    PageEngineHost host;
    host.beforeNavigate = [this](const QString &address, bool mainFrame) {
        return m_beforeNavigate && m_beforeNavigate(address, mainFrame);
    };
    host.documentComplete = [this](const QString &address) { Q_EMIT DocumentComplete(address); };
    host.newWindowRequested = [this](const QString &address) { Q_EMIT NewWindowRequested(address); };
    host.cookies = [this] { return m_cookies.AllCookies(); };
    host.insertCookieQuietly = [this](const QNetworkCookie &cookie) { m_cookies.Insert(cookie, true); };
    host.removeCookieQuietly = [this](const QNetworkCookie &cookie) { m_cookies.Remove(cookie, true); };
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
    return engine ? engine->Profile() : nullptr;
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
    PageEngine *engine = Engine();
    if (!engine)
        return;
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
