#pragma once

class CalendarRequests;
class QCheckBox;
class QWidget;

// The alarm row the editors share: a program box, an SMS box and the lead-time list, which is on while
// either box is ticked.
namespace AlarmRow {

// The program box is now `checked`.
void ProgramToggled(bool checked, const QCheckBox &sms, QWidget &lead);
// The SMS box is now `checked`. True when that settles it (the box went off, or the account may send
// texts); false when the account has yet to be authorised, which each editor asks about in its own way.
bool SmsToggled(bool checked, const QCheckBox &program, QWidget &lead, CalendarRequests &requests);

} // namespace AlarmRow
