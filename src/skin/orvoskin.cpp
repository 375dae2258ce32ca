#include "skin/orvoskin.h"

#include "orvokit/widgets/koreanfonts.h"

#include <QCoreApplication>

void InitOrvoskin()
{
    // The artwork is registered when the library is loaded; the faces the skins name need their mapping.
    KoreanFonts::Install();
}

// Loading the library prepares it, as its users expect without calling InitOrvoskin.
Q_COREAPP_STARTUP_FUNCTION(InitOrvoskin)
