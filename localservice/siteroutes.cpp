/*
 * Builds small HTML pages as UTF-8 byte strings and answers them through the request context `c`,
 * with lasting state kept in `store()`. RegisterSiteRoutes binds each path to a handler. The
 * category, settings and mail index handlers first call RequirePageSession and stop when it
 * answers false, since all they do afterwards needs the account. The category and settings
 * handlers take GET and POST alike: a post is applied first and the page is then drawn from the
 * resulting data, so the reply already shows the change. Sign-up, id help and the FAQ need no
 * session.
 */
#include "routebase.h"

#include "pages.h"

#include <httplib.h>

#include <QRegularExpression>

namespace orvosvc {

namespace {

// Text that comes from users or mails goes through here before it is joined into a page body. The
// result is UTF-8, like the literals around it, so the pieces can be concatenated without another
// conversion.
QByteArray H(const QString &text)
{
    return HtmlEscape(text).toUtf8();
}

// The pages of the service's web site that the program opens in the user's browser: categories and
// calendar settings, the mail box, sign-up, finding an id and the FAQ.
struct SiteRoutes : RouteBase
{
    using RouteBase::RouteBase;

    // --- /sharp/category_new: add a category (calendar) ---

    void CategoryNew()
    {
        // When this is false the handler leaves without writing a page of its own, so nothing may
        // be sent before it.
        if (!RequirePageSession())
            return;
        QByteArray notice;
        if (c.verb == "POST") {
            const QString name = c.form.Value(QStringLiteral("name")).trimmed();
            QString color = c.form.Value(QStringLiteral("color")).trimmed();
            // The name is measured after trimming, in UTF-16 units, the same unit the input's
            // maxlength counts. An empty colour is allowed. A non-empty one is refused when
            // RgbText gives it the same text as an empty string, which is how a failed parse is
            // noticed without a second parser here.
            if (name.isEmpty() || name.size() > 40 ||
                (!color.isEmpty() && RgbText(color) == RgbText(QString()))) {
                notice = "<p class=\"note\">이름(40자 이내)과 색(#rrggbb)을 확인해 주세요.</p>";
            } else {
                CalendarRow row;
                row.name = name;
                // A post without a colour gets the value that the form's colour input starts with.
                row.color = color.isEmpty() ? QStringLiteral("#3b7ddd") : color;
                row.status = QStringLiteral("OWN");
                row.writable = true;
                row.visible = true;
                row.alarmType = 2;
                // 600 seconds is ten minutes.
                row.deltaSec = 600;
                store().AddCalendar(c.Account(), row);
                notice = "<p class=\"note\">카테고리 '" + H(name) +
                         "'을(를) 추가했습니다. Orvoplan에서 새로고침하면 보입니다.</p>";
            }
        }
        // The list is read after the insert above, so a category just added is already in the
        // table of the same reply.
        QByteArray body = notice + "<table><tr><th>카테고리</th><th>상태</th></tr>";
        for (const CalendarRow &r : store().Calendars(c.Account()))
            body += "<tr><td><span style=\"color:" + H(RgbText(r.color)) + "\">■</span> " + H(r.name) +
                    "</td><td>" + H(r.status) + (r.writable ? "" : " · 읽기 전용") +
                    (r.visible ? "" : " · 숨김") + "</td></tr>";
        body +=
            "</table><form method=\"post\" action=\"/sharp/category_new\"><label>이름 <input name=\"name\" "
            "maxlength=\"40\" required></label><label>색 <input name=\"color\" type=\"color\" "
            "value=\"#3b7ddd\"></label><button>카테고리 추가</button></form>";
        c.Html(SitePage(QStringLiteral("카테고리 추가"), body));
    }

    // --- /sharp/calendar_setting: SMS certification and default alarms ---

