/*
 * Keeps context menus and drops away on two levels: on the view itself, and on each widget the
 * engine adds to it, through an event filter installed as the child arrives.
 */
#include "pagehost/explorerview.h"

#include <QChildEvent>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>

ExplorerView::ExplorerView(QWidget *parent)
    : QWebEngineView(parent)
{
    setContextMenuPolicy(Qt::NoContextMenu);
    setAcceptDrops(false);
}

void ExplorerView::childEvent(QChildEvent *event)
{
    // The engine draws into a child widget of its own, which is where drags arrive first.
    if (event->added() && event->child()->isWidgetType()) {
        // The filter still stops drags should the child's acceptDrops be switched on again later.
        event->child()->installEventFilter(this);
        static_cast<QWidget *>(event->child())->setAcceptDrops(false);
    }
    QWebEngineView::childEvent(event);
}

bool ExplorerView::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        // Ignoring marks the drag as not taken; returning true keeps the event from the child's
        // own handlers.
        event->ignore();
        return true;
    case QEvent::ContextMenu:
        return true;
    default:
        return QWebEngineView::eventFilter(watched, event);
    }
}

void ExplorerView::contextMenuEvent(QContextMenuEvent *event)
{
    event->accept();
}

void ExplorerView::dragEnterEvent(QDragEnterEvent *event)
{
    event->ignore();
}

void ExplorerView::dragMoveEvent(QDragMoveEvent *event)
{
    event->ignore();
}

void ExplorerView::dropEvent(QDropEvent *event)
{
    event->ignore();
}
