#include "routebase.h"

#include "pages.h"

#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <QUrl>

namespace orvosvc {

namespace {

const char *const kLoginCookies[] = {"QL_CU", "TS", "HTS", "PROF", "HIP"};

// The keep-alive pixel: a transparent 1 x 1 GIF.
const unsigned char kPixel[] = {0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x01, 0x00, 0x01, 0x00, 0x80,
                                0x00, 0x00, 0x00, 0x00, 0x00, 0xff, 0xff, 0xff, 0x21, 0xf9, 0x04,
                                0x01, 0x00, 0x00, 0x00, 0x00, 0x2c, 0x00, 0x00, 0x00, 0x00, 0x01,
                                0x00, 0x01, 0x00, 0x00, 0x02, 0x02, 0x44, 0x01, 0x00, 0x3b};

struct SessionRoutes : RouteBase
{
    using RouteBase::RouteBase;

    bool IsOwnAddress(const QString &address) const
    {
        if (address.startsWith(QLatin1Char('/')) && !address.startsWith(QLatin1String("//")) &&
            !address.contains(QLatin1Char('\\')))
            return true;
        const QUrl url(address, QUrl::StrictMode);
        if (!url.isValid() || !url.userInfo().isEmpty())
            return false;
        const bool http = url.scheme() == QLatin1String("http") && url.port(80) == s.httpPort;
        const bool https = url.scheme() == QLatin1String("https") && url.port(443) == s.httpsPort;
        return (http || https) &&
               (url.host() == QLatin1String("127.0.0.1") || url.host() == QLatin1String("localhost"));
    }
    static QByteArray Hts(const Session &session)
    {
        // A check value over the session, so the hand-over can tell a copied QL_CU with a forged TS.
        const QByteArray key = session.token.toLatin1();
        const QByteArray data = session.stamp.toLatin1() + '|' + session.account.toUtf8();
        unsigned char mac[EVP_MAX_MD_SIZE];
        unsigned int len = 0;
        HMAC(EVP_sha256(), key.constData(), int(key.size()),
             reinterpret_cast<const unsigned char *>(data.constData()), data.size(), mac, &len);
        return QByteArray(reinterpret_cast<const char *>(mac), int(len)).toHex().left(32);
    }
    void SetLoginCookies(const Session &session)
    {
        // Host-only, Path=/ and no Secure flag: the cookies of the HTTPS login reach the plain-HTTP hosts on
        // the same address too.
        const QByteArray values[] = {session.token.toLatin1(), session.stamp.toLatin1(), Hts(session),
                                     QUrl::toPercentEncoding(session.account),
                                     QByteArray(c.req.remote_addr.c_str())};
        for (int i = 0; i < 5; ++i)
            c.res.set_header(
                "Set-Cookie",
                QByteArray(QByteArray(kLoginCookies[i]) + "=" + values[i] + "; Path=/").toStdString());
    }
    std::optional<Session> SessionFromFields(const QString &token, const QString &stamp)
    {
        auto session = store().FindSession(token, c.now);
        if (!session || session->stamp != stamp)
            return std::nullopt;
        return session;
    }
    void Login()
    {
        if (c.verb != "POST")
            return MethodNotAllowed();
        const QString id = c.form.Value(QStringLiteral("id"));
        const QByteArray password = c.form.Value(QStringLiteral("pw")).toUtf8();
        const QString target = c.form.Value(QStringLiteral("url"));
        if (id.isEmpty() || password.isEmpty()) {
            c.res.set_header("X-OrvoLogin-Error", "400 Bad Request");
            return c.Html(SignInPage(IsOwnAddress(target) ? target : QString(),
                                     QStringLiteral("아이디와 비밀번호를 입력해 주세요.")));
        }
        const auto account = store().CheckPassword(id, password);
        if (!account) {
            c.res.set_header("X-OrvoLogin-Error", "401 Unauthorized");
            return c.Html(SignInPage(IsOwnAddress(target) ? target : QString(),
                                     QStringLiteral("아이디 또는 비밀번호가 올바르지 않습니다.")));
        }
        const Session session = store().CreateSession(*account, c.now);
        SetLoginCookies(session);
        c.res.set_header("X-OrvoLogin-Error", "200 OK");
        // A browser that signed in through the form goes on to where it came from; the program does not
        // follow redirects and only reads the header.
        if (!target.isEmpty() && IsOwnAddress(target)) {
            c.res.set_redirect(target.toStdString());
            return;
        }
        c.Html(ListPage(QStringLiteral("로그인되었습니다"),
                        {QStringLiteral("Orvo 캘린더에 로그인되었습니다.")}));
    }
    void HandOver()
    {
        if (c.verb != "POST")
            return MethodNotAllowed();
        const QString target = c.form.Value(QStringLiteral("url"));
        const QString safeTarget = IsOwnAddress(target) ? target : QStringLiteral("/");
        const auto session =
            SessionFromFields(c.form.Value(QStringLiteral("QL_CU")), c.form.Value(QStringLiteral("TS")));
        if (!session || c.form.Value(QStringLiteral("HTS")).toLatin1() != Hts(*session))
            return c.Html(SignInPage(safeTarget, QStringLiteral("로그인이 필요합니다.")));
        SetLoginCookies(*session);
        c.res.set_redirect(safeTarget.toStdString());
    }
    void SignInForm()
    {
        const QString target = c.query.Value(QStringLiteral("url"));
        c.Html(SignInPage(IsOwnAddress(target) ? target : QStringLiteral("/"), QString()));
    }
    void KeepAlive()
    {
        // The pixel answers whether or not the session is still known; a known one is kept alive by the
        // lookup itself.
        c.res.set_header("Cache-Control", "no-store");
        c.Send(200, QByteArray(reinterpret_cast<const char *>(kPixel), sizeof kPixel), "image/gif");
    }
};

} // namespace

// Sign-in over the secure login, the browser hand-over and the keep-alive pixel.
void RegisterSessionRoutes(RouteTable &t)
{
    using R = SessionRoutes;
    On<R>(t, "*", "/login", &R::SignInForm);
    On<R>(t, "POST", "/Mail-bin/login.cgi", &R::Login);
    On<R>(t, "POST", "/Mail-bin/uin_open2.cgi", &R::HandOver);
    On<R>(t, "GET", "/bin/orvotrans.gif", &R::KeepAlive);
}

} // namespace orvosvc
