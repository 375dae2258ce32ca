#pragma once

#include "orvokit/widgets/drawhelper.h"
#include "skin/orvoskinexport.h"

#include <QCursor>
#include <QDialog>

// A borderless pop-up shaped by its skin picture: every magenta pixel is outside the window. Orientation
// 0 has the pointer at the top left, any other the pointer at the bottom right.
class ORVOSKIN_EXPORT COrvoToolTip : public QDialog
{
    Q_OBJECT
public:
    COrvoToolTip(unsigned templateId, QWidget *parent = nullptr);
    ~COrvoToolTip() override;

    int Orientation() const { return m_orientation; }

protected:
    void InitHelper(int unused1, const QString &unused2, int orientation);
    void DrawHelper(QPainter &painter, const QRect &rect);
    void DrawRound();

    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

    CDrawHelper m_skin;
    int m_flag = 0;
    int m_orientation = 1;
    QCursor m_handCursor;
};
