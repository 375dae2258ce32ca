/*
 * Fills a combo from a calendar list and paints each entry in its calendar's colour. Painting
 * finds the calendar again through the numeric id in the item data, so colour and label come from
 * the list as it is at that moment. The pointer is kept, so SetCalendars has to run again before
 * the old list goes away.
 */
#include "editors/categorylist.h"

#include "editors/categorylabel.h"
#include "service/calendarrequests.h"

#include <QPainter>

namespace {

QColor FromColorRef(quint32 ref)
{
    // Red is in the lowest byte: 0x000080FF gives red 255, green 128, blue 0.
    return QColor(int(ref & 0xFF), int((ref >> 8) & 0xFF), int((ref >> 16) & 0xFF));
}

} // namespace

CCategoryList::CCategoryList(QWidget *parent)
    : COwnerDrawCombo(parent)
{
}

void CCategoryList::SetCalendars(const CalendarList *calendars)
{
    m_calendars = calendars;
    // Keeps the rebuild quiet: clear() and the first addItem would otherwise report index changes
    // to listeners.
    const QSignalBlocker blocker(this);
    clear();
    if (!calendars)
        return;
    for (const _comboItem &item : calendars->items)
        addItem(CategoryLabel(item), item.ItemData());
}

void CCategoryList::DrawEntry(QPainter &painter, const QRect &rect, int index, bool selected) const
{
    if (!m_calendars || index < 0 || index >= count())
        return;
    const QVariant data = itemData(index);
    // Entries with no id or with -1 stay unpainted.
    if (!data.isValid() || data.toInt() == -1)
        return;
    const qint32 itemId = data.toInt();
    const _comboItem *calendar = nullptr;
    for (const _comboItem &item : m_calendars->items)
        if (item.ItemData() == itemId) {
            calendar = &item;
            break;
        }
    painter.save();
    if (calendar) {
        const QRect r = rect.adjusted(0, 0, -1, -1);
        painter.fillRect(rect, FromColorRef(calendar->color));
        painter.setPen(Qt::white);
        painter.drawRect(r);
        painter.setPen(itemId == 0 ? Qt::black : Qt::white);
        painter.drawText(rect.adjusted(2, 0, -2, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                         CategoryLabel(*calendar));
    }
    // This frame covers the white one above, so the selected entry ends up black.
    painter.setPen(selected ? Qt::black : Qt::white);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(rect.adjusted(0, 0, -1, -1));
    painter.restore();
}
