#include "pagehost/explorerengine.h"

#include "pagehost/cookiemirror.h"
#include "pagehost/explorerpage.h"
#include "pagehost/explorerview.h"

#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QWebEngineLoadingInfo>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWidget>

#include <memory>

namespace {

// window.external of every page: a property whose name begins with "cfv" reads "Dmktni" (the service's
// pages test for the program by it); any other name is unknown. Full-width letters count as their ASCII
// forms, the comparison is case-sensitive, and a name shorter than three characters never matches.
const char kExternalObjectScript[] = R"js((function () {
    function isProgramName(name) {
        if (typeof name !== 'string' || name.length < 3)
            return false;
        var head = '';
        for (var i = 0; i < 3; ++i) {
            var c = name.charCodeAt(i);
            if (c >= 0xFF01 && c <= 0xFF5E)
                c -= 0xFEE0;
            head += String.fromCharCode(c);
        }
        return head === 'cfv';
    }
    var external = new Proxy({}, {
        get: function (target, name) { return isProgramName(name) ? 'Dmktni' : undefined; },
        has: function (target, name) { return isProgramName(name); },
        set: function () { return true; },
        deleteProperty: function () { return true; },
        ownKeys: function () { return []; }
    });
    try {
        Object.defineProperty(window, 'external', {
            get: function () { return external; },
            set: function () {},
            configurable: false
        });
    } catch (e) {
    }
})();)js";

} // namespace

namespace QtWebEngineCore {
// The engine's own set-up, exported but in no public header: it makes the OpenGL context the engine's
// pages share. A program that links the engine runs it while its QApplication is made; loaded later, as
// this module is, the engine leaves it undone, and its first page then crashes on the missing context.
Q_DECL_IMPORT void initialize();
} // namespace QtWebEngineCore

ExplorerEngine::ExplorerEngine(PageEngineHost host, QWidget *container)
    : m_host(std::move(host))
    , m_container(container)
{
}

ExplorerEngine::~ExplorerEngine()
{
    CloseSecondaryViews();
    // The view and the page before the profile they use.
    m_hasDocument = false;
    delete m_view;
    m_view = nullptr;
    delete m_page;
    m_page = nullptr;
    m_mirror.reset();
    delete m_profile;
    m_profile = nullptr;
}

QWebEngineProfile *ExplorerEngine::Profile()
{
    CreateProfile();
    return m_profile;
}

QWebEnginePage *ExplorerEngine::Page() const
{
    return m_page;
}

QWidget *ExplorerEngine::View() const
{
    return m_view;
}

void ExplorerEngine::CreateProfile()
{
    if (m_profile)
        return;
    // Off the record: the program's cookie store is the one that is kept; the engine holds a copy.
    m_profile = new QWebEngineProfile(this);
    m_profile->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
    m_profile->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);

    QWebEngineScript external;
    external.setName(QStringLiteral("orvo-external"));
    external.setInjectionPoint(QWebEngineScript::DocumentCreation);
    external.setWorldId(QWebEngineScript::MainWorld);
    external.setRunsOnSubFrames(true);
    external.setSourceCode(QString::fromLatin1(kExternalObjectScript));
    m_profile->scripts()->insert(external);

    m_mirror = std::make_unique<CookieMirror>(
        CookieMirror::Program{m_host.cookies, m_host.insertCookieQuietly, m_host.removeCookieQuietly},
        m_profile->cookieStore());
}

void ExplorerEngine::CreatePage()
{
    if (m_view)
        return;
    CreateProfile();
    m_page = new ExplorerPage(m_profile, this);
    m_page->SetNavigationHandler([this](const QUrl &url, bool mainFrame) {
        return m_host.beforeNavigate && m_host.beforeNavigate(url.toString(), mainFrame);
    });
    connect(m_page, &QWebEnginePage::loadingChanged, this, [this](const QWebEngineLoadingInfo &info) {
        // A navigation the handler cancelled ends as a stopped load: nothing new was shown. Any other load
        // that ends, stopped or failed (with its error page), completes the document, so the window's
        // navigation-busy flag never stays up.
        if (info.status() == QWebEngineLoadingInfo::LoadStartedStatus ||
            (info.status() == QWebEngineLoadingInfo::LoadStoppedStatus && m_page->WasCancelled(info.url())))
            return;
        m_hasDocument = true;
        if (m_host.documentComplete)
            m_host.documentComplete(info.url().toString());
    });
    connect(m_page, &ExplorerPage::sameDocumentNavigated, this, [this](const QUrl &url) {
        if (m_host.documentComplete)
            m_host.documentComplete(url.toString());
    });
    connect(m_page, &ExplorerPage::newWindowAddress, this, [this](const QUrl &url) {
        if (m_host.newWindowRequested)
            m_host.newWindowRequested(url.toString());
    });

    m_view = new ExplorerView(m_container);
    m_view->setObjectName(QStringLiteral("explorerView"));
    m_view->setPage(m_page);
}

QWidget *ExplorerEngine::OpenSecondaryView(QWidget *parent, const QString &address)
{
    CreateProfile();
    auto *view = new ExplorerView(parent);
    view->setObjectName(QStringLiteral("secondaryView"));
    auto *page = new ExplorerPage(m_profile, view);
    const QUrl asked(address);
    auto first = std::make_shared<bool>(true);
    page->SetNavigationHandler([this, asked, first](const QUrl &url, bool mainFrame) {
        // The load asked for is the view's own; what the user does in it goes where the page's links go.
        if (*first && mainFrame && url == asked) {
            *first = false;
            return false;
        }
        return m_host.beforeNavigate && m_host.beforeNavigate(url.toString(), mainFrame);
    });
    view->setPage(page);
    m_secondary.removeAll(QPointer<ExplorerView>());
    m_secondary.append(view);
    page->load(asked);
    return view;
}

int ExplorerEngine::SecondaryViewCount() const
{
    int open = 0;
    for (const QPointer<ExplorerView> &view : m_secondary)
        open += view ? 1 : 0;
    return open;
}

void ExplorerEngine::CloseSecondaryViews()
{
    const QList<QPointer<ExplorerView>> views = m_secondary;
    m_secondary.clear();
    for (const QPointer<ExplorerView> &view : views)
        delete view.data();
}

void ExplorerEngine::Navigate(const QString &address)
{
    CreatePage();
    m_page->load(QUrl(address));
}

bool ExplorerEngine::RunScript(const QString &script)
{
    if (!m_page || !m_hasDocument)
        return false;
    m_page->runJavaScript(script);
    return true;
}

void ExplorerEngine::ProgramCookieAdded(const HttpCookie &cookie)
{
    // Before the profile exists there is nothing to follow: the mirror copies the whole store when made.
    if (m_mirror)
        m_mirror->ToEngine(cookie);
}

void ExplorerEngine::ProgramCookieRemoved(const HttpCookie &cookie)
{
    if (m_mirror)
        m_mirror->RemoveFromEngine(cookie);
}

extern "C" Q_DECL_EXPORT PageEngine *OrvoCreatePageEngine(int version, const PageEngineHost *host,
                                                          QWidget *container)
{
    if (version != kPageEngineVersion || !host)
        return nullptr;
    // The page is small and drawn by Qt Quick's software scene graph, for which the engine turns its GPU
    // work off: about 30 MB less than through Mesa's GL. Set here, before the engine's first Qt Quick
    // window, not in the environment, which programs the user opens from this one would inherit; a
    // user's own QT_QUICK_BACKEND wins.
    if (qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND"))
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    QtWebEngineCore::initialize(); // once per process; later calls return at once
    return new ExplorerEngine(*host, container);
}
