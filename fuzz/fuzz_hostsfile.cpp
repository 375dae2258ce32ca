// The hosts file reader, over any file text.
#include "service/hostroles.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static QTemporaryDir dir;
    static const QString path = dir.filePath(QStringLiteral("hosts.conf"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        file.write(reinterpret_cast<const char *>(data), qint64(size));
    }
    HostRoles hosts;
    QStringList warnings;
    if (!hosts.Load(path, &warnings))
        return 0;
    // Every role stays a usable address: nothing read may leave a role pointing at a path or no host.
    for (int i = 0; i < kHostRoleCount; ++i) {
        const HostRole role = HostRole(i);
        const QUrl url(hosts.Url(role, QStringLiteral("/x")));
        if (!url.isValid() || url.host().isEmpty())
            __builtin_trap();
    }
    return 0;
}
