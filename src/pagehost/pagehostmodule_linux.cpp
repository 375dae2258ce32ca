/*
 * Returns the bare Linux file names, without folder or "lib" prefix.
 */
#include "pagehost/pageengine.h"

QString PageHostModuleFileName()
{
    return QStringLiteral("OrvoPageHost.so");
}

QString PageHostProgramFileName()
{
    return QStringLiteral("orvopagehost");
}
