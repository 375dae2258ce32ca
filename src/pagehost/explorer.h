#pragma once

#include "pagehost/pageengine.h"

#include <QLibrary>
#include <QRect>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

class CookieStore;

// The calendar page of the main window (control 1068). The web engine lives in a page process of its own
// (orvopagehost, on X11) or in the OrvoPageHost module, both from the program folder and made on the first
// Navigate, so a signed-out program neither maps the engine's libraries nor runs an engine process;
// Release drops the engine again (the page process ends; the module stays loaded). The page
// has no context menu, never opens dropped files, sees the program's cookie store as its own, and finds
// the program's external object as `window.external`.
class CExplorer : public QWidget
{
    Q_OBJECT
public:
    enum : int { ControlId = 1068 };

    // Answers true to cancel the navigation to `address`; `mainFrame` is false inside a frame of the page.
    using BeforeNavigateHandler = std::function<bool(const QString &address, bool mainFrame)>;

    explicit CExplorer(CookieStore &cookies, QWidget *parent = nullptr);
    ~CExplorer() override;

    // The folder the module is loaded from (an absolute path); the executable's folder unless set.
    void SetProgramDir(const QString &dir) { m_programDir = dir; }

    // BeforeNavigate2: asked for every navigation of the page before it happens.
    void SetBeforeNavigate(BeforeNavigateHandler handler);

    // Without the module (missing, or of another version) the page stays empty; the reason is logged once.
    void Navigate(const QString &address);
    // Runs `script` in the page; false (and nothing run) while no document has been loaded.
    bool RunScript(const QString &script);

    // Moves the control to zero size / to `rect` of its parent.
    void HidePage();
    void ShowPage(const QRect &rect);

    bool HasEngine() const;
    // Drops the page and the engine; the next Navigate makes them again. Secondary views still open are
    // closed first: they use the engine's profile.
    void Release();

    // A web view on the page's profile, a child of `parent`, loading `address`; its later navigations go
    // to the navigation handler like the page's. Null without an engine (before the first sign-in).
    QWidget *OpenSecondaryView(QWidget *parent, const QString &address);
    int SecondaryViewCount() const;
    // Hidden means released: once the control has been hidden (with its window, to the tray) for `ms`,
    // the page and its renderer are dropped as by Release, and showing it again loads the last address
    // the page showed, signed in through the program's cookies. Default 60 s; negative: never. Skipped
    // once the profile has been handed out, since the views that share it would lose it.
    void SetReleaseWhenHidden(int ms);
    // The page was dropped while hidden and comes back at the next show.
    bool IsReleasedWhileHidden() const { return !m_addressWhileReleased.isEmpty(); }

    // The engine's profile (made on first use; null without the module, and when the page is in a process
    // of its own): other web views of the program share it, and with it the sign-in cookies and the
    // external object.
    QWebEngineProfile *Profile();
    // The page, null before the first Navigate and when the page is in a process of its own.
    QWebEnginePage *Page() const;

protected:
    void hideEvent(QHideEvent *event) override;
    void showEvent(QShowEvent *event) override;

Q_SIGNALS:
    // DocumentComplete: the main frame finished loading `address`.
    void DocumentComplete(const QString &address);
    // A link or script of the page asked for a new window on `address`, and the navigation handler let it
    // through; the window decides where it opens.
    void NewWindowRequested(const QString &address);

private:
    // The engine, made through the module (loaded on first use); null when it cannot be.
    PageEngine *Engine();

    CookieStore &m_cookies;
    BeforeNavigateHandler m_beforeNavigate;
    QString m_programDir;
    QLibrary m_module;
    bool m_moduleTried = false; // the module, or the page process's program, was looked for
    QString m_program;          // the page process's program, when the page goes into one
    CreatePageEngineFn m_create = nullptr;
    std::unique_ptr<PageEngine> m_engine;

    void ReleaseWhileHidden();
    QTimer m_hiddenTimer;
    QString m_lastAddress;          // the page's address: the last navigation or completed document
    QString m_addressWhileReleased; // not empty while released by ReleaseWhileHidden
    bool m_profileHandedOut = false;
};
