/*
 * Shapes a frameless pop-up after its skin picture. InitHelper loads the picture for the
 * orientation, then DrawRound renders it off-screen at the current size and turns the result into
 * the window mask. Painting goes through the same DrawHelper, so the visible picture and the mask
 * agree.
 */
#include "skin/orvotooltip.h"

#include "orvokit/widgets/graphicsext.h"
#include "orvokit/widgets/imageext.h"

#include <QKeyEvent>
#include <QPainter>

COrvoToolTip::COrvoToolTip(unsigned, QWidget *parent)
    : QDialog(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
}

COrvoToolTip::~COrvoToolTip() = default;

void COrvoToolTip::InitHelper(int, const QString &, int orientation)
{
    m_orientation = orientation;
    m_handCursor = CDrawHelper::LoadCursorById(4010, QPoint(6, 0));
    if (orientation == 0) {
        m_skin.LoadImage(CDrawHelper::SkinBitmapPath(4015), 1, QSize(27, 42));
        m_skin.SetResizeMargins(1, QMargins(10, 20, 5, 5));
    } else {
        m_skin.LoadImage(CDrawHelper::SkinBitmapPath(4016), 1, QSize(27, 42));
        m_skin.SetResizeMargins(1, QMargins(5, 5, 10, 20));
    }
    DrawRound();
}

void COrvoToolTip::DrawHelper(QPainter &painter, const QRect &rect)
{
    m_skin.DrawBackground(painter, rect, 1);
}

void COrvoToolTip::DrawRound()
{
    // A resize can arrive before InitHelper has loaded the skin; the mask is then left alone until
    // InitHelper calls this itself.
    if (!m_skin.HasImage() || size().isEmpty())
        return;
    CImageExt image;
    image.Create(size());
    {
        // The inner scope ends the painter before the image is read for the region.
        QPainter p(&image.Image());
        DrawHelper(p, rect());
    }
    setMask(CGraphicsExt::CreateTransRgn(image.Image()));
    image.Destroy();
}

void COrvoToolTip::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    DrawHelper(p, rect());
}

void COrvoToolTip::keyPressEvent(QKeyEvent *event)
{
    // Escape never closes a skinned window.
    if (event->key() == Qt::Key_Escape) {
        // QDialog's own handler would reject the dialog on this key.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void COrvoToolTip::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    DrawRound();
}
