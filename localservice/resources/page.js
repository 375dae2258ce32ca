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
// The layout links: the program cancels the navigation and resizes its window, so the page shows the
// half that stays itself; a browser follows the link and the page comes with the class already set.
function setLayout(mode) {
  document.body.classList.remove('lefthide', 'righthide');
  if (mode === 'lefthide' || mode === 'righthide') document.body.classList.add(mode);
}
Array.prototype.forEach.call(document.querySelectorAll('a[data-layout]'), function (a) {
  a.addEventListener('click', function () { setLayout(a.getAttribute('data-layout')); });
});
render();
