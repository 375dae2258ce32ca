#pragma once

#include "editors/ownerdrawcombo.h"

struct CalendarList;

// The event editor's category list (1085): each calendar drawn on its own colour with a white label
// ("(공유)" for shared ones), the add-category entry in black, the selected entry framed in black. Item data
// is the calendar's numeric id.
class CCategoryList : public COwnerDrawCombo
{
    Q_OBJECT
public:
    explicit CCategoryList(QWidget *parent = nullptr);

    // Rebuilds the entries from the list, one to one; the list must outlive the box or be set again.
    void SetCalendars(const CalendarList *calendars);
    const CalendarList *Calendars() const { return m_calendars; }

    void DrawEntry(QPainter &painter, const QRect &rect, int index, bool selected) const override;

private:
    const CalendarList *m_calendars = nullptr;
};
