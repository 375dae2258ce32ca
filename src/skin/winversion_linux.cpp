#include "skin/winversion.h"

#include "skin/orvodlg.h"

#include <QGuiApplication>
#include <QString>

// There is no Windows version here. What the frame needs to know is whether windows can be made
// translucent: X11 (through the compositor), Wayland and the off-screen platform take a window opacity,
// so they rate as the first class that offers transparency. Frame-buffer platforms have no compositing.
int QueryWinVersionClass()
{
    if (!qGuiApp)
        return COrvoDlg::WinUnknown;
    const QString platform = QGuiApplication::platformName();
    if (platform.startsWith(QLatin1String("linuxfb")) || platform.startsWith(QLatin1String("eglfs")) ||
        platform.startsWith(QLatin1String("minimal")) || platform.startsWith(QLatin1String("vnc")))
        return COrvoDlg::WinNTOther;
    return COrvoDlg::WinXP;
}
