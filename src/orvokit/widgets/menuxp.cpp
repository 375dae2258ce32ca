/*
 * Styles pop-up menus and gives their actions pictures. ImageList cuts strips into one flat list
 * of keyed cells, and SetMenuItemImage picks from that list by index.
 */
#include "orvokit/widgets/menuxp.h"

#include "orvokit/widgets/graphicsext.h"
#include "orvokit/widgets/koreanfonts.h"

#include <QAction>
#include <QIcon>
#include <QMenu>
#include <QPainter>
#include <QPixmap>

QList<QImage> CMenuXP::ImageList(const QList<QImage> &strips, int cellSize)
{
    QList<QImage> images;
    for (const QImage &strip : strips) {
        if (strip.isNull() || cellSize <= 0)
            continue;
        const QImage keyed = CGraphicsExt::KeyedImage(strip);
        // Only whole cells are taken: a strip 50 wide with cells of 15 gives pictures at 0, 15 and
        // 30, and the last 5 columns are dropped. Numbering runs on from strip to strip, and a
        // null strip takes up no numbers.
        for (int x = 0; x + cellSize <= keyed.width(); x += cellSize)
            images.append(keyed.copy(x, 0, cellSize, qMin(cellSize, keyed.height())));
    }
    return images;
}

void CMenuXP::SetXPLookNFeel(QMenu *menu)
{
    if (!menu)
        return;
    menu->setFont(KoreanFonts::Make(KoreanFonts::Dotum(), 12));
    menu->setStyleSheet(QStringLiteral(
        "QMenu { background: #FFFFFF; border: 1px solid #B4B4B4; padding: 2px; }"
        "QMenu::item { padding: 4px 18px 4px 26px; color: #464646; background: transparent; }"
        "QMenu::item:selected { background: #FDE4C8; color: #000000; border: 1px solid #F59A3C; }"
        "QMenu::item:disabled { color: #A9A9A9; }"
        "QMenu::icon { padding-left: 4px; }"
        "QMenu::separator { height: 1px; background: #E4E4E4; margin: 3px 4px 3px 24px; }"));
}

void CMenuXP::SetMenuItemImage(QAction *action, const QList<QImage> &images, int index)
{
    if (!action || index < 0 || index >= images.size())
        return;
    const QImage &image = images.at(index);
    QIcon icon(QPixmap::fromImage(image));
    if (action->isCheckable()) {
        // The look draws no check mark beside a picture: a ticked item shows its picture pressed in.
        QImage on(image.size(), QImage::Format_ARGB32);
        // Filled before the picture is drawn, so the highlight shows through its transparent
        // pixels.
        on.fill(QColor(0xFD, 0xE4, 0xC8));
        QPainter p(&on);
        p.drawImage(0, 0, image);
        p.setPen(QColor(0xF5, 0x9A, 0x3C));
        p.drawRect(on.rect().adjusted(0, 0, -1, -1));
        p.end();
        icon.addPixmap(QPixmap::fromImage(on), QIcon::Normal, QIcon::On);
        // Qt asks for the Active mode while an item is highlighted, so the ticked picture is
        // registered for that mode too.
        icon.addPixmap(QPixmap::fromImage(on), QIcon::Active, QIcon::On);
    }
    action->setIcon(icon);
}
