#pragma once

#include "orvokit/httpcookie.h"

#include <QList>
#include <QString>

#include <functional>

class QWebEnginePage;
class QWebEngineProfile;
class QWidget;

// The boundary between the main window and the OrvoPageHost module, which holds everything that needs the
// web engine. The program loads the module at the first sign-in only, so a signed-out program neither maps
// the engine's libraries nor starts its processes. Nothing here names an engine type beyond a pointer the
// program hands on without using.

// What the engine asks of the program: the page's events, and the program's cookie store.
struct PageEngineHost
{
    // BeforeNavigate2: true cancels the navigation to `address`; `mainFrame` is false inside a frame.
    std::function<bool(const QString &address, bool mainFrame)> beforeNavigate;
    // DocumentComplete: a load of the main frame ended on `address`.
    std::function<void(const QString &address)> documentComplete;
    // A link or script asked for a new window on `address` and beforeNavigate let it through.
    std::function<void(const QString &address)> newWindowRequested;
    // The program's cookies, and quiet writes into its store (not reported back to the engine).
    std::function<QList<HttpCookie>()> cookies;
    std::function<void(const HttpCookie &cookie)> insertCookieQuietly;
    std::function<void(const HttpCookie &cookie)> removeCookieQuietly;
};

// The page, its engine and its profile. Made by the module; deleting it ends the page, the engine
// processes and the profile.
class PageEngine
{
public:
    virtual ~PageEngine() = default;

    // Makes the page and its view on first use, then loads `address`.
    virtual void Navigate(const QString &address) = 0;
    // Runs `script` in the page; false (and nothing run) while no document has been loaded.
    virtual bool RunScript(const QString &script) = 0;
    // The view of the page (a child of the container the engine was made for), null before Navigate.
    virtual QWidget *View() const = 0;
    // The engine's profile (made on first use), and the page (null before Navigate).
    virtual QWebEngineProfile *Profile() = 0;
    virtual QWebEnginePage *Page() const = 0;

    // A further web view on the same profile, so it has the sign-in cookies and the external object (the
    // web tool tip): a child of `parent` that loads `address`. Every later navigation in it (a link, a
    // script, a form; not the load asked for here, nor a redirect) goes to the host's beforeNavigate. The
    // view belongs to `parent`; the engine deletes the views still open before it ends, so the profile
    // is never deleted under one.
    virtual QWidget *OpenSecondaryView(QWidget *parent, const QString &address) = 0;
    virtual int SecondaryViewCount() const = 0;
    virtual void CloseSecondaryViews() = 0;

    // A cookie of the program's store was set or removed by the program's own requests.
    virtual void ProgramCookieAdded(const HttpCookie &cookie) = 0;
    virtual void ProgramCookieRemoved(const HttpCookie &cookie) = 0;
};

// The module's one export, with C linkage: a new engine whose view will be a child of `container`, or null
// when `version` is not the module's.
inline constexpr int kPageEngineVersion = 3;
inline constexpr char kCreatePageEngineSymbol[] = "OrvoCreatePageEngine";
using CreatePageEngineFn = PageEngine *(*)(int version, const PageEngineHost *host, QWidget *container);

// The module's file name in the program folder, and the page process's, per platform.
QString PageHostModuleFileName();
QString PageHostProgramFileName();
