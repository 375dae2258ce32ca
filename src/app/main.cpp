#include "app/orvosyncapp.h"
#include "orvokit/platform/sessionbus.h"
#include "orvokit/requestprocess.h"
#include "orvokit/widgets/koreanfonts.h"
#include "pagehost/webengineprocess.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>

int main(int argc, char *argv[])
{
    // Before the application object: the web engine reads its flags when it starts, and the platform
    // plugin may open the session bus.
    PreventSessionBusAutolaunch();
    PrepareWebEngineProcess();
    const COrvoSyncApp::Options options;
    std::shared_ptr<RequestProcess> requests = COrvoSyncApp::PrepareStart(options);
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    KoreanFonts::Install();
    KoreanFonts::UseAsApplicationFont();
    // The program speaks Korean whatever the desktop's locale, so Qt's own dialogs (file picker,
    // colour picker, their buttons) must too. Without the catalogue they stay in English.
    QTranslator qtTranslator;
    if (qtTranslator.load(QStringLiteral("qtbase_ko"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTranslator);

    COrvoSyncApp orvoSync(options, std::move(requests));
    orvoSync.InitInstance();
    return orvoSync.ExitInstance();
}
