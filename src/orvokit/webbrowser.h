#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Opens addresses in the user's web browser.
class CWebBrowser
{
public:
    CWebBrowser() = default;
    CWebBrowser(const CWebBrowser &) = delete;
    CWebBrowser &operator=(const CWebBrowser &) = delete;
    // Removes the sign-in pages that are still on disk.
    virtual ~CWebBrowser();
    // A new browser window on the address.
    virtual bool LaunchBrowser(const QString &url);
    // Signs the browser in by POSTing `form` (application/x-www-form-urlencoded bytes) to `postUrl`: a
    // temporary page readable only by the user, holding an auto-submitting form with the fields
    // HTML-escaped, is opened in the system browser and removed afterwards.
    virtual bool LaunchBrowserPost(const QString &postUrl, const QByteArray &form);

    // The page LaunchBrowserPost writes: fields of `form` (percent-decoded, read as UTF-8) as hidden inputs.
    static QByteArray MakePostPage(const QString &postUrl, const QByteArray &form);

    // How long a sign-in page stays on disk after the browser was started on it.
    static constexpr int kPostPageLifetimeMs = 60000;

protected:
    // Starts the system browser on an http(s) or file address.
    virtual bool OpenInBrowser(const QString &url);

private:
    QStringList m_pages;
};
