#include "skin/winversion.h"

#include "skin/orvodlg.h"

#include <windows.h>

// GetVersionEx answers the version the program is manifested for; RtlGetVersion answers the real one.
int QueryWinVersionClass()
{
    OSVERSIONINFOEXW info{};
    info.dwOSVersionInfoSize = sizeof(info);
    using RtlGetVersionFn = LONG(WINAPI *)(OSVERSIONINFOEXW *);
    HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    auto rtlGetVersion =
        ntdll ? reinterpret_cast<RtlGetVersionFn>(GetProcAddress(ntdll, "RtlGetVersion")) : nullptr;
    if (!rtlGetVersion || rtlGetVersion(&info) != 0)
        return COrvoDlg::WinUnknown;
    if (info.dwPlatformId == VER_PLATFORM_WIN32s)
        return COrvoDlg::Win32s;
    if (info.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS) {
        if (info.dwMajorVersion == 4 && info.dwMinorVersion == 10)
            return COrvoDlg::Win98;
        if (info.dwMajorVersion == 4 && info.dwMinorVersion == 90)
            return COrvoDlg::WinME;
        return COrvoDlg::Win95;
    }
    if (info.dwMajorVersion == 4)
        return COrvoDlg::WinNT4;
    if (info.dwMajorVersion == 5)
        return info.dwMinorVersion == 0   ? COrvoDlg::Win2000
               : info.dwMinorVersion == 1 ? COrvoDlg::WinXP
                                          : COrvoDlg::Win2003;
    // Every later NT keeps layered windows, so it rates with the newest listed class.
    if (info.dwMajorVersion >= 6)
        return COrvoDlg::WinVista;
    return COrvoDlg::WinNTOther;
}
