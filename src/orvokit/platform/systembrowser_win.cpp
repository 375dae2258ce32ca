#include "orvokit/platform/systembrowser.h"

#include <windows.h>

#include <shellapi.h>

bool OpenSystemBrowser(const QString &url)
{
    // ShellExecute answers a value greater than 32 on success.
    const auto rc = reinterpret_cast<INT_PTR>(ShellExecuteW(
        nullptr, L"open", reinterpret_cast<LPCWSTR>(url.utf16()), nullptr, nullptr, SW_SHOWNORMAL));
    return rc > 32;
}
