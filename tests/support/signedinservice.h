#pragma once

#include "service/servicetestsession.h"
#include "support/localserviceprocess.h"

#include <QString>

#include <memory>

// What the window tests start from: `service` started, `t` reaching it through its hosts file and signed
// in as the demo account. Answers what went wrong, or an empty text.
//
//     const QString failed = StartSignedIn(m_service, m_t);
//     QVERIFY2(failed.isEmpty(), qPrintable(failed));
inline QString StartSignedIn(LocalServiceProcess &service, std::unique_ptr<ServiceTestSession> &t)
{
    if (!service.Start())
        return service.ErrorString();
    t = std::make_unique<ServiceTestSession>();
    if (!t->hosts.Load(service.HostsFile()))
        return QStringLiteral("the service's hosts file did not load");
    t->http.SetOptions(t->hosts.Options());
    if (!t->session.Login(LocalServiceProcess::DemoAccount().toLatin1(),
                          LocalServiceProcess::DemoPassword().toLatin1(), false))
        return QStringLiteral("the demo account did not sign in");
    t->session.SetSignedIn(true);
    return {};
}
