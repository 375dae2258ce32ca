/*
 * Builds the service's HTML pages as UTF-8 bytes, along with the JSON the main page's script
 * renders from. Each page builder assembles its own body and hands it to Document, which adds the
 * escaped title and the shared style; the body goes through as it is, so the builder must escape
 * any text it puts there. MessengerPage sends mostly empty containers and embeds the output of
 * PageDataJson ahead of the script. Colour and visibility are looked up in the calendar list by
 * id, so an item whose calendar is not in that list is left out of both the JSON and the day tip.
 */
#include "pages.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace orvosvc {

namespace {

// The pages' style and script are resource files of their own (resources/page.css, page.js), read once.
QByteArray Resource(const char *name)
{
    QFile file(QStringLiteral(":/localservice/") + QLatin1String(name));
    // The files are compiled into the program, so a missing one means a broken build; qFatal ends
    // the process rather than serving pages without style or script.
    if (!file.open(QIODevice::ReadOnly))
        qFatal("localservice resource %s missing", name);
    return file.readAll();
}

// The local static is filled on the first call, and C++ runs that initialiser once even when
// several threads arrive together. The returned reference stays valid while the program runs.
const QByteArray &Style()
{
    static const QByteArray style = Resource("page.css");
    return style;
}

const QByteArray &Script()
{
    static const QByteArray script = Resource("page.js");
    return script;
}

// The stored colour text is normalised on the way out. An id that is not in the list gives the
// grey that RgbText returns for an empty text.
QString ColorOf(const QList<CalendarRow> &calendars, qint64 id)
{
    for (const CalendarRow &c : calendars) {
        if (c.id == id)
            return RgbText(c.color);
    }
    return RgbText(QString());
}

// An item is shown only if its calendar is in the list, switched on and not marked BROKEN; an
// unknown id counts as hidden.
bool Visible(const QList<CalendarRow> &calendars, qint64 id)
{
    for (const CalendarRow &c : calendars) {
        if (c.id == id)
            return c.visible && c.status != QLatin1String("BROKEN");
    }
    return false;
}

QByteArray SafeJson(const QJsonDocument &doc)
{
    // Inside <script> a title holding "</script>" must not end the element.
    return doc.toJson(QJsonDocument::Compact).replace("<", "\\u003c");
}

// Only the title is escaped here. The class, body and extra style are inserted untouched, so
// callers pass finished markup. The extra style follows the shared one and therefore wins over
// rules of equal weight.
QByteArray Document(const QString &title, const QByteArray &bodyClass, const QByteArray &body,
                    const QByteArray &extraStyle = {})
{
    QByteArray out;
    out += "<!DOCTYPE html>\n<html lang=\"ko\"><head><meta charset=\"utf-8\">"
           "<meta name=\"viewport\" content=\"width=device-width,initial-scale=1\">"
           "<title>" +
           HtmlEscape(title).toUtf8() + "</title><style>" + Style() + extraStyle +
           "</style></head><body class=\"" + bodyClass + "\">\n" + body + "\n</body></html>\n";
    return out;
}

} // namespace

// Qt's function covers <, >, & and the double quote; the apostrophe is added so the result also
// fits a single-quoted attribute. The replacement runs second, otherwise the "&" of "&#39;" would
// itself be escaped.
QString HtmlEscape(const QString &text)
{
    return text.toHtmlEscaped().replace(QLatin1Char('\''), QLatin1String("&#39;"));
}

