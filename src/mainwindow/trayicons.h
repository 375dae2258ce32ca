#pragma once

#include <QImage>

// The tray's pictures: signed in (161), signed out (180) and the four frames of the synchronisation
// animation (202, 203, 204, 201), 16 x 16. Program artwork is used when it is there; otherwise the icons
// are drawn, so the tray always tells the states apart.
namespace TrayIcons {
QImage Image(int id);
} // namespace TrayIcons
