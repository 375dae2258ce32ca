#include "pagehost/webengineprocess.h"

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
    // Qt::AA_ShareOpenGLContexts is left off on purpose: it makes the application create a global OpenGL
    // context at start, which loads the GL driver into a program that is signed out most of its life
    // (about 70 MB here). Without it the engine composites the small calendar page in software.
    const QByteArray current = qgetenv(kFlagsVariable.constData());
    const QByteArray wanted = ChromiumFlagsFor(current, ::geteuid() == 0);
    if (wanted != current)
        qputenv(kFlagsVariable.constData(), wanted);
}
