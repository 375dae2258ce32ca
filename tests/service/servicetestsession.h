#pragma once

#include "orvokit/httpcontext.h"
#include "orvokit/markupstl.h"
#include "orvokit/webbrowser.h"
#include "service/hostroles.h"
#include "service/servicesession.h"

#include <QFile>
#include <QString>

// A session over a private cookie store with every host at `base` (nothing listens there unless the test
// starts a server), for driving the resource requests and their readers.
struct ServiceTestSession
{
    explicit ServiceTestSession(const QString &base = QStringLiteral("http://127.0.0.1:9"))
    {
        for (int i = 0; i < kHostRoleCount; ++i)
            hosts.SetBase(HostRole(i), QUrl(base));
        HttpOptions options;
        options.connectTimeoutMs = 2000;
        options.totalTimeoutMs = 5000;
        http.SetOptions(options);
    }

    HttpContext http;
    HostRoles hosts;
    CWebBrowser browser;
    ServiceSession session{http, hosts, browser};
};

// The text of a fixture in ORVO_TEST_DATA.
inline QString Fixture(const QString &name)
{
    QFile file(QStringLiteral(ORVO_TEST_DATA "/") + name);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

// Loads a reply into `xml` the way the requests hand it over.
inline bool LoadReply(CMarkupSTL &xml, const QString &text)
{
    if (!xml.SetDoc(text))
        return false;
    xml.ResetPos();
    return true;
}
