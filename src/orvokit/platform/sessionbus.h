#pragma once

// Keeps the program from starting a session bus of its own. On a desktop without one, the D-Bus library
// would "autolaunch" a bus daemon at the first session-bus call (the tray, the screen-saver probe, the web
// engine), and that daemon outlives the program. Run before the first D-Bus use, in `main`.
void PreventSessionBusAutolaunch();
