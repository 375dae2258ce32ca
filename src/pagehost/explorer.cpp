#include "pagehost/explorer.h"

#include "pagehost/cookiemirror.h"
#include "pagehost/explorerpage.h"
#include "pagehost/explorerview.h"

#include <QVBoxLayout>
#include <QWebEngineLoadingInfo>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>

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

CExplorer::CExplorer(CookieStore &cookies, QWidget *parent)
    : QWidget(parent)
    , m_cookies(cookies)
{
    setObjectName(QStringLiteral("explorer"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
}

CExplorer::~CExplorer()
{
    Release();
}

void CExplorer::SetBeforeNavigate(BeforeNavigateHandler handler)
{
    m_beforeNavigate = std::move(handler);
}

QWebEngineProfile *CExplorer::Profile()
{
    CreateProfile();
    return m_profile;
}

QWebEnginePage *CExplorer::Page() const
{
    return m_page;
}

void CExplorer::CreateProfile()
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

    m_mirror = std::make_unique<CookieMirror>(m_cookies, m_profile->cookieStore());
}

void CExplorer::CreateEngine()
{
    if (m_view)
        return;
    CreateProfile();
    m_page = new ExplorerPage(m_profile, this);
    m_page->SetNavigationHandler([this](const QUrl &url, bool mainFrame) {
        return m_beforeNavigate && m_beforeNavigate(url.toString(), mainFrame);
    });
    connect(m_page, &QWebEnginePage::loadingChanged, this, [this](const QWebEngineLoadingInfo &info) {
        // A navigation the handler cancelled ends as a stopped load: nothing new was shown. Any other load
        // that ends, stopped or failed (with its error page), completes the document, so the window's
        // navigation-busy flag never stays up.
        if (info.status() == QWebEngineLoadingInfo::LoadStartedStatus ||
            (info.status() == QWebEngineLoadingInfo::LoadStoppedStatus && m_page->WasCancelled(info.url())))
            return;
        m_hasDocument = true;
        Q_EMIT DocumentComplete(info.url().toString());
    });
    connect(m_page, &ExplorerPage::sameDocumentNavigated, this,
            [this](const QUrl &url) { Q_EMIT DocumentComplete(url.toString()); });
    connect(m_page, &ExplorerPage::newWindowAddress, this,
            [this](const QUrl &url) { Q_EMIT NewWindowRequested(url.toString()); });

    m_view = new ExplorerView(this);
    m_view->setObjectName(QStringLiteral("explorerView"));
    m_view->setPage(m_page);
    layout()->addWidget(m_view);
}

void CExplorer::Navigate(const QString &address)
{
    CreateEngine();
    m_page->load(QUrl(address));
}

bool CExplorer::RunScript(const QString &script)
{
    if (!m_page || !m_hasDocument)
        return false;
    m_page->runJavaScript(script);
    return true;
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
    m_hasDocument = false;
    if (m_view) {
        delete m_view;
        m_view = nullptr;
    }
    delete m_page;
    m_page = nullptr;
    m_mirror.reset();
    delete m_profile;
    m_profile = nullptr;
}
