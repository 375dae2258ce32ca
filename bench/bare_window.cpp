// The yardstick of the signed-out program: a bare Qt window of the main window's size with a tray icon,
// nothing else. Run by bench/app_bench.sh: bare_window <seconds>.
#include "firstexpose.h"

#include <QApplication>
#include <QPixmap>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QWidget>

int main(int argc, char *argv[])
{
    const int seconds = argc > 1 ? QByteArray(argv[1]).toInt() : 3;
    QApplication app(argc, argv);
    FirstExpose watcher;
    app.installEventFilter(&watcher);
    QWidget window;
    window.resize(425, 287);
    QPixmap icon(16, 16);
    icon.fill(Qt::darkCyan);
    QSystemTrayIcon tray{QIcon(icon)};
    tray.show();
    window.show();
    QTimer::singleShot(seconds * 1000, &app, &QApplication::quit);
    return app.exec();
}
