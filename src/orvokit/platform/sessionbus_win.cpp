#include "orvokit/platform/sessionbus.h"

// Windows programs do not use a session bus.
void PreventSessionBusAutolaunch() {}
