/*
 * Turns a key colour into either a region of the kept pixels or an image with transparent holes.
 * Comparisons mask off the alpha byte, so only red, green and blue decide a match.
 */
#include "orvokit/widgets/graphicsext.h"

#include <QPainter>

QRegion CGraphicsExt::CreateTransRgn(const QImage &image, QRgb key)
{
    QRegion region;
    if (image.isNull())
        return region;
    const QImage img = image.convertToFormat(QImage::Format_RGB32);
    const QRgb keyRgb = key & 0x00FFFFFF;
    // One rectangle per run of kept pixels; rows are merged by QRegion itself.
    for (int y = 0; y < img.height(); ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(img.constScanLine(y));
        int x = 0;
        while (x < img.width()) {
            while (x < img.width() && (line[x] & 0x00FFFFFF) == keyRgb)
                ++x;
            // For a row of key, key, picture, picture, key the run starts at 2 and is 2 wide; a
            // row ending in key pixels adds no empty rectangle.
            const int start = x;
            while (x < img.width() && (line[x] & 0x00FFFFFF) != keyRgb)
                ++x;
            if (x > start)
                region += QRect(start, y, x - start, 1);
        }
    }
    return region;
}

QImage CGraphicsExt::KeyedImage(const QImage &image, QRgb key)
{
    if (image.isNull())
        return image;
    QImage img = image.convertToFormat(QImage::Format_ARGB32);
    const QRgb keyRgb = key & 0x00FFFFFF;
    for (int y = 0; y < img.height(); ++y) {
        // scanLine detaches shared pixel data, so the caller's image stays unchanged.
        QRgb *line = reinterpret_cast<QRgb *>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x)
            if ((line[x] & 0x00FFFFFF) == keyRgb)
                line[x] = 0;
    }
    return img;
}

void CGraphicsExt::TransparentBlt(QPainter &painter, const QRect &dest, const QImage &image,
                                  const QRect &source, QRgb key)
{
    if (image.isNull() || dest.isEmpty())
        return;
    // Cropping first means only the pixels to be drawn are keyed.
    painter.drawImage(dest, KeyedImage(image.copy(source), key));
}
