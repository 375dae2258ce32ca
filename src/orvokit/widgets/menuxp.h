#pragma once

#include <QImage>
#include <QList>

class QMenu;
class QAction;

// The flat pop-up menu look: white face, orange highlight, a 15 x 15 picture column on the left.
class CMenuXP
{
public:
    // Cuts an image list of square cells (`cellSize` wide, magenta see-through) into icons.
    static QList<QImage> ImageList(const QList<QImage> &strips, int cellSize = 15);
    // Gives the menu and its sub-menus the look.
    static void SetXPLookNFeel(QMenu *menu);
    // Puts picture `index` of the image list on the action; an index out of range leaves it bare. A
    // checkable action gets a second, framed picture for its ticked state.
    static void SetMenuItemImage(QAction *action, const QList<QImage> &images, int index);
};
