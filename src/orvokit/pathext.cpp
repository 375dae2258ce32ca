/*
 * Cuts after the last separator; with none, -1 + 1 keeps all.
 */
#include "orvokit/pathext.h"

QString CPathExt::GetFileName(const QString &path)
{
    const qsizetype cut = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return path.mid(cut + 1);
}
