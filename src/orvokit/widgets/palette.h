#pragma once

#include <QColor>

// The one palette of the artwork (tools/artgen draws with it) and of the colours the windows set at run
// time: the orange title bars and buttons, the greys of the panels and texts, the magenta that marks
// see-through pixels.
namespace Palette {

inline const QColor Magenta(255, 0, 255);
inline const QColor White(255, 255, 255);

inline const QColor TitleTop(0xF8, 0x93, 0x2B);
inline const QColor TitleBottom(0xE2, 0x6C, 0x04);
inline const QColor TitleBorder(0xB4, 0x52, 0x00);
inline const QColor TitleHighlight(0xFC, 0xB8, 0x6C);
inline const QColor BodyBorder(0xC4, 0xC4, 0xC4);

inline const QColor Orange(0xF0, 0x7A, 0x0A);
inline const QColor OrangeLight(0xFF, 0xA0, 0x45);
inline const QColor OrangeDark(0xC4, 0x58, 0x00);
inline const QColor OrangePale(0xFF, 0xF4, 0xE8);
inline const QColor OrangeText(0xFF, 0x78, 0x00);

inline const QColor Grey(0x9A, 0x9A, 0x9A);
inline const QColor GreyDark(0x6E, 0x6E, 0x6E);
inline const QColor GreyLight(0xE4, 0xE4, 0xE4);
inline const QColor GreyPanel(0xF6, 0xF6, 0xF6);
inline const QColor GreyBorder(0xD2, 0xD2, 0xD2);
inline const QColor GreyText(0x88, 0x88, 0x88);
inline const QColor Disabled(0xD4, 0xD4, 0xD4);
inline const QColor DisabledBorder(0xB4, 0xB4, 0xB4);
inline const QColor DisabledText(0xA9, 0xA9, 0xA9);

inline const QColor Blue(0x4A, 0x84, 0xBC);
inline const QColor Red(0xDA, 0x2C, 0x1F);
inline const QColor Green(0x3C, 0xA0, 0x46);

// Title-bar glyph colours per button state: normal, hot, pressed, disabled, focused.
inline const QColor GlyphStates[5] = {QColor(255, 255, 255), QColor(0xFF, 0xE6, 0xB8),
                                      QColor(0xFF, 0xCC, 0x80), QColor(0xF0, 0xA8, 0x68),
                                      QColor(255, 255, 255)};

} // namespace Palette
