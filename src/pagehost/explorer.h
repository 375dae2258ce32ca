#pragma once

#include <QRect>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

class CookieStore;
class CookieMirror;
class ExplorerPage;
class ExplorerView;
class QWebEnginePage;
class QWebEngineProfile;

// The calendar page of the main window (control 1068). The web engine is made on the first Navigate, so
// no engine process runs while the user is signed out, and Release drops it again. The page has no
// context menu, never opens dropped files, sees the program's cookie store as its own, and finds the
// program's external object as `window.external`.
class CExplorer : public QWidget
{
    Q_OBJECT
public:
    enum : int { ControlId = 1068 };

    // Answers true to cancel the navigation to `address`; `mainFrame` is false inside a frame of the page.
    using BeforeNavigateHandler = std::function<bool(const QString &address, bool mainFrame)>;

    explicit CExplorer(CookieStore &cookies, QWidget *parent = nullptr);
    ~CExplorer() override;

    // BeforeNavigate2: asked for every navigation of the page before it happens.
    void SetBeforeNavigate(BeforeNavigateHandler handler);

    void Navigate(const QString &address);
    // Runs `script` in the page; false (and nothing run) while no document has been loaded.
    bool RunScript(const QString &script);

    // Moves the control to zero size / to `rect` of its parent.
    void HidePage();
    void ShowPage(const QRect &rect);

    bool HasEngine() const { return m_view != nullptr; }
    // Drops the page and the engine; the next Navigate makes them again.
    void Release();

    // The engine's profile (made on first use): other web views of the program share it, and with it the
    // sign-in cookies and the external object.
    QWebEngineProfile *Profile();
    // The page, null before the first Navigate.
    QWebEnginePage *Page() const;

Q_SIGNALS:
    // DocumentComplete: the main frame finished loading `address`.
    void DocumentComplete(const QString &address);
    // A link or script of the page asked for a new window on `address`, and the navigation handler let it
    // through; the window decides where it opens.
    void NewWindowRequested(const QString &address);

private:
    void CreateProfile();
    void CreateEngine();

    CookieStore &m_cookies;
    BeforeNavigateHandler m_beforeNavigate;
    QWebEngineProfile *m_profile = nullptr;
    ExplorerPage *m_page = nullptr;
    ExplorerView *m_view = nullptr;
    std::unique_ptr<CookieMirror> m_mirror;
    bool m_hasDocument = false;
};
