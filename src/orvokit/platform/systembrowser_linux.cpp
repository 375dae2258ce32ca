#include "orvokit/platform/systembrowser.h"

#include <QProcess>
#include <QStandardPaths>

namespace {

// Whether xdg-open has something to hand a web address to. Without a browser it would start, fail in the
// background and leave the user with a link that does nothing.
bool HasWebBrowser()
{
    if (!qEnvironmentVariableIsEmpty("BROWSER"))
        return true;
    QProcess query;
    query.start(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("default"),
                                             QStringLiteral("x-scheme-handler/https")});
    if (query.waitForFinished(2000) && !query.readAllStandardOutput().trimmed().isEmpty())
        return true;
    // The fall-backs xdg-open tries itself on a desktop it does not know.
    for (const char *browser :
         {"x-www-browser", "sensible-browser", "firefox", "chromium", "google-chrome"}) {
        if (!QStandardPaths::findExecutable(QString::fromLatin1(browser)).isEmpty())
            return true;
    }
    return false;
}

} // namespace

bool OpenSystemBrowser(const QString &url)
{
    if (QStandardPaths::findExecutable(QStringLiteral("xdg-open")).isEmpty() || !HasWebBrowser())
        return false;
    // xdg-open hands the address to the desktop's default browser. The address is one argument and never
    // starts with '-' (callers pass only absolute http, https or file addresses), so it cannot be an option.
    return QProcess::startDetached(QStringLiteral("xdg-open"), {url});
}