// Accepts "rgb(r,g,b)", six hex digits or three, with or without "#". The result is rebuilt from
// numbers, so nothing of the input text reaches the output.
QString RgbText(const QString &color)
{
    const QString c = color.trimmed();
    static const QRegularExpression rgb(
        QStringLiteral("^rgb\\(\\s*(\\d+)\\s*,\\s*(\\d+)\\s*,\\s*(\\d+)\\s*\\)$"),
        QRegularExpression::CaseInsensitiveOption);
    // Each component is cut to its low eight bits instead of being refused: "rgb(300,0,0)" becomes
    // "rgb(44, 0, 0)".
    const auto m = rgb.match(c);
    if (m.hasMatch())
        return QStringLiteral("rgb(%1, %2, %3)")
            .arg(m.captured(1).toInt() & 255)
            .arg(m.captured(2).toInt() & 255)
            .arg(m.captured(3).toInt() & 255);
    QString hex = c.startsWith(QLatin1Char('#')) ? c.mid(1) : c;
    // Short form: each digit is doubled, so "#3b7" becomes "33bb77" and then "rgb(51, 187, 119)".
    // The first operand is made a QString so that "+" joins text.
    if (hex.size() == 3)
        hex = QString(hex[0]) + hex[0] + hex[1] + hex[1] + hex[2] + hex[2];
    // The length is tested first, then toUInt overwrites ok, so six characters that are not hex
    // digits also end in the grey fallback.
    bool ok = hex.size() == 6;
    const uint v = ok ? hex.toUInt(&ok, 16) : 0;
    if (!ok)
        return QStringLiteral("rgb(136, 136, 136)");
    return QStringLiteral("rgb(%1, %2, %3)").arg((v >> 16) & 255).arg((v >> 8) & 255).arg(v & 255);
}

// Works in three passes over the same data: dated items, to-dos, then the calendars offered for
// choice. Items are filtered by calendar visibility, while to-dos all pass.
QByteArray PageDataJson(const PageData &data)
{
    QJsonArray items;
    for (const Occurrence &o : data.month) {
        if (!Visible(data.calendars, o.item.calendarId))
            continue;
        // Memorials have no time of day to show, so they count as all-day whatever their own flag
        // says.
        const bool allday = o.item.allday || o.item.kind == Item::Kind::Memorial;
        QJsonObject i;
        i[QLatin1String("id")] = o.item.id;
        i[QLatin1String("kind")] =
            o.item.kind == Item::Kind::Memorial ? QStringLiteral("M") : QStringLiteral("E");
        i[QLatin1String("title")] = o.item.title;
        // The date is the start day of this occurrence, not of the series, so each occurrence of a
        // repeating event gets its own date under the same id.
        i[QLatin1String("date")] = o.start.date().toString(Qt::ISODate);
        i[QLatin1String("start")] = WireDateTime(o.start);
        i[QLatin1String("end")] = WireDateTime(o.end);
        i[QLatin1String("time")] =
            allday ? QStringLiteral("종일") : o.start.toString(QStringLiteral("HH:mm"));
        i[QLatin1String("color")] = ColorOf(data.calendars, o.item.calendarId);
        // A memorial is reported as not repeating even when it carries a rule; only events get the
        // flag.
        i[QLatin1String("repeating")] = o.item.IsRepeating() && o.item.kind == Item::Kind::Event;
        i[QLatin1String("calendar")] = o.item.calendarId;
        items.append(i);
    }
    QJsonArray todos;
    for (const Item &t : data.todos) {
        QJsonObject o;
        o[QLatin1String("id")] = t.id;
        o[QLatin1String("title")] = t.title;
        o[QLatin1String("priority")] = t.priority;
        o[QLatin1String("due")] = t.dueOn;
        // There is no separate done flag: a to-do is done exactly when its completion stamp is not
        // empty.
        o[QLatin1String("done")] = !t.completedAt.isEmpty();
        o[QLatin1String("parent")] = t.parentId;
        todos.append(o);
    }
    QJsonObject root;
    root[QLatin1String("today")] = data.today.toString(Qt::ISODate);
    root[QLatin1String("day")] = data.day.toString(Qt::ISODate);
    root[QLatin1String("month")] = data.day.toString(QStringLiteral("yyyy-MM"));
    root[QLatin1String("items")] = items;
    root[QLatin1String("todos")] = todos;
    QJsonArray calendars;
    for (const CalendarRow &c : data.calendars) {
        // Stricter than Visible: calendars of service type 1 are left out of this list too, though
        // their items can still appear among the items above.
        if (!c.visible || c.status == QLatin1String("BROKEN") || c.serviceType == 1)
            continue;
        calendars.append(QJsonObject{{QStringLiteral("id"), c.id},
                                     {QStringLiteral("name"), c.name},
                                     {QStringLiteral("writable"), c.writable}});
    }
    root[QLatin1String("calendars")] = calendars;
    return SafeJson(QJsonDocument(root));
}

