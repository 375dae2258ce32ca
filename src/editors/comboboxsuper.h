#pragma once

#include "editors/ownerdrawcombo.h"

#include <QColor>
#include <QImage>

#include <map>
#include <memory>
#include <vector>

// What one entry of a CComboBoxSuper may carry besides its list text.
struct ComboEntryData
{
    QColor textColor = Qt::black;   // black (COLORREF 0) is "no colour of its own" for selected entries
    int imageIndex = -1;            // into the box's image list; -1 none
    std::map<int, QString> columns; // texts of columns 1 and up
    bool bold = false;
};

// A drop list whose entries each draw an icon, a colour, bold text and optional columns.
class CComboBoxSuper : public COwnerDrawCombo
{
    Q_OBJECT
public:
    explicit CComboBoxSuper(QWidget *parent = nullptr);
    ~CComboBoxSuper() override;

    // The entry object of entry i, made on first use; null when i is outside 0..count-1. It lives as long
    // as its entry.
    ComboEntryData *GetEntryData(int index);
    // Only reads; null when the entry has none.
    const ComboEntryData *EntryData(int index) const;

    // n columns: the widths become n entries, new ones 50 pixels; the box is repainted.
    void SetColumnCount(int count);
    // Icons: equal cells of `cellWidth` in one strip (magenta see-through); null image for none.
    void SetImageList(const QImage &strip, int cellWidth);
    void SetShowImages(bool show)
    {
        m_showImages = show;
        update();
    }
    bool ShowImages() const { return m_showImages; }
    bool HasImageList() const { return !m_strip.isNull() && m_cellWidth > 0; }
    QSize ImageSize() const;

    void DrawEntry(QPainter &painter, const QRect &rect, int index, bool selected) const override;

    // Pixels per column; more than one entry turns on column drawing.
    std::vector<int> m_columnWidths;

private:
    quint64 KeyOf(int index) const;

    QImage m_strip;
    int m_cellWidth = 0;
    bool m_showImages = true;
    quint64 m_nextKey = 1;
    std::map<quint64, std::unique_ptr<ComboEntryData>> m_entries;
};
