#pragma once

#include "agenda.h"
#include "servicestore.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>

namespace orvosvc {

// Which compact page: the expanded page, the mini combined page, or a mini single list.
struct PageLayout
{
    bool small = false;
    QString view; // "", "EventView", "TodoView" or "AllView"
    bool todoVisible = true;
    bool home = false; // the service's root page in a browser
    QString hide;      // "lefthide" (the list only) or "righthide" (the calendar only) in a narrow window
};

// What a page shows: the month around `day`, that day's items and the to-do list.
struct PageData
{
    QDate today;
    QDate day;
    QList<Occurrence> month; // occurrences of the visible weeks
    QList<CalendarRow> calendars;
    QList<Item> todos;
};

// The JSON the page scripts render from (also embedded in the page for the first paint).
QByteArray PageDataJson(const PageData &data);
QByteArray MessengerPage(const PageLayout &layout, const PageData &data);
// The small page of the web tool tip: one day's items with links that open the program's editors.
QByteArray DayTipPage(const QDate &day, const QList<Occurrence> &items, const QList<CalendarRow> &calendars);
// The browser sign-in form; `target` is where a successful sign-in goes (already checked to be ours).
QByteArray SignInPage(const QString &target, const QString &message);
// A plain page of the service opened in the user's browser ("오늘 일정", "받은 초대" ...).
QByteArray ListPage(const QString &title, const QStringList &rows);

// A page of the service's web site: a title and HTML the caller built (its texts already escaped).
QByteArray SitePage(const QString &title, const QByteArray &bodyHtml);

QString HtmlEscape(const QString &text);
// "rgb(r, g, b)" of a colour in any of the service's forms; "rgb(136, 136, 136)" when unreadable.
QString RgbText(const QString &color);

} // namespace orvosvc
