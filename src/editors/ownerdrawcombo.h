#pragma once

#include <QComboBox>

// A combo box that draws its entries itself, in the drop list (each row at least 18 pixels high) and on
// the closed box's face; a derived box says how in DrawEntry.
class COwnerDrawCombo : public QComboBox
{
    Q_OBJECT
public:
    explicit COwnerDrawCombo(QWidget *parent = nullptr);

    // Draws entry `index` into `rect`, as the list and the box face show it.
    virtual void DrawEntry(QPainter &painter, const QRect &rect, int index, bool selected) const = 0;

protected:
    void paintEvent(QPaintEvent *event) override;
};
