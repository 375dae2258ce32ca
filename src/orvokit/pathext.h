#pragma once

#include <QString>

// File-name part of a path, for showing a chosen sound file.
class CPathExt
{
public:
    // Everything after the last '/' or '\\'; the whole text when there is neither.
    static QString GetFileName(const QString &path);
};
