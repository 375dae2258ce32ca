# An independent reader of the file the synchronisation writes: one JSON object per event or to-do.
import json
import sys

from icalendar import Calendar

with open(sys.argv[1], 'rb') as f:
    cal = Calendar.from_ical(f.read())
out = []
for c in cal.walk():
    if c.name not in ('VEVENT', 'VTODO'):
        continue
    item = {'kind': c.name, 'uid': str(c.get('UID')), 'summary': str(c.get('SUMMARY', ''))}
    for key in ('DTSTART', 'DTEND', 'DUE', 'COMPLETED'):
        if key in c:
            v = c.decoded(key)
            item[key.lower()] = v.isoformat()
            tz = getattr(v, 'tzinfo', None)
            item[key.lower() + '_zone'] = str(tz) if tz else ''
    if 'RRULE' in c:
        item['rrule'] = c['RRULE'].to_ical().decode()
    if 'EXDATE' in c:
        lists = c['EXDATE'] if isinstance(c['EXDATE'], list) else [c['EXDATE']]
        item['exdate'] = sorted(str(d.dt)[:10] for dl in lists for d in dl.dts)
    for key in ('PRIORITY', 'STATUS', 'RELATED-TO', 'X-ORVO-ID'):
        if key in c:
            item[key.lower()] = str(c[key])
    alarms = [a for a in c.subcomponents if a.name == 'VALARM']
    if alarms:
        item['trigger'] = int(alarms[0].decoded('TRIGGER').total_seconds())
    out.append(item)
print(json.dumps(out, ensure_ascii=False))
