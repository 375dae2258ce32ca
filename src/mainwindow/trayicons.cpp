/*
 * Supplies a tray picture by first trying the artwork file for the id and falling back to one
 * painted on the spot, so a missing or undecodable file still gives a usable 16 x 16 image.
 */
#include "mainwindow/trayicons.h"

#include "orvokit/widgets/drawhelper.h"

#include <QFile>
#include <QPainter>

namespace {

QImage Drawn(int id)
{
    QImage image(16, 16, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so the transparent fill must come before any painting.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // A small calendar page: coloured binding, white sheet, two rows of days.
    const bool signedIn = id != 180;
    // Any id but 180 gets the signed-in colours, the animation frames included.
    const QColor binding = signedIn ? QColor(251, 129, 2) : QColor(150, 150, 150);
    p.setPen(QPen(QColor(90, 90, 90), 1));
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(1.5, 2.5, 13, 12), 2, 2);
    p.setPen(Qt::NoPen);
    p.setBrush(binding);
    p.drawRect(QRectF(2, 3, 12, 3.5));
    p.setBrush(signedIn ? QColor(216, 46, 30) : QColor(170, 170, 170));
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 3; ++col)
            p.drawRect(QRectF(4 + col * 3, 8 + row * 3, 2, 2));
    // The synchronisation frames turn an arrow around the page's corner.
    const int frame = id == 202 ? 0 : id == 203 ? 1 : id == 204 ? 2 : id == 201 ? 3 : -1;
    if (frame >= 0) {
        p.setPen(QPen(QColor(30, 110, 200), 2));
        p.setBrush(Qt::NoBrush);
        // Qt counts arc angles in sixteenths of a degree: frame 2 starts at 2 * 90 * 16 = 2880,
        // which is 180 degrees.
        p.drawArc(QRectF(8, 8, 7, 7), frame * 90 * 16, 270 * 16);
    }
    return image;
}

} // namespace

QImage TrayIcons::Image(int id)
{
    const QString path = CDrawHelper::IconPath(id);
    if (QFile::exists(path)) {
        const QImage image = CDrawHelper::ReadImageFile(path);
        if (!image.isNull())
            return image.scaled(16, 16, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    return Drawn(id);
}
