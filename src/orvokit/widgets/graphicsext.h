#pragma once

#include <QColor>
#include <QImage>
#include <QRegion>

class QPainter;

// Colour-keyed drawing: the skins mark see-through pixels with magenta.
class CGraphicsExt
{
public:
    static constexpr QRgb kMagenta = 0xFFFF00FF;

    // The region of every pixel of the image that is not the key colour.
    static QRegion CreateTransRgn(const QImage &image, QRgb key = kMagenta);
    // A copy of the image with the key colour made fully transparent.
    static QImage KeyedImage(const QImage &image, QRgb key = kMagenta);
    // Draws the source rectangle of the image at the destination, leaving key-coloured pixels out.
    static void TransparentBlt(QPainter &painter, const QRect &dest, const QImage &image, const QRect &source,
                               QRgb key = kMagenta);
};
