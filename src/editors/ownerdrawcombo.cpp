/*
 * Sends both faces of a combo box through one virtual DrawEntry: the delegate calls it for rows of
 * the drop list, and paintEvent calls it for the closed box once the style has drawn the frame.
 */
#include "editors/ownerdrawcombo.h"

#include <QStylePainter>
#include <QStyledItemDelegate>

namespace {

class OwnerDrawDelegate : public QStyledItemDelegate
{
public:
    explicit OwnerDrawDelegate(COwnerDrawCombo *box)
        : QStyledItemDelegate(box)
        , m_box(box)
    {
    }
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        m_box->DrawEntry(*painter, option.rect, index.row(), option.state & QStyle::State_Selected);
    }
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        // A hint of 14 becomes 18 and one of 22 stays; the width is untouched.
        size.setHeight(qMax(size.height(), 18));
        return size;
    }

private:
    // Not owned: the box is the delegate's parent and deletes it.
    COwnerDrawCombo *m_box;
};

} // namespace

COwnerDrawCombo::COwnerDrawCombo(QWidget *parent)
    : QComboBox(parent)
{
    setItemDelegate(new OwnerDrawDelegate(this));
}

void COwnerDrawCombo::paintEvent(QPaintEvent *)
{
    // The style draws the frame and the button only; the entry is ours.
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    option.currentText.clear();
    option.currentIcon = QIcon();
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    const QRect field =
        style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    // With no entry chosen the index is -1, so DrawEntry must cope with it.
    DrawEntry(painter, field, currentIndex(), false);
}
