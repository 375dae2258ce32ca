/*
 * Takes one bitmap's presence as proof of the whole set, without loading it.
 */
#include "artgen/programart.h"

#include <QFile>

bool ProgramArt::Available()
{
    return QFile::exists(QStringLiteral(":/res/bitmap/131.png"));
}
