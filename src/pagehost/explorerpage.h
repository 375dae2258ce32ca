#pragma once

#include <QList>
#include <QUrl>
#include <QWebEnginePage>

#include <functional>

// The page of CExplorer. Every navigation the page itself starts, and every one the program asks for, is
// offered to the navigation handler before it happens (BeforeNavigate2); server redirects are not, as
// they are part of the navigation already allowed. A jump inside the document ("#top") is never offered
// by the engine beforehand, so it is offered as soon as the address changes, and undone when the handler
// cancels it.
class ExplorerPage : public QWebEnginePage
{
    Q_OBJECT
public:
    // Answers true to cancel. `mainFrame` is false for a navigation inside a frame of the page.
    using NavigationHandler = std::function<bool(const QUrl &url, bool mainFrame)>;

    ExplorerPage(QWebEngineProfile *profile, QObject *parent = nullptr);

    void SetNavigationHandler(NavigationHandler handler) { m_handler = std::move(handler); }
    // Whether the handler cancelled the main-frame navigation to `url` (its load then ends as stopped).
    bool WasCancelled(const QUrl &url) const { return m_cancelled.contains(url); }

Q_SIGNALS:
    // A link or script asked for a new window on `url` and the handler let it through.
    void newWindowAddress(const QUrl &url);
    // A jump inside the document was let through; it loads nothing, so it is complete at once.
    void sameDocumentNavigated(const QUrl &url);

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override;
    QWebEnginePage *createWindow(WebWindowType type) override;

private:
    void OnUrlChanged(const QUrl &url);

    NavigationHandler m_handler;
    QUrl m_shown;            // the address the page showed last
    QUrl m_accepted;         // the main-frame navigation last let through, until its address shows
    QUrl m_reverting;        // the address a cancelled jump is being taken back to
    QList<QUrl> m_cancelled; // the last few main-frame navigations the handler cancelled
};