// The view decides which sections exist at all; the script then finds the containers by id, so the
// ids here and in the script must change together.
QByteArray MessengerPage(const PageLayout &layout, const PageData &data)
{
    const QString view = layout.view;
    const bool single = view == QLatin1String("EventView") || view == QLatin1String("TodoView") ||
                        view == QLatin1String("AllView");
    const bool showEvents = view != QLatin1String("TodoView");
    const bool showTodos = view == QLatin1String("TodoView") || view == QLatin1String("AllView") ||
                           (!single && layout.todoVisible);
    const QByteArray base = layout.small ? "/messenger/?size=small&amp;" : "/messenger/?";
    // The links are written with "&amp;" because they stand inside an HTML attribute; the browser
    // turns it back into "&". With an empty view no tab is marked as current.
    const auto tab = [&](const char *mode, const char *label) -> QByteArray {
        const bool on = view == QLatin1String(mode);
        return QByteArray("<a href=\"/messenger/?size=small&amp;mode=") + mode + "\"" +
               (on ? " class=\"on\"" : "") + ">" + label + "</a>";
    };

    QByteArray body;
    body += "<div id=\"app\"><header><span class=\"nav\"><a id=\"prev\" href=\"#\" title=\"이전 달\">◀</a>"
            "<span id=\"title\"></span><a id=\"next\" href=\"#\" title=\"다음 달\">▶</a></span>"
            "<span class=\"tabs\">" +
            tab("AllView", "전체") + tab("EventView", "일정") + tab("TodoView", "할일") +
            "</span></header>\n<main>";
    body += "<div id=\"month\"></div><div id=\"side\"><div id=\"notice\"></div>";
    if (showEvents)
        body += "<section><h2><a id=\"dayhead\" href=\"#\" title=\"미리보기\"></a>"
                "<a id=\"newevent\" class=\"add\" href=\"#\" title=\"일정 등록\">+</a></h2><ul "
                "id=\"events\"></ul>"
                "</section>";
    if (showTodos)
        body += "<section><h2>할일<a class=\"add\" href=\"/todo/new/\" title=\"할일 등록\">+</a></h2>"
                "<ul id=\"todos\"></ul></section>";
    body +=
        "</div></main>\n<footer>"
        // Each "#" word rides on the address of the page it stands for: a browser without the program
        // opens that page, and the address is a new document, so the navigation is seen before it happens.
        "<span class=\"links\"><a href=\"/sharp/today_schedule#today_schedule\">오늘 일정</a>"
        "<a href=\"/sharp/receive_invitation#receive_invitation\">받은 초대</a>"
        "<a href=\"/sharp/share_receive_invitation#share_receive_invitation\">공유 초대</a>"
        "<a href=\"/sharp/todo_view#todo_view\">할일 보기</a><a href=\"/#top\">캘린더 홈</a></span>"
        "<span class=\"layout\">";
    if (layout.small) {
        // The program takes these over and only resizes its window; the page itself shows the half the
        // narrow window keeps (data-layout, see the script).
        const auto layoutLink = [&](const char *mode, const char *title, const char *glyph) -> QByteArray {
            // The mode goes out twice: in the address, for whoever follows the link, and in
            // data-layout, for the page script.
            return "<a href=\"" + base + "todo_visible=1&amp;mode=" + mode + "\" data-layout=\"" + mode +
                   "\" title=\"" + title + "\">" + glyph + "</a>";
        };
        body += layoutLink("lefthide", "달력 숨기기", "◧") + layoutLink("leftshow", "달력 보이기", "◨") +
                layoutLink("righthide", "목록 숨기기", "▤") + layoutLink("rightshow", "목록 보이기", "▥") +
                // "mode=max" gives the mini window its full size back; the expanded window has no such
                // link (it would shrink it to the mini size).
                layoutLink("max", "크게 보기", "□");
    }
    // The data element comes before the script element, so it is already in the document when the
    // script runs. Its JSON type keeps the browser from executing it.
    body += "</span></footer>"
            "<div id=\"loading\">불러오는 중…</div></div><dialog id=\"editor\"></dialog>\n"
            "<script type=\"application/json\" id=\"orvo-data\">" +
            PageDataJson(data) + "</script>\n<script>" + Script() + "</script>";
    // Each further word brings its own leading space: a small AllView page with lefthide gets
    // "single lefthide", and an expanded root page gets " wide home". The extra blank in front
    // means nothing in HTML.
    QByteArray cls = single ? "single" : "";
    if (!layout.small)
        cls += " wide";
    if (layout.home)
        cls += " home";
    // Only these two exact words may enter the class attribute, because Document does not escape
    // it. Any other value of hide is ignored.
    if (layout.small &&
        (layout.hide == QLatin1String("lefthide") || layout.hide == QLatin1String("righthide")))
        cls += " " + layout.hide.toUtf8();
    return Document(QStringLiteral("Orvo 캘린더"), cls, body);
}

