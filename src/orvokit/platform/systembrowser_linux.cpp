#include "orvokit/platform/systembrowser.h"

#include <QProcess>

bool OpenSystemBrowser(const QString &url)
{
    // xdg-open hands the address to the desktop's default browser. The address is one argument and never
    // starts with '-' (callers pass only absolute http, https or file addresses), so it cannot be an option.
    return QProcess::startDetached(QStringLiteral("xdg-open"), {url});
}
