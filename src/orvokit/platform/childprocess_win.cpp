#include "orvokit/platform/childprocess.h"

#include <QDir>
#include <QFileInfo>

#include <windows.h>

// Windows keeps every request in the program's own process, as it keeps the page there.
std::unique_ptr<ChildProcess> StartChildProcess(const QString &)
{
    return nullptr;
}

QString RunningProgramFolder()
{
    wchar_t path[MAX_PATH];
    const DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
    if (n == 0 || n >= MAX_PATH)
        return {};
    return QFileInfo(QDir::fromNativeSeparators(QString::fromWCharArray(path, int(n)))).absolutePath();
}
