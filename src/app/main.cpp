#include "app/orvosyncapp.h"
#include "orvokit/platform/sessionbus.h"
#include "orvokit/widgets/koreanfonts.h"
#include "pagehost/webengineprocess.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    // Before the application object: the web engine reads its flags when it starts, and the platform
    // plugin may open the session bus.
    PreventSessionBusAutolaunch();
    PrepareWebEngineProcess();
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    KoreanFonts::Install();

    COrvoSyncApp orvoSync(COrvoSyncApp::Options{});
    orvoSync.InitInstance();
    return orvoSync.ExitInstance();
}