    void CalendarSetting()
    {
        if (!RequirePageSession())
            return;
        // The whole record is loaded, changed in part and saved whole. The page has two separate
        // forms, and this is what keeps the settings of the form that was not posted.
        Preferences p = store().Prefs(c.Account());
        QByteArray notice;
        if (c.verb == "POST") {
            if (c.form.Has(QStringLiteral("sms")))
                p.smsAuthorized = c.form.Flag(QStringLiteral("sms"));
            // Browsers send nothing for an unticked checkbox, so the hidden default_alarm field
            // marks that this form was posted. With it present, a missing alarm_program or
            // alarm_sms means off; without it, the alarm settings stay untouched.
            if (c.form.Has(QStringLiteral("default_alarm"))) {
                // The alarm kinds are bits: 2 for the program's own alarm and 16 for the text
                // message. Both ticked gives 18, neither gives 0.
                p.defaultAlarmType = (c.form.Flag(QStringLiteral("alarm_program")) ? 2 : 0) |
                                     (c.form.Flag(QStringLiteral("alarm_sms")) ? 16 : 0);
                const int delta = c.form.Int(QStringLiteral("delta_sec"), -1);
                // The accepted range is 0 to 31,622,400 seconds (366 days), both included. Outside
                // it, or with the -1 fallback, the stored lead time stays while the alarm kinds
                // are still saved.
                if (delta >= 0 && delta <= 366 * 86400)
                    p.defaultDeltaSec = delta;
            }
            store().SetPrefs(c.Account(), p);
            notice =
                "<p class=\"note\">저장했습니다. Orvoplan에서 새로고침하거나 다시 로그인하면 반영됩니다.</p>";
        }
        // Takes the result of a bit test as a bool: for a stored 18, `18 & 16` is 16, which counts
        // as ticked.
        const auto checked = [](bool on) -> QByteArray { return on ? " checked" : ""; };
        QByteArray body = notice;
        // The conditional text is wrapped in QByteArray because two plain C strings cannot be
        // joined with `+`. The hidden sms field holds the opposite of the present state, so the
        // one button works as a toggle: while certified it posts "false".
        body += "<h2>휴대폰 문자메시지 알림</h2><p>" +
                QByteArray(p.smsAuthorized ? "인증되었습니다. 문자메시지 알림을 받을 수 있습니다."
                                           : "아직 인증하지 않았습니다.") +
                "</p><form method=\"post\" action=\"/sharp/calendar_setting\"><input type=\"hidden\" "
                "name=\"sms\" "
                "value=\"" +
                (p.smsAuthorized ? "false" : "true") + "\"><button>" +
                (p.smsAuthorized ? "인증 해제" : "휴대폰 인증하기") + "</button></form>";
        body += "<h2>기본 알림</h2><form method=\"post\" action=\"/sharp/calendar_setting\">"
                "<input type=\"hidden\" name=\"default_alarm\" value=\"1\">"
                "<label><input type=\"checkbox\" name=\"alarm_program\" value=\"true\"" +
                checked(p.defaultAlarmType & 2) +
                "> Orvoplan 알림</label><label><input type=\"checkbox\" name=\"alarm_sms\" value=\"true\"" +
                checked(p.defaultAlarmType & 16) +
                "> 문자메시지 알림</label><label>미리 알림(초) <input "
                "name=\"delta_sec\" value=\"" +
                QByteArray::number(p.defaultDeltaSec) + "\"></label><button>저장</button></form>";
        body += "<p><a href=\"/sharp/category_new\">카테고리 추가/관리</a></p>";
        c.Html(SitePage(QStringLiteral("캘린더 환경설정"), body));
    }

    // --- the mail box ---

    void MailGoto()
    {
        // "/quillo/Goto.orvo?url=<path>": the mail box forwards to one of its own pages.
        const QString target = c.query.Value(QStringLiteral("url"));
        // Only a path below "/quillo/" is followed. Double slashes and backslashes are refused
        // because browsers can read "//name" or "/\name" as the address of another host.
        // "/quillo/Index.orvo?COMMAND=list" passes; an absolute address or an empty value goes to
        // the inbox instead.
        const bool own = target.startsWith(QLatin1String("/quillo/")) &&
                         !target.contains(QLatin1String("//")) && !target.contains(QLatin1Char('\\'));
        c.res.set_redirect(own ? target.toStdString() : std::string("/quillo/Index.orvo?COMMAND=list"));
    }

    // Shows one mail for COMMAND=view and the inbox for any other value, including none. The
    // redirect in MailGoto falls back to this page, and the session is checked here, not there.
    void MailIndex()
    {
        if (!RequirePageSession())
            return;
        const QString command = c.query.Value(QStringLiteral("COMMAND"));
        if (command == QLatin1String("view")) {
            // The account is passed along with the id, so the lookup is made for the signed-in
            // user and not by the number alone. An empty result becomes a 404 page with a way back
            // to the inbox.
            const auto mail = store().ReadMail(c.Account(), Number(c.query.Value(QStringLiteral("MSGID"))));
            if (!mail)
                return c.Html(SitePage(QStringLiteral("메일"),
                                       "<p>메일을 찾을 수 없습니다.</p>"
                                       "<p><a href=\"/quillo/Index.orvo?COMMAND=list\">받은 "
                                       "메일함</a></p>"),
                              404);
            const QByteArray body =
                "<table><tr><th>보낸 사람</th><td>" + H(mail->sender) +
                "</td></tr><tr><th>받은 시각</th><td>" +
                H(mail->received.toString(QStringLiteral("yyyy-MM-dd HH:mm"))) + "</td></tr></table><p>" +
                H(mail->subject) +
                "</p><p class=\"note\">로컬 캘린더 서비스의 메일함에는 제목과 보낸 사람만 있습니다.</p>"
                "<p><a href=\"/quillo/Index.orvo?COMMAND=list\">받은 메일함</a></p>";
            return c.Html(SitePage(mail->subject, body));
        }
        // The unread number comes from its own store call and not from counting the rows below, so
        // it does not depend on the 100 passed to Mails.
        QByteArray body = "<p>읽지 않은 메일 " + QByteArray::number(store().UnreadMailCount(c.Account())) +
                          "통</p><table><tr><th>제목</th><th>보낸 사람</th><th>받은 시각</th></tr>";
        const QList<MailRow> mails = store().Mails(c.Account(), 100);
        for (const MailRow &m : mails)
            body += QByteArray("<tr") + (m.unread ? " class=\"unread\"" : "") +
                    "><td><a href=\"/quillo/Index.orvo?error=login&amp;COMMAND=view&amp;MSGID=" +
                    QByteArray::number(m.id) + "\">" + H(m.subject) + "</a></td><td>" + H(m.sender) +
                    "</td><td>" + H(m.received.toString(QStringLiteral("MM-dd HH:mm"))) + "</td></tr>";
        // Without this row an empty mail box would show a bare table header.
        if (mails.isEmpty())
            body += "<tr><td colspan=\"3\">메일이 없습니다</td></tr>";
        body += "</table>";
        c.Html(SitePage(QStringLiteral("받은 메일함"), body));
    }

