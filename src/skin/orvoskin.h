#pragma once

#include "skin/orvoskinexport.h"

// Makes the skin library's artwork and font mapping available. Loading the library already does this;
// calling it again is harmless.
ORVOSKIN_EXPORT void InitOrvoskin();
