#pragma once

#include "orvokit/httpcookie.h"

#include <QList>
#include <QNetworkCookie>
#include <QObject>

#include <functional>

class QWebEngineCookieStore;

// Keeps the program's cookie store and the web engine's in step, both ways. What the program's requests
// receive (the sign-in cookies above all) reaches the page, and what the page's own requests set or expire
// reaches the program's next request. A change is never sent back where it came from: the program's store
// is written quietly, and the engine's echo of a cookie the mirror has just handed to it is dropped.
class CookieMirror : public QObject
{
    Q_OBJECT
public:
    // The program's store as the mirror reaches it: its cookies, and writes that it does not report back.
    struct Program
    {
        std::function<QList<HttpCookie>()> cookies;
        std::function<void(const HttpCookie &cookie)> insertQuietly;
        std::function<void(const HttpCookie &cookie)> removeQuietly;
    };

    // Copies every cookie of `program` into `engine`, then follows the engine; the program's own changes
    // arrive through ToEngine and RemoveFromEngine.
    CookieMirror(Program program, QWebEngineCookieStore *engine, QObject *parent = nullptr);
    ~CookieMirror() override;

    // The program's store set or removed `cookie`.
    void ToEngine(const HttpCookie &cookie);
    void RemoveFromEngine(const HttpCookie &cookie);

private:
    void FromEngine(const QNetworkCookie &cookie);
    void RemovedInEngine(const QNetworkCookie &cookie);
    // Whether `cookie` is the engine reporting back a change the mirror made itself; consumes the record.
    bool TakeEcho(QList<QNetworkCookie> &pending, const QNetworkCookie &cookie);

    Program m_program;
    QWebEngineCookieStore *m_engine;
    // What the mirror handed to the engine, in the engine's type, so that its reports compare like with like.
    QList<QNetworkCookie> m_pendingAdds;
    QList<QNetworkCookie> m_pendingRemoves;
};
