#pragma once

#include <QWebEngineView>

// The view of CExplorer: no context menu, and nothing dragged onto the page is taken, so a dropped file is
// never opened in place of the calendar.
class ExplorerView : public QWebEngineView
{
    Q_OBJECT
public:
    explicit ExplorerView(QWidget *parent = nullptr);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void childEvent(QChildEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
};
