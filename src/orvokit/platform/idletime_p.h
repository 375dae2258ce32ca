#pragma once

#include <QString>

// The idle-time module's file name in the program folder, per platform.
QString IdleModuleFileName();
