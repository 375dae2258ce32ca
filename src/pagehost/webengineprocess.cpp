#include "pagehost/webengineprocess.h"

#include <QCoreApplication>
#include <QList>

#include <unistd.h>

namespace {
const QByteArray kFlagsVariable = QByteArrayLiteral("QTWEBENGINE_CHROMIUM_FLAGS");
const QByteArray kNoSandbox = QByteArrayLiteral("--no-sandbox");
} // namespace

QByteArray ChromiumFlagsFor(const QByteArray &current, bool root)
{
    if (!root)
        return current;
    const QList<QByteArray> flags = current.simplified().split(' ');
    if (flags.contains(kNoSandbox))
        return current;
    const QByteArray trimmed = current.trimmed();
    return trimmed.isEmpty() ? kNoSandbox : trimmed + ' ' + kNoSandbox;
}

void PrepareWebEngineProcess()
{
    // The engine shares its OpenGL contexts with the widgets; this must be set before the application.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    const QByteArray current = qgetenv(kFlagsVariable.constData());
    const QByteArray wanted = ChromiumFlagsFor(current, ::geteuid() == 0);
    if (wanted != current)
        qputenv(kFlagsVariable.constData(), wanted);
}
