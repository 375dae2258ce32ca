#include "pages.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace orvosvc {

namespace {

// Shared look of every page: readable at the mini page's 365 x 195 and growing with the window.
const char *const kStyle = R"css(
*{box-sizing:border-box}
html,body{margin:0;padding:0;height:100%;overflow:hidden}
body{font:11px/1.35 "Nanum Gothic","NanumGothic","Malgun Gothic","Apple SD Gothic Neo",sans-serif;color:#333;background:#fff;-webkit-user-select:none;user-select:none}
a{color:inherit;text-decoration:none}
#app{display:flex;flex-direction:column;height:100%}
header{display:flex;align-items:center;gap:4px;height:22px;padding:0 4px;background:#eef3fb;border-bottom:1px solid #d5def0;flex:none}
header .nav{display:flex;align-items:center;gap:2px;font-weight:bold;color:#2c4f8c}
header .nav a{display:inline-block;width:14px;text-align:center;color:#6b84b5}
header .tabs{margin-left:auto;display:flex;gap:1px}
header .tabs a{padding:1px 5px;border-radius:3px;color:#567}
header .tabs a.on{background:#3b7ddd;color:#fff}
main{flex:1;display:flex;min-height:0}
#month{flex:none;width:185px;padding:2px 3px}
#month table{width:100%;border-collapse:collapse;table-layout:fixed}
#month th{font-weight:normal;color:#888;height:14px;font-size:10px}
#month th:first-child,#month td.sun .n{color:#d24}
#month th:last-child,#month td.sat .n{color:#36c}
#month td{height:22px;text-align:center;vertical-align:top;cursor:pointer;border-radius:3px;position:relative}
#month td .n{display:block;line-height:14px}
#month td .dots{display:block;height:4px;line-height:4px;font-size:0}
#month td .dots i{display:inline-block;width:4px;height:4px;border-radius:2px;margin:0 1px}
#month td.other .n{opacity:.35}
#month td.today .n{font-weight:bold;text-decoration:underline}
#month td.sel{background:#dbe7fb}
#month td:hover{background:#eef3fb}
#side{flex:1;display:flex;flex-direction:column;min-width:0;border-left:1px solid #e3e8f0}
section{display:flex;flex-direction:column;min-height:0;flex:1}
section h2{display:flex;align-items:center;margin:0;padding:2px 4px;font-size:11px;color:#2c4f8c;background:#f6f8fc;border-bottom:1px solid #eef1f6;flex:none}
section h2 .add{margin-left:auto;color:#3b7ddd;font-weight:bold;padding:0 3px}
section ul{list-style:none;margin:0;padding:0;overflow-y:auto;flex:1}
section li{display:flex;align-items:center;gap:4px;padding:2px 4px;border-bottom:1px dotted #eef1f6;white-space:nowrap}
section li:hover{background:#f3f7fe}
section li .c{flex:none;width:6px;height:6px;border-radius:3px}
section li .t{flex:none;color:#888;min-width:30px}
section li .title{overflow:hidden;text-overflow:ellipsis;flex:1}
section li.sub{padding-left:14px}
section li.done .title{text-decoration:line-through;color:#aaa}
section li .pri{flex:none;color:#e08a00;font-size:9px}
section li .plus{flex:none;color:#3b7ddd;padding:0 2px}
section .empty{color:#aaa;padding:6px 4px;border:0}
footer{display:flex;gap:6px;align-items:center;height:16px;padding:0 4px;border-top:1px solid #e3e8f0;background:#fafbfd;flex:none;font-size:10px;color:#667;white-space:nowrap;overflow:hidden}
footer .layout{margin-left:auto;display:flex;gap:3px}
footer .layout a{color:#99a}
#loading{position:fixed;inset:0;background:rgba(255,255,255,.75);display:none;align-items:center;justify-content:center;color:#3b7ddd;font-weight:bold}
#loading.on{display:flex}
#notice{color:#d24;padding:6px}
dialog{border:1px solid #c8d3e6;border-radius:6px;padding:10px 12px;min-width:220px;font-size:12px}
dialog h3{margin:0 0 8px;font-size:13px;color:#2c4f8c}
dialog label{display:flex;align-items:center;justify-content:space-between;gap:8px;margin:4px 0}
dialog input[type=text]{flex:1}
dialog .buttons{display:flex;gap:6px;justify-content:flex-end;margin-top:10px}
body.single #month{display:none}
body.single #side{border-left:0}
body.wide{font-size:12px}
body.wide #month{width:auto;flex:1.2}
body.wide #month td{height:auto}
@media (min-width:600px){body.wide #month td{height:48px}body.wide #side{flex:1}}
)css";

const char *const kScript = R"js(
'use strict';
var D = JSON.parse(document.getElementById('orvo-data').textContent);
var sel = D.day, shown = D.month, tipTimer = 0, tipOpen = false;
var WEEK = ['일', '월', '화', '수', '목', '금', '토'];
function pad(n) { return (n < 10 ? '0' : '') + n; }
function iso(d) { return d.getFullYear() + '-' + pad(d.getMonth() + 1) + '-' + pad(d.getDate()); }
function fromIso(s) { var p = s.split('-'); return new Date(+p[0], +p[1] - 1, +(p[2] || 1)); }
function el(tag, cls, text) {
  var e = document.createElement(tag);
  if (cls) e.className = cls;
  if (text !== undefined) e.textContent = text;
  return e;
}
var HOME = document.body.classList.contains('home');
function go(address, data) {
  if (HOME && homeAction(address, data)) return;
  window.location.href = address;
}
function itemsOn(day) { return D.items.filter(function (i) { return i.date === day; }); }
function editAddress(i) {
  if (i.kind === 'M') return '/memorial/edit/' + i.id + '/' + i.date + 'T00:00:00';
  if (i.repeating) return '/event/edit/' + i.id + '/' + i.start + '/' + i.end;
  return '/event/edit/' + i.id;
}
// The day tool tip hands the program its rows as records "id|kind|colour|label|length|title||".
// "#" and "%" would end or escape the address, so the tool tip shows their full-width forms.
function tipRecords(day) {
  return itemsOn(day).slice(0, 10).map(function (i) {
    var title = i.title.replace(/#/g, '\uFF03').replace(/%/g, '\uFF05');
    return i.id + '|' + i.kind + '|' + i.color + '|' + i.time + '|' + title.length + '|' + title + '||';
  }).join('');
}
function openTip(day) {
  if (HOME || !itemsOn(day).length) return;
  tipOpen = true;
  go('/event/tooltip/?t=' + tipRecords(day));
}
function closeTip() {
  clearTimeout(tipTimer);
  if (tipOpen) { tipOpen = false; go('/event/tooltip/out=true'); }
}
function renderMonth() {
  var box = document.getElementById('month');
  if (!box) return;
  var first = fromIso(shown + '-01');
  document.getElementById('title').textContent = first.getFullYear() + '.' + pad(first.getMonth() + 1);
  var start = new Date(first); start.setDate(1 - first.getDay());
  var table = el('table'), head = el('tr');
  WEEK.forEach(function (w) { head.appendChild(el('th', '', w)); });
  table.appendChild(head);
  for (var w = 0; w < 6; ++w) {
    var row = el('tr');
    for (var d = 0; d < 7; ++d) {
      var day = new Date(start); day.setDate(start.getDate() + w * 7 + d);
      var key = iso(day), cell = el('td');
      var cls = [];
      if (day.getMonth() !== first.getMonth()) cls.push('other');
      if (d === 0) cls.push('sun');
      if (d === 6) cls.push('sat');
      if (key === D.today) cls.push('today');
      if (key === sel) cls.push('sel');
      cell.className = cls.join(' ');
      cell.appendChild(el('span', 'n', String(day.getDate())));
      var dots = el('span', 'dots');
      itemsOn(key).slice(0, 3).forEach(function (i) { var dot = el('i'); dot.style.background = i.color; dots.appendChild(dot); });
      cell.appendChild(dots);
      (function (key) {
        cell.onclick = function () { sel = key; renderMonth(); renderDay(); };
        cell.ondblclick = function () { closeTip(); go('/event/new/' + key); };
        cell.onmouseenter = function () { clearTimeout(tipTimer); tipTimer = setTimeout(function () { openTip(key); }, 600); };
        cell.onmouseleave = closeTip;
      })(key);
      row.appendChild(cell);
    }
    table.appendChild(row);
  }
  box.replaceChildren(table);
}
function renderDay() {
  var list = document.getElementById('events');
  if (!list) return;
  var d = fromIso(sel);
  var head = document.getElementById('dayhead');
  head.textContent = (d.getMonth() + 1) + '월 ' + d.getDate() + '일 (' + WEEK[d.getDay()] + ')';
  head.href = '/messenger/daytip?cursor=' + sel;
  document.getElementById('newevent').href = '/event/new/' + sel;
  var items = itemsOn(sel);
  list.replaceChildren();
  if (!items.length) list.appendChild(el('li', 'empty', '일정이 없습니다'));
  items.forEach(function (i) {
    var li = el('li'), a = el('a', 'title', i.title || '(제목 없음)'), c = el('span', 'c');
    c.style.background = i.color;
    a.href = editAddress(i);
    a._data = i;
    li.appendChild(c);
    li.appendChild(el('span', 't', i.kind === 'M' ? '기념일' : i.time));
    li.appendChild(a);
    li.onclick = function (e) { if (e.target !== a) a.click(); };
    list.appendChild(li);
  });
}
function renderTodos() {
  var list = document.getElementById('todos');
  if (!list) return;
  list.replaceChildren();
  var tops = D.todos.filter(function (t) { return !t.parent; });
  if (!tops.length) list.appendChild(el('li', 'empty', '할일이 없습니다'));
  function row(t, parent) {
    var li = el('li', (parent ? 'sub' : '') + (t.done ? ' done' : ''));
    var a = el('a', 'title', t.title || '(제목 없음)');
    a.href = parent ? '/todo/sub/edit/' + t.id + '/' + parent.id : '/todo/edit/' + t.id;
    a._data = t;
    li.appendChild(el('span', 'pri', '★'.repeat(Math.max(0, Math.min(5, t.priority)))));
    li.appendChild(a);
    if (t.due) li.appendChild(el('span', 't', t.due.slice(5).replace('-', '/')));
    if (!parent) {
      var plus = el('a', 'plus', '+');
      plus.href = '/todo/new/' + t.id;
      plus.title = '작은 할일 추가';
      li.appendChild(plus);
    }
    list.appendChild(li);
  }
  tops.forEach(function (t) {
    row(t, null);
    D.todos.filter(function (s) { return s.parent === t.id; }).forEach(function (s) { row(s, t); });
  });
}
// In a plain browser (the service's own home page) the editor addresses open small forms that write
// through the same requests the program makes.
function send(path, body) {
  return fetch(path, { method: 'POST', credentials: 'same-origin', body: body,
                       headers: { 'Content-Type': 'application/x-www-form-urlencoded' } })
    .then(function (r) { return r.text().then(function (t) {
      if (!r.ok || t.indexOf('<ERROR') >= 0) throw new Error(t);
      return t;
    }); });
}
function failed() { document.getElementById('notice').textContent = '저장하지 못했습니다. 입력을 확인해 주세요.'; }
function field(form, label, input) {
  var l = el('label', '', label); l.appendChild(input); form.appendChild(l); return input;
}
function input(type, value) { var i = el('input'); i.type = type; if (value !== undefined) i.value = value; return i; }
function openForm(title, build, buttons) {
  var d = document.getElementById('editor');
  var form = el('form');
  form.method = 'dialog';
  form.appendChild(el('h3', '', title));
  var values = build(form);
  var row = el('div', 'buttons');
  buttons.forEach(function (b) {
    var button = el('button', '', b[0]);
    button.type = 'button';
    button.onclick = function () { d.close(); b[1](values); };
    row.appendChild(button);
  });
  var cancel = el('button', '', '취소');
  cancel.type = 'button';
  cancel.onclick = function () { d.close(); };
  row.appendChild(cancel);
  form.appendChild(row);
  d.replaceChildren(form);
  d.showModal();
}
function enc(s) { return encodeURIComponent(s); }
function stampNow() { var d = new Date(); return iso(d) + 'T' + pad(d.getHours()) + ':' + pad(d.getMinutes()) + ':' + pad(d.getSeconds()); }
function eventForm(day) {
  openForm(day + ' 일정 등록', function (f) {
    var v = { title: field(f, '제목', input('text')), cal: field(f, '캘린더', el('select')),
              allday: field(f, '하루 종일', input('checkbox')), start: field(f, '시작', input('time', '09:00')),
              end: field(f, '끝', input('time', '10:00')) };
    (D.calendars || []).filter(function (c) { return c.writable; }).forEach(function (c) {
      var o = el('option', '', c.name); o.value = c.id; v.cal.appendChild(o);
    });
    return v;
  }, [['저장', function (v) {
    var ymd = day.replace(/-/g, ''), all = v.allday.checked;
    var body = 'event[title]=' + enc(v.title.value) + '&event[calendar_id]=' + v.cal.value +
      '&event[allday]=' + all + '&event[start_at]=' + ymd + (all ? '' : 'T' + v.start.value + ':00') +
      '&event[end_at]=' + ymd + (all ? '' : 'T' + v.end.value + ':00') + '&meta[set_alarm]=false';
    send('/calendars/' + v.cal.value + '/events.xml', body).then(event_update, failed);
  }]]);
}
function itemForm(i) {
  var path = '/calendars/' + i.calendar + (i.kind === 'M' ? '/memorials/' : '/events/') + i.id + '.xml';
  var buttons = [];
  if (i.repeating) {
    buttons.push(['이 날만 삭제', function () {
      send(path, 'meta_event[modify_type]=oneday&meta_event[start_at]=' + i.start + '&_method=delete').then(event_update, failed);
    }]);
  }
  buttons.push([i.repeating ? '모두 삭제' : '삭제', function () {
    send(path, (i.repeating ? 'meta_event[modify_type]=all' : '') + '&_method=delete').then(event_update, failed);
  }]);
  openForm(i.title || '(제목 없음)', function (f) {
    f.appendChild(el('p', '', i.date + ' ' + (i.kind === 'M' ? '기념일' : i.time)));
    return {};
  }, buttons);
}
function todoForm(parent) {
  openForm(parent ? '작은 할일 등록' : '할일 등록', function (f) {
    var v = { title: field(f, '제목', input('text')), priority: field(f, '중요도', el('select')),
              due: field(f, '마감일', input('date')) };
    for (var p = 0; p <= 5; ++p) { var o = el('option', '', String(p)); o.value = p; v.priority.appendChild(o); }
    v.priority.value = 3;
    v.title.maxLength = 80;
    return v;
  }, [['저장', function (v) {
    var body = 'todo[title]=' + enc(v.title.value) + '&todo[priority]=' + v.priority.value +
      (v.due.value ? '&todo[duedate_on]=' + v.due.value : '') + '&meta[set_alarm]=false' +
      (parent ? '&todo[parent_id]=' + parent : '');
    send('/todos.xml', body).then(todo_reload, failed);
  }]]);
}
function todoActions(t) {
  var base = 'todo[title]=' + enc(t.title) + '&todo[priority]=' + t.priority + '&todo[duedate_on]=' + t.due;
  openForm(t.title || '(제목 없음)', function () { return {}; }, [
    [t.done ? '완료 취소' : '완료', function () {
      send('/todos/' + t.id, base + '&todo[completed_at]=' + (t.done ? '' : stampNow()) + '&_method=put').then(todo_reload, failed);
    }],
    ['삭제', function () { send('/todos/' + t.id, '&_method=delete').then(todo_reload, failed); }]]);
}
function homeAction(address, data) {
  var path = address.replace(/^[a-z]+:\/\/[^\/]+/, ''), m;
  if ((m = path.match(/^\/event\/new\/(\d{4}-\d\d-\d\d)$/))) { eventForm(m[1]); return true; }
  if (/^\/(event|memorial)\/edit\//.test(path) && data) { itemForm(data); return true; }
  if (path === '/todo/new/') { todoForm(0); return true; }
  if ((m = path.match(/^\/todo\/new\/(\d+)$/))) { todoForm(+m[1]); return true; }
  if (/^\/todo\/(sub\/)?edit\//.test(path) && data) { todoActions(data); return true; }
  return false;
}
if (HOME) {
  document.addEventListener('click', function (e) {
    var a = e.target.closest && e.target.closest('a');
    if (a && a.getAttribute('href') && homeAction(a.getAttribute('href'), a._data)) e.preventDefault();
  }, true);
}
function render() { renderMonth(); renderDay(); renderTodos(); }
function loading(on) { document.getElementById('loading').className = on ? 'on' : ''; }
function load(done) {
  fetch('/messenger/data.json?month=' + shown + '&day=' + sel, { credentials: 'same-origin', cache: 'no-store' })
    .then(function (r) { if (!r.ok) throw new Error(r.status); return r.json(); })
    .then(function (j) { D = j; document.getElementById('notice').textContent = ''; done(); loading(false); })
    .catch(function () { loading(false); document.getElementById('notice').textContent = '일정을 불러오지 못했습니다. 다시 로그인해 주세요.'; });
}
// Called by the program.
function miniLoading() { loading(true); }
function event_reload() { load(function () { renderMonth(); renderDay(); }); }
function todo_reload() { load(renderTodos); }
function event_update() { load(render); }
function shiftMonth(n) {
  var d = fromIso(shown + '-01'); d.setMonth(d.getMonth() + n);
  shown = iso(d).slice(0, 7);
  sel = shown === D.today.slice(0, 7) ? D.today : shown + '-01';
  event_reload();
}
document.getElementById('prev').onclick = function (e) { e.preventDefault(); shiftMonth(-1); };
document.getElementById('next').onclick = function (e) { e.preventDefault(); shiftMonth(1); };
document.addEventListener('contextmenu', function (e) { e.preventDefault(); });
render();
)js";

QString ColorOf(const QList<CalendarRow> &calendars, qint64 id)
{
    for (const CalendarRow &c : calendars) {
        if (c.id == id)
            return RgbText(c.color);
    }
    return RgbText(QString());
}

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

QByteArray Document(const QString &title, const QByteArray &bodyClass, const QByteArray &body,
                    const QByteArray &extraStyle = {})
{
    QByteArray out;
    out += "<!DOCTYPE html>\n<html lang=\"ko\"><head><meta charset=\"utf-8\">"
           "<meta name=\"viewport\" content=\"width=device-width,initial-scale=1\">"
           "<title>" +
           HtmlEscape(title).toUtf8() + "</title><style>" + kStyle + extraStyle +
           "</style></head><body class=\"" + bodyClass + "\">\n" + body + "\n</body></html>\n";
    return out;
}

} // namespace

QString HtmlEscape(const QString &text)
{
    return text.toHtmlEscaped().replace(QLatin1Char('\''), QLatin1String("&#39;"));
}

QString RgbText(const QString &color)
{
    const QString c = color.trimmed();
    static const QRegularExpression rgb(
        QStringLiteral("^rgb\\(\\s*(\\d+)\\s*,\\s*(\\d+)\\s*,\\s*(\\d+)\\s*\\)$"),
        QRegularExpression::CaseInsensitiveOption);
    const auto m = rgb.match(c);
    if (m.hasMatch())
        return QStringLiteral("rgb(%1, %2, %3)")
            .arg(m.captured(1).toInt() & 255)
            .arg(m.captured(2).toInt() & 255)
            .arg(m.captured(3).toInt() & 255);
    QString hex = c.startsWith(QLatin1Char('#')) ? c.mid(1) : c;
    if (hex.size() == 3)
        hex = QString(hex[0]) + hex[0] + hex[1] + hex[1] + hex[2] + hex[2];
    bool ok = hex.size() == 6;
    const uint v = ok ? hex.toUInt(&ok, 16) : 0;
    if (!ok)
        return QStringLiteral("rgb(136, 136, 136)");
    return QStringLiteral("rgb(%1, %2, %3)").arg((v >> 16) & 255).arg((v >> 8) & 255).arg(v & 255);
}

QByteArray PageDataJson(const PageData &data)
{
    QJsonArray items;
    for (const Occurrence &o : data.month) {
        if (!Visible(data.calendars, o.item.calendarId))
            continue;
        const bool allday = o.item.allday || o.item.kind == Item::Kind::Memorial;
        QJsonObject i;
        i[QLatin1String("id")] = o.item.id;
        i[QLatin1String("kind")] =
            o.item.kind == Item::Kind::Memorial ? QStringLiteral("M") : QStringLiteral("E");
        i[QLatin1String("title")] = o.item.title;
        i[QLatin1String("date")] = o.start.date().toString(Qt::ISODate);
        i[QLatin1String("start")] = WireDateTime(o.start);
        i[QLatin1String("end")] = WireDateTime(o.end);
        i[QLatin1String("time")] =
            allday ? QStringLiteral("종일") : o.start.toString(QStringLiteral("HH:mm"));
        i[QLatin1String("color")] = ColorOf(data.calendars, o.item.calendarId);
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
        if (!c.visible || c.status == QLatin1String("BROKEN") || c.serviceType == 1)
            continue;
        calendars.append(QJsonObject{{QStringLiteral("id"), c.id},
                                     {QStringLiteral("name"), c.name},
                                     {QStringLiteral("writable"), c.writable}});
    }
    root[QLatin1String("calendars")] = calendars;
    return SafeJson(QJsonDocument(root));
}

QByteArray MessengerPage(const PageLayout &layout, const PageData &data)
{
    const QString view = layout.view;
    const bool single = view == QLatin1String("EventView") || view == QLatin1String("TodoView") ||
                        view == QLatin1String("AllView");
    const bool showEvents = view != QLatin1String("TodoView");
    const bool showTodos = view == QLatin1String("TodoView") || view == QLatin1String("AllView") ||
                           (!single && layout.todoVisible);
    const QByteArray base = layout.small ? "/messenger/?size=small&amp;" : "/messenger/?";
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
        "<a href=\"/sharp/today_schedule#today_schedule\">오늘 일정</a>"
        "<a href=\"/sharp/receive_invitation#receive_invitation\">받은 초대</a>"
        "<a href=\"/sharp/share_receive_invitation#share_receive_invitation\">공유 초대</a>"
        "<a href=\"/sharp/todo_view#todo_view\">할일 보기</a><a href=\"/#top\">캘린더 홈</a>"
        "<span class=\"layout\">";
    if (layout.small) {
        body += "<a href=\"" + base +
                "todo_visible=1&amp;mode=lefthide\" title=\"달력 숨기기\">◧</a>"
                "<a href=\"" +
                base +
                "todo_visible=1&amp;mode=leftshow\" title=\"달력 보이기\">◨</a>"
                "<a href=\"" +
                base +
                "todo_visible=1&amp;mode=righthide\" title=\"목록 숨기기\">▤</a>"
                "<a href=\"" +
                base + "todo_visible=1&amp;mode=rightshow\" title=\"목록 보이기\">▥</a>";
    }
    body += "<a href=\"" + base +
            "todo_visible=1&amp;mode=max\" title=\"크게 보기\">□</a></span></footer>"
            "<div id=\"loading\">불러오는 중…</div></div><dialog id=\"editor\"></dialog>\n"
            "<script type=\"application/json\" id=\"orvo-data\">" +
            PageDataJson(data) + "</script>\n<script>" + kScript + "</script>";
    QByteArray cls = single ? "single" : "";
    if (!layout.small)
        cls += " wide";
    if (layout.home)
        cls += " home";
    return Document(QStringLiteral("Orvo 캘린더"), cls, body);
}

QByteArray DayTipPage(const QDate &day, const QList<Occurrence> &items, const QList<CalendarRow> &calendars)
{
    static const char *const kWeek[] = {"월", "화", "수", "목", "금", "토", "일"};
    const QString iso = day.toString(Qt::ISODate);
    QByteArray body = "<div class=\"tip\"><div class=\"head\">" + QByteArray::number(day.month()) + "월 " +
                      QByteArray::number(day.day()) + "일 (" + kWeek[day.dayOfWeek() - 1] +
                      ")<a class=\"add\" href=\"/event/new/" + iso.toUtf8() + "\">+ 일정</a></div><ul>";
    int shown = 0;
    for (const Occurrence &o : items) {
        if (o.start.date() != day || !Visible(calendars, o.item.calendarId))
            continue;
        if (++shown > 4)
            break;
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

} // namespace orvosvc
