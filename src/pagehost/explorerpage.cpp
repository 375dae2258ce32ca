#include "pagehost/explorerpage.h"

#include <QJsonDocument>
#include <QTimer>

namespace {

bool IsJumpInside(const QUrl &from, const QUrl &to)
{
    return to.hasFragment() && from != to && !from.isEmpty() &&
           from.adjusted(QUrl::RemoveFragment) == to.adjusted(QUrl::RemoveFragment);
}

constexpr int kCancelledKept = 8;

} // namespace

ExplorerPage::ExplorerPage(QWebEngineProfile *profile, QObject *parent)
    : QWebEnginePage(profile, parent)
{
    connect(this, &QWebEnginePage::urlChanged, this, &ExplorerPage::OnUrlChanged);
}

bool ExplorerPage::acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame)
{
    const bool cancel = type != NavigationTypeRedirect && m_handler && m_handler(url, isMainFrame);
    if (isMainFrame && !cancel) {
        m_accepted = url;
        m_cancelled.removeAll(url);
    }
    if (isMainFrame && cancel) {
        if (m_cancelled.size() >= kCancelledKept)
            m_cancelled.removeFirst();
        m_cancelled.append(url);
    }
    return !cancel;
}

void ExplorerPage::OnUrlChanged(const QUrl &url)
{
    const QUrl previous = m_shown;
    m_shown = url;
    if (url == m_accepted || url == m_reverting) {
        m_accepted.clear();
        m_reverting.clear();
        return;
    }
    if (!IsJumpInside(previous, url) || !m_handler)
        return;
    if (!m_handler(url, true)) {
        Q_EMIT sameDocumentNavigated(url);
        return;
    }
    // Cancelled: the address goes back to what it was, without a new history entry or reload.
    m_reverting = previous;
    m_shown = previous;
    const QString target =
        QString::fromUtf8(QJsonDocument::fromVariant(QVariantList{previous.toString(QUrl::FullyEncoded)})
                              .toJson(QJsonDocument::Compact));
    runJavaScript(QStringLiteral("history.replaceState(history.state, '', %1[0]);").arg(target));
}

QWebEnginePage *ExplorerPage::createWindow(WebWindowType type)
{
    Q_UNUSED(type);
    // A link aimed at a new window: its address goes through the same handler as any other navigation,
    // from a page that is never shown and that ends once it has been asked.
    auto *opened = new ExplorerPage(profile(), this);
    opened->SetNavigationHandler([this, opened](const QUrl &url, bool mainFrame) {
        QTimer::singleShot(0, opened, &QObject::deleteLater);
        if (mainFrame && m_handler && m_handler(url, true))
            return true;
        if (mainFrame)
            Q_EMIT newWindowAddress(url);
        return true;
    });
    return opened;
}
