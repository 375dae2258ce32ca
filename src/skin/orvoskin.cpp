#include "skin/orvoskin.h"

#include "orvokit/widgets/koreanfonts.h"

#include <QCoreApplication>

void InitOrvoskin()
{
    // Loading the library registers the artwork already; registering it again is a no-op.
    Q_INIT_RESOURCE(Orvoskin_art);
    KoreanFonts::Install();
}

// Loading the library prepares it, as its users expect without calling InitOrvoskin.
Q_COREAPP_STARTUP_FUNCTION(InitOrvoskin)
