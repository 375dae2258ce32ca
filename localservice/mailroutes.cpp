/*
 * Answers three GET requests around mail: the account's mail list with its counts, the messenger
 * switch, and where to reach the notification server. Each handler first asks for a session and
 * returns at once without one, then answers with a small XML document. Directory gives out the
 * port on which the program can then wait for new-mail notices.
 */
#include "routebase.h"

#include "xmlwriter.h"

namespace orvosvc {

namespace {

struct MailRoutes : RouteBase
{
    using RouteBase::RouteBase;

    void MailList()
    {
        if (!RequireSession())
            return;
        XmlWriter xml("maillist");
        const QList<MailRow> mails = store().Mails(c.Account(), 20);
        // newmailcnt comes from its own store call and not from the fetched rows, so it need not
        // match the unread rows listed below.
        xml.Empty("head", {{"newmailcnt", QString::number(store().UnreadMailCount(c.Account()))},
                           {"listcnt", QString::number(mails.size())}});
        for (const MailRow &m : mails) {
            xml.Empty("mail", {{"id", QString::number(m.id)},
                               {"subject", m.subject},
                               {"from", m.sender},
                               {"unread", m.unread ? QStringLiteral("Y") : QStringLiteral("N")},
                               {"date", WireDateTime(m.received)}});
        }
        c.Xml(xml.Finish());
    }
    void MessengerUse()
    {
        if (!RequireSession())
            return;
        const QString flag = c.query.Value(QStringLiteral("flag"));
        // The comparison is case-sensitive: "y" is refused as bad input, and so is a missing flag.
        if (flag != QLatin1String("Y") && flag != QLatin1String("N"))
            return BadInput();
        c.Xml(OkXml());
    }
    void Directory()
    {
        if (!RequireSession())
            return;
        // Lowered before it is compared with the account name; the id of another account is
        // answered with the sign-in error.
        const QString id = c.query.Value(QStringLiteral("id")).toLower();
        if (id != c.Account())
            return c.Error(kErrorSignIn);
        XmlWriter xml("dxm");
        xml.Open("LOGIN");
        xml.Empty("SNS",
                  {{"IP", QStringLiteral("127.0.0.1")}, {"PORT", QString::number(s.notifyPort.load())}});
        c.Xml(xml.Finish());
    }
};

} // namespace

// The mail list the main window counts, the messenger switch and the notification server's directory.
void RegisterMailRoutes(RouteTable &t)
{
    using R = MailRoutes;
    On<R>(t, "GET", "/Mail-bin/api/maillist.cgi", &R::MailList);
    On<R>(t, "GET", "/Mail-bin/messenger_use.cgi", &R::MessengerUse);
    On<R>(t, "GET", "/dxm/sb_updatev2.xml", &R::Directory);
}

} // namespace orvosvc
