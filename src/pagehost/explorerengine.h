#pragma once

#include "pagehost/pageengine.h"

#include <QList>
#include <QObject>
#include <QPointer>

#include <memory>

class CookieMirror;
class ExplorerPage;
class ExplorerView;

// The engine side of CExplorer, in the OrvoPageHost module: an off-the-record profile that finds the
// program's external object as `window.external` and mirrors the program's cookie store, the page that
// offers every navigation to the host, and the view (no context menu, no drops).
class ExplorerEngine final : public QObject, public PageEngine
{
    Q_OBJECT
public:
    ExplorerEngine(PageEngineHost host, QWidget *container);
    ~ExplorerEngine() override;

    void Navigate(const QString &address) override;
    bool RunScript(const QString &script) override;
    QWidget *View() const override;
    QWebEngineProfile *Profile() override;
    QWebEnginePage *Page() const override;
    QWidget *OpenSecondaryView(QWidget *parent, const QString &address) override;
    int SecondaryViewCount() const override;
    void CloseSecondaryViews() override;
    void ProgramCookieAdded(const HttpCookie &cookie) override;
    void ProgramCookieRemoved(const HttpCookie &cookie) override;

private:
    void CreateProfile();
    void CreatePage();

    PageEngineHost m_host;
    QWidget *m_container;
    QWebEngineProfile *m_profile = nullptr;
    ExplorerPage *m_page = nullptr;
    ExplorerView *m_view = nullptr;
    std::unique_ptr<CookieMirror> m_mirror;
    bool m_hasDocument = false;
    QList<QPointer<ExplorerView>> m_secondary;
};
