/*
 * Each handler takes its own box's new state and reads the other box, so the lead-time widget is
 * disabled only when both are off.
 */
#include "editors/alarmrow.h"

#include "service/calendarrequests.h"

#include <QCheckBox>

namespace AlarmRow {

void ProgramToggled(bool checked, const QCheckBox &sms, QWidget &lead)
{
    if (checked)
        lead.setEnabled(true);
    else if (!sms.isChecked())
        lead.setEnabled(false);
}

bool SmsToggled(bool checked, const QCheckBox &program, QWidget &lead, CalendarRequests &requests)
{
    if (!checked) {
        if (!program.isChecked())
            lead.setEnabled(false);
        return true;
    }
    if (requests.CheckSmsAuthorization()) {
        lead.setEnabled(true);
        return true;
    }
    // The lead widget keeps its present state here.
    return false;
}

} // namespace AlarmRow