    // --- pages for anyone: sign-up, finding an id, the FAQ ---

    void Join()
    {
        QByteArray notice;
        if (c.verb == "POST") {
            // Trimming and lower-casing come before the pattern test, so " Demo " is taken as
            // "demo" and ids cannot differ by case alone. The password is left exactly as typed.
            const QString id = c.form.Value(QStringLiteral("id")).trimmed().toLower();
            const QByteArray pw = c.form.Value(QStringLiteral("pw")).toUtf8();
            // Static, so the pattern is built on the first post and reused by later ones.
            static const QRegularExpression idForm(QStringLiteral("^[a-z0-9_]{3,20}$"));
            if (!idForm.match(id).hasMatch() || pw.size() < 6)
                notice =
                    "<p class=\"note\">아이디는 영문 소문자·숫자·_ 3~20자, 비밀번호는 6자 이상입니다.</p>";
            else if (!store().AddAccount(id, pw, c.form.Value(QStringLiteral("name"), id)))
                notice = "<p class=\"note\">이미 있는 아이디입니다.</p>";
            else
                return c.Html(
                    SitePage(QStringLiteral("가입 완료"),
                             "<p>'" + H(id) + "'(으)로 가입했습니다. Orvoplan에서 로그인하세요.</p>"));
        }
        c.Html(SitePage(
            QStringLiteral("Orvo 가입하기"),
            notice +
                "<form method=\"post\" action=\"/joininorvo/intro.join\"><label>아이디 <input "
                "name=\"id\" required></label><label>이름 <input name=\"name\"></label><label>비밀번호 "
                "<input name=\"pw\" type=\"password\" required></label><button>가입하기</button></form>"));
    }

    // Fixed text without a session check, so it opens for someone who cannot log in.
    void FindId()
    {
        c.Html(SitePage(QStringLiteral("아이디 찾기"),
                        "<p>로컬 캘린더 서비스는 이 컴퓨터에만 있습니다. 데모 계정은 <b>demo</b>입니다.</p>"
                        "<p class=\"note\">비밀번호를 잊었다면 서비스의 데이터 폴더를 지우고 다시 시작하면 "
                        "데모 계정이 새로 만들어집니다.</p><p><a href=\"/login\">로그인</a></p>"));
    }

    void Faq()
    {
        c.Html(SitePage(
            QStringLiteral("도움말/문의"),
            "<h2>Orvoplan에 로그인이 안 돼요</h2><p>로컬 서비스가 실행 중인지 확인하세요. <code>./run</code>"
            "이 서비스와 프로그램을 함께 시작합니다.</p><h2>카테고리는 어디서 추가하나요?</h2><p><a "
            "href=\"/sharp/category_new\">카테고리 추가</a> 페이지에서 추가한 뒤 Orvoplan을 새로고침하세요."
            "</p><h2>문자메시지 알림을 쓰려면?</h2><p><a href=\"/sharp/calendar_setting\">환경설정</a>에서 "
            "휴대폰 인증을 하세요.</p>"));
    }
};

} // namespace

// The verbs listed here decide what reaches a handler: only those registered with POST look at
// `c.verb`. The table says nothing about sessions, so a new page that needs one has to check it in
// its handler.
void RegisterSiteRoutes(RouteTable &t)
{
    using R = SiteRoutes;
    On<R>(t, "GET,POST", "/sharp/category_new", &R::CategoryNew);
    On<R>(t, "GET,POST", "/sharp/calendar_setting", &R::CalendarSetting);
    On<R>(t, "GET", "/quillo/Goto.orvo", &R::MailGoto);
    On<R>(t, "GET", "/quillo/Index.orvo", &R::MailIndex);
    On<R>(t, "GET,POST", "/joininorvo/intro.join", &R::Join);
    On<R>(t, "GET", "/findid/html/index.html", &R::FindId);
    On<R>(t, "GET", "/orvofaq/top.jsp", &R::Faq);
}

} // namespace orvosvc
