#include "pagehost/webengineprocess.h"

#include <QList>
#include <QLoggingCategory>

#include <unistd.h>

namespace {
const QByteArray kFlagsVariable = QByteArrayLiteral("QTWEBENGINE_CHROMIUM_FLAGS");
const QByteArray kNoSandbox = QByteArrayLiteral("--no-sandbox");
// Without the sandbox the zygote processes serve no purpose: the renderer is started directly, and no
// idle zygote stays behind after a logout (about 10 MB).
const QByteArray kNoZygote = QByteArrayLiteral("--no-zygote");
} // namespace

QByteArray ChromiumFlagsFor(const QByteArray &current, bool root)
{
    if (!root)
        return current;
    QByteArray flags = current.trimmed();
    const QList<QByteArray> words = current.simplified().split(' ');
    for (const QByteArray &wanted : {kNoSandbox, kNoZygote}) {
        if (!words.contains(wanted))
            flags = flags.isEmpty() ? wanted : flags + ' ' + wanted;
    }
    return flags == current.trimmed() ? current : flags;
}

void PrepareWebEngineProcess()
{
    // Qt::AA_ShareOpenGLContexts is left off on purpose: it makes the application create a global OpenGL
    // context at start, which loads the GL driver into a program that is signed out most of its life
    // (about 70 MB here). The module draws the page with Qt Quick's software scene graph instead.
    const QByteArray current = qgetenv(kFlagsVariable.constData());
    const QByteArray wanted = ChromiumFlagsFor(current, ::geteuid() == 0);
    if (wanted != current)
        qputenv(kFlagsVariable.constData(), wanted);
    // The engine lists its whole set-up (GL type, scene graph, every switch) at every first sign-in; a
    // user's QT_LOGGING_RULES still turn it back on.
    QLoggingCategory::setFilterRules(QStringLiteral("qt.webenginecontext.info=false"));
}