// Expects a valid day: dayOfWeek() gives 0 for an invalid one, which has no entry in the weekday
// table. The items may cover more than the day, as the loop filters them itself.
QByteArray DayTipPage(const QDate &day, const QList<Occurrence> &items, const QList<CalendarRow> &calendars)
{
    // Indexed by dayOfWeek() - 1, Monday first: a Wednesday is 3 and picks entry 2.
    static const char *const kWeek[] = {"월", "화", "수", "목", "금", "토", "일"};
    const QString iso = day.toString(Qt::ISODate);
    QByteArray body = "<div class=\"tip\"><div class=\"head\">" + QByteArray::number(day.month()) + "월 " +
                      QByteArray::number(day.day()) + "일 (" + kWeek[day.dayOfWeek() - 1] +
                      ")<a class=\"add\" href=\"/event/new/" + iso.toUtf8() + "\">+ 일정</a></div><ul>";
    int shown = 0;
    for (const Occurrence &o : items) {
        // Compares the start day only, so an event running from the 9th to the 11th is listed in
        // the tip of the 9th and not in the other two.
        if (o.start.date() != day || !Visible(calendars, o.item.calendarId))
            continue;
        // The tip holds four rows, the first four in the order of the list. A fifth match ends the
        // loop with shown at 5, which is fine because shown is later only compared with 0.
        if (++shown > 4)
            break;
        // The address must say which occurrence is meant. A memorial adds the day at midnight, a
        // repeating event adds the start and end of this occurrence, and a single event needs only
        // its id.
        QString href;
        if (o.item.kind == Item::Kind::Memorial)
            href = QStringLiteral("/memorial/edit/%1/%2T00:00:00").arg(o.item.id).arg(iso);
        else if (o.item.IsRepeating())
            href = QStringLiteral("/event/edit/%1/%2/%3")
                       .arg(o.item.id)
                       .arg(WireDateTime(o.start), WireDateTime(o.end));
        else
            href = QStringLiteral("/event/edit/%1").arg(o.item.id);
        const QString time = o.item.kind == Item::Kind::Memorial ? QStringLiteral("기념일")
                             : o.item.allday                     ? QStringLiteral("종일")
                                                                 : o.start.toString(QStringLiteral("HH:mm"));
        // The title is user text and is escaped for element content; the address and the colour
        // are escaped for the attributes they stand in.
        body += "<li><i style=\"background:" + HtmlEscape(ColorOf(calendars, o.item.calendarId)).toUtf8() +
                "\"></i><span class=\"t\">" + time.toUtf8() + "</span><a href=\"" +
                HtmlEscape(href).toUtf8() + "\">" + HtmlEscape(o.item.title).toUtf8() + "</a></li>";
    }
    if (shown == 0)
        body += "<li class=\"empty\">일정이 없습니다</li>";
    body += "</ul></div>";
    const QByteArray style =
        "body{background:transparent;font-size:11px}.tip{padding:2px 6px}.tip "
        ".head{font-weight:bold;color:#2c4f8c;"
        "display:flex}.tip .add{margin-left:auto;color:#3b7ddd;font-weight:normal}.tip "
        "ul{list-style:none;margin:0;"
        "padding:0}.tip li{display:flex;gap:4px;align-items:center;white-space:nowrap;overflow:hidden}.tip "
        "li i{width:"
        "6px;height:6px;border-radius:3px;flex:none}.tip .t{color:#888}.tip .empty{color:#aaa}";
    return Document(QStringLiteral("일정 미리보기"), "", body, style);
}

