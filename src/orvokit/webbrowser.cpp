/*
 * Checks an address and passes it to the system browser; for a POST it first writes a temporary
 * page that submits the form by itself. Both launches go through the virtual OpenInBrowser, so a
 * subclass can replace just that step. The page is deleted at once when writing or launching
 * fails, otherwise by a timer or the destructor, whichever comes first.
 */
#include "orvokit/webbrowser.h"

#include "orvokit/platform/systembrowser.h"
#include "orvokit/urlencoder.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QTimer>
#include <QUrl>

namespace {

bool IsWebAddress(const QUrl &url)
{
    return url.isValid() && !url.host().isEmpty() &&
           (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"));
}

QString PageFolder()
{
    // The runtime folder is the user's own (mode 0700); the temp folder is the fallback.
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return runtime.isEmpty() ? QDir::tempPath() : runtime;
}

} // namespace

CWebBrowser::~CWebBrowser()
{
    for (const QString &page : std::as_const(m_pages))
        QFile::remove(page);
}

bool CWebBrowser::LaunchBrowser(const QString &url)
{
    // Strict mode makes a malformed address invalid instead of repairing it.
    const QUrl address(url, QUrl::StrictMode);
    if (!IsWebAddress(address))
        return false;
    return OpenInBrowser(address.toString(QUrl::FullyEncoded));
}

QByteArray CWebBrowser::MakePostPage(const QString &postUrl, const QByteArray &form)
{
    QString inputs;
    for (const QByteArray &field : form.split('&')) {
        if (field.isEmpty())
            continue;
        // Only the first '=' separates: "a=b=c" gives the name "a" and the value "b=c". A field
        // without one gets an empty value.
        const qsizetype eq = field.indexOf('=');
        const QString name = QString::fromUtf8(CURLEncoder::Decode(eq < 0 ? field : field.left(eq)));
        const QString value = eq < 0 ? QString() : QString::fromUtf8(CURLEncoder::Decode(field.mid(eq + 1)));
        // Passing both texts to one arg call fills the markers in a single pass, so a "%2" inside
        // a name is not taken for a marker.
        inputs += QStringLiteral("<input type=\"hidden\" name=\"%1\" value=\"%2\">\n")
                      .arg(name.toHtmlEscaped(), value.toHtmlEscaped());
    }
    const QString page =
        QStringLiteral(
            "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\">"
            "<meta name=\"referrer\" content=\"no-referrer\"><title>Orvoplan</title></head>\n"
            "<body onload=\"document.forms[0].submit()\">\n"
            "<form method=\"post\" action=\"%1\" accept-charset=\"utf-8\" "
            "enctype=\"application/x-www-form-urlencoded\">\n%2"
            "<noscript><button type=\"submit\">계속</button></noscript>\n</form>\n</body></html>\n")
            .arg(QUrl(postUrl).toString(QUrl::FullyEncoded).toHtmlEscaped(), inputs);
    return page.toUtf8();
}

bool CWebBrowser::LaunchBrowserPost(const QString &postUrl, const QByteArray &form)
{
    if (!IsWebAddress(QUrl(postUrl, QUrl::StrictMode)))
        return false;
    // The form carries the login cookies: the page is created readable by the user alone (QTemporaryFile
    // makes it 0600) and removed once the browser has had time to read it.
    QTemporaryFile file(QDir(PageFolder()).filePath(QStringLiteral("orvoplan-signin-XXXXXX.html")));
    // The file object goes away on return, while the browser may not have read the page yet.
    file.setAutoRemove(false);
    if (!file.open())
        return false;
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const QByteArray page = MakePostPage(postUrl, form);
    // Written data may still sit in the buffer, so the flush has to succeed as well before the
    // browser is started.
    const bool written = file.write(page) == page.size() && file.flush();
    const QString path = file.fileName();
    file.close();
    if (!written || !OpenInBrowser(QUrl::fromLocalFile(path).toString())) {
        QFile::remove(path);
        return false;
    }
    m_pages.append(path);
    // The timer captures the path alone, so it does not depend on this object still existing. The
    // path stays in m_pages; removing a missing file merely fails.
    QTimer::singleShot(kPostPageLifetimeMs, [path] { QFile::remove(path); });
    return true;
}

bool CWebBrowser::OpenInBrowser(const QString &url)
{
    return OpenSystemBrowser(url);
}
