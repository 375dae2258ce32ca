/*
 * Draws combo entries with optional icon, own colour, bold text and columns. The extras of an
 * entry live in a map, under a key that the entry carries in its item data, so they stay with it
 * when rows above are inserted or removed. GetEntryData creates them on first use, while painting
 * goes through the read-only EntryData and creates nothing. Model signals drop them together with
 * their rows.
 */
#include "editors/comboboxsuper.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QPainter>

namespace {

// A role of its own leaves Qt::UserRole, the default role of itemData(), free for the box's users.
constexpr int kEntryKeyRole = Qt::UserRole + 40;
const QColor kColumnLine(0xC0, 0xC0, 0xC0);

} // namespace

CComboBoxSuper::CComboBoxSuper(QWidget *parent)
    : COwnerDrawCombo(parent)
    , m_columnWidths(100, 50)
{
    // Entry objects go with their entries.
    connect(model(), &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [this](const QModelIndex &, int first, int last) {
                // The signal arrives before the rows go, so their keys can still be read here. Key
                // 0 means the entry never had an object.
                for (int i = first; i <= last; ++i)
                    if (const quint64 key = KeyOf(i))
                        m_entries.erase(key);
            });
    // A reset announces no single rows, so the whole map is emptied.
    connect(model(), &QAbstractItemModel::modelAboutToBeReset, this, [this] { m_entries.clear(); });
}

CComboBoxSuper::~CComboBoxSuper() = default;

quint64 CComboBoxSuper::KeyOf(int index) const
{
    // An entry without a key yields an invalid variant and therefore 0, which is never handed out
    // because m_nextKey starts at 1.
    return itemData(index, kEntryKeyRole).toULongLong();
}

ComboEntryData *CComboBoxSuper::GetEntryData(int index)
{
    if (index < 0 || index >= count())
        return nullptr;
    if (const quint64 key = KeyOf(index)) {
        auto found = m_entries.find(key);
        if (found != m_entries.end())
            return found->second.get();
    }
    // Reached when the entry has no key or its key is no longer in the map. Keys count up and are
    // not reused, so a new object can't be mistaken for an earlier entry's.
    const quint64 key = m_nextKey++;
    auto &slot = m_entries[key];
    slot = std::make_unique<ComboEntryData>();
    setItemData(index, key, kEntryKeyRole);
    return slot.get();
}

const ComboEntryData *CComboBoxSuper::EntryData(int index) const
{
    if (index < 0 || index >= count())
        return nullptr;
    // Key 0 is not in the map, so an entry without an object ends as null here.
    auto found = m_entries.find(KeyOf(index));
    return found == m_entries.end() ? nullptr : found->second.get();
}

void CComboBoxSuper::SetColumnCount(int count)
{
    // Widths already set are kept: going from {100, 50} to three columns gives {100, 50, 50}. A
    // count below 1 is taken as 1.
    m_columnWidths.resize(size_t(qMax(1, count)), 50);
    update();
    // The open list is a separate widget that update() on the box doesn't repaint.
    view()->viewport()->update();
}

void CComboBoxSuper::SetImageList(const QImage &strip, int cellWidth)
{
    // The format needs an alpha channel, or writing pixel value 0 below would give black instead
    // of transparent. A null image stays null and skips the loops.
    m_strip = strip.convertToFormat(QImage::Format_ARGB32);
    m_cellWidth = cellWidth;
    // Magenta is see-through, as in every picture of the program.
    for (int y = 0; y < m_strip.height(); ++y)
        for (int x = 0; x < m_strip.width(); ++x)
            if ((m_strip.pixel(x, y) & 0xFFFFFF) == 0xFF00FF)
                m_strip.setPixel(x, y, 0);
    update();
}

QSize CComboBoxSuper::ImageSize() const
{
    return HasImageList() ? QSize(m_cellWidth, m_strip.height()) : QSize();
}

void CComboBoxSuper::DrawEntry(QPainter &painter, const QRect &rect, int index, bool selected) const
{
    if (count() == 0 || index < 0 || index >= count())
        return;
    painter.save();
    const QPalette pal = palette();
    // Only the starting colour: an entry with an object replaces it below, so on an unselected
    // entry even the default black wins over the palette.
    QColor textColor = pal.color(QPalette::Text);
    if (selected) {
        painter.fillRect(rect, pal.color(QPalette::Highlight));
        textColor = pal.color(QPalette::HighlightedText);
    } else {
        painter.fillRect(rect, pal.color(QPalette::Base));
    }
    QRect r = rect.adjusted(1, 1, -1, -1);
    const ComboEntryData *entry = EntryData(index);
    if (HasImageList() && m_showImages && entry && entry->imageIndex >= 0) {
        // The strip is one row of cells: image 2 with 16-pixel cells starts at x = 32.
        const QRect cell(entry->imageIndex * m_cellWidth, 0, m_cellWidth, m_strip.height());
        painter.drawImage(r.topLeft(), m_strip, cell);
    }
    // Applies to entries without a picture too, so that all texts start at the same x.
    if (HasImageList() && m_showImages)
        r.setLeft(r.left() + m_cellWidth);
    if (entry && entry->bold) {
        QFont bold = painter.font();
        bold.setWeight(QFont::Bold);
        painter.setFont(bold);
    }
    // A selected entry keeps its own colour unless it has none (black).
    if (entry && !(selected && entry->textColor == QColor(Qt::black)))
        textColor = entry->textColor;
    painter.setPen(textColor);
    const int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine;
    // With a single column the text gets all the remaining width and the stored width is not used.
    if (m_columnWidths.size() <= 1) {
        painter.drawText(r, flags, itemText(index));
    } else {
        int x = r.left();
        for (size_t column = 0; column < m_columnWidths.size(); ++column) {
            const int width = m_columnWidths[column];
            const QRect cellRect(x, r.top(), width, r.height());
            QString text;
            if (column == 0)
                text = itemText(index);
            else if (entry) {
                auto found = entry->columns.find(int(column));
                if (found != entry->columns.end())
                    text = found->second;
            }
            painter.drawText(cellRect.adjusted(2, 0, -2, 0), flags, text);
            if (column + 1 < m_columnWidths.size()) {
                // The pen is shared with the text, so it is set back after the line. No line
                // follows the last column.
                painter.setPen(kColumnLine);
                painter.drawLine(cellRect.right(), r.top(), cellRect.right(), r.bottom());
                painter.setPen(textColor);
            }
            x += width;
        }
    }
    painter.restore();
}