// An empty message leaves the red line out. The form posts id, pw and url, the last being the
// hidden target, escaped so that a quote in the address cannot end the attribute.
QByteArray SignInPage(const QString &target, const QString &message)
{
    QByteArray body =
        "<div style=\"max-width:300px;margin:24px auto;font-size:13px\"><h1 style=\"font-size:16px;"
        "color:#2c4f8c\">Orvo 캘린더 로그인</h1>";
    if (!message.isEmpty())
        body += "<p style=\"color:#d24\">" + HtmlEscape(message).toUtf8() + "</p>";
    body += "<form method=\"post\" action=\"/Mail-bin/login.cgi\">"
            "<p><label>아이디<br><input name=\"id\" autofocus style=\"width:100%\"></label></p>"
            "<p><label>비밀번호<br><input name=\"pw\" type=\"password\" style=\"width:100%\"></label></p>"
            "<input type=\"hidden\" name=\"url\" value=\"" +
            HtmlEscape(target).toUtf8() + "\"><p><button type=\"submit\">로그인</button></p></form></div>";
    return Document(QStringLiteral("로그인"), "", body, "html,body{overflow:auto}");
}

// The rows are plain text and are escaped here, so markup in a row would show up literally. An
// empty list still gives one row, saying there is nothing.
QByteArray ListPage(const QString &title, const QStringList &rows)
{
    QByteArray body =
        "<div style=\"max-width:520px;margin:20px auto;font-size:13px\"><h1 style=\"font-size:16px;"
        "color:#2c4f8c\">" +
        HtmlEscape(title).toUtf8() + "</h1><ul>";
    for (const QString &r : rows)
        body += "<li>" + HtmlEscape(r).toUtf8() + "</li>";
    if (rows.isEmpty())
        body += "<li>내용이 없습니다</li>";
    body += "</ul><p><a style=\"color:#3b7ddd\" href=\"/\">Orvo 캘린더로 가기</a></p></div>";
    return Document(title, "", body, "html,body{overflow:auto}");
}

// The title is passed to Document unescaped, since Document escapes it again for the title
// element: "A&B" escaped beforehand would show as "A&amp;B" in the window title.
QByteArray SitePage(const QString &title, const QByteArray &bodyHtml)
{
    const QByteArray body = "<div class=\"site\"><h1>" + HtmlEscape(title).toUtf8() + "</h1>" + bodyHtml +
                            "<p class=\"home\"><a href=\"/\">Orvo 캘린더로 가기</a></p></div>";
    return Document(
        title, "", body,
        "html,body{overflow:auto}.site{max-width:560px;margin:20px auto;font-size:13px;padding:0 12px}"
        ".site h1{font-size:16px;color:#2c4f8c}.site a{color:#3b7ddd}.site table{border-collapse:collapse;"
        "width:100%}.site td,.site th{border-bottom:1px solid #e3e8f0;padding:4px;text-align:left}"
        ".site form{margin:8px 0}.site label{display:block;margin:4px 0}.site .unread{font-weight:bold}"
        ".site .note{color:#666}");
}

} // namespace orvosvc
