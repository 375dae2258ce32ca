#include "account/panelayout.h"

#include <QWidget>

void PaneLayout::Embed(QWidget *pane)
{
    pane->setWindowFlags(Qt::Widget);
    pane->setAutoFillBackground(true);
    QPalette palette = pane->palette();
    palette.setColor(QPalette::Window, Qt::white);
    palette.setColor(QPalette::Base, Qt::white);
    pane->setPalette(palette);
    pane->resize(kPaneWidth, kPaneHeight);
}
