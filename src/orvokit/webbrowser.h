#pragma once

#include <QByteArray>
#include <QString>

// Opens addresses in the user's web browser.
class CWebBrowser
{
public:
    virtual ~CWebBrowser() = default;
    // A new browser window on the address.
    virtual bool LaunchBrowser(const QString &url);
    // Signs the browser in by POSTing `form` (application/x-www-form-urlencoded bytes) to `postUrl`: a
    // temporary page readable only by the user, holding an auto-submitting form with the fields
    // HTML-escaped, is opened in the system browser and removed afterwards.
    virtual bool LaunchBrowserPost(const QString &postUrl, const QByteArray &form);
};
