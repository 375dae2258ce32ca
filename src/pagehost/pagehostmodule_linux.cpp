/*
 * Supplies the Linux file name of the page engine module.
 */
#include "pagehost/pageengine.h"

QString PageHostModuleFileName()
{
    return QStringLiteral("OrvoPageHost.so");
}
