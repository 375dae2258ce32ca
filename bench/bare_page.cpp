// The yardstick of the signed-in program: a bare Qt window of the main window's size showing one page in a
// QWebEngineView with the engine's defaults. Run by bench/app_bench.sh: bare_page <url> <seconds>, with
// BENCH_COOKIES ("name=value; ...") set into the engine before the load so that the page is signed in.
// Prints "page-loaded" when the load has ended.
#include <QApplication>
#include <QNetworkCookie>
#include <QTimer>
#include <QUrl>
#include <QWebEngineCookieStore>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include <cstdio>

#include <unistd.h>

int main(int argc, char *argv[])
{
    if (argc < 2)
        return 1;
    const QUrl url(QString::fromLocal8Bit(argv[1]));
    const int seconds = argc > 2 ? QByteArray(argv[2]).toInt() : 30;
    if (::geteuid() == 0)
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", qgetenv("QTWEBENGINE_CHROMIUM_FLAGS") + " --no-sandbox");
    QApplication app(argc, argv);
    QWebEngineView view;
    view.resize(425, 287);
    for (const QByteArray &pair : qgetenv("BENCH_COOKIES").split(';')) {
        const int eq = pair.indexOf('=');
        if (eq <= 0)
            continue;
        QNetworkCookie cookie(pair.left(eq).trimmed(), pair.mid(eq + 1).trimmed());
        cookie.setPath(QStringLiteral("/"));
        view.page()->profile()->cookieStore()->setCookie(cookie, url);
    }
    QObject::connect(&view, &QWebEngineView::loadFinished, [](bool ok) {
        std::printf("page-loaded %d\n", ok ? 1 : 0);
        std::fflush(stdout);
    });
    view.load(url);
    view.show();
    QTimer::singleShot(seconds * 1000, &app, &QApplication::quit);
    return app.exec();
}
