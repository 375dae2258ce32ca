// Orvowatch: the tick of the user's last keyboard or mouse input, on the GetTickCount scale.

#include <windows.h>

extern "C" __declspec(dllexport) DWORD GetEventTime()
{
    LASTINPUTINFO info{};
    info.cbSize = sizeof(info);
    if (!GetLastInputInfo(&info))
        return 0;
    return info.dwTime;
}
