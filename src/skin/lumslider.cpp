/*
 * Turns mouse and key input on a picture-drawn horizontal slider into a new value plus a track-bar
 * code. The mouse handlers go through SetPointToPos, which maps a pixel to a value, while
 * keyPressEvent works the value out itself. Both set the value before they call
 * PostMessageToParent, because the hScroll signal carries value() as it stands at that moment.
 * paintEvent does the opposite mapping, from value to thumb pixel. m_dragging ties the handlers
 * together: a press sets it, moves and the release act on it, and painting picks the pressed thumb
 * by it.
 */
#include "skin/lumslider.h"

#include "orvokit/widgets/graphicsext.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

CLumSlider::CLumSlider(QWidget *parent)
    : QAbstractSlider(parent)
{
    setOrientation(Qt::Horizontal);
    setSingleStep(1);
    setPageStep(10);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    // A setValue from outside sends no hScroll, so this connection is what gets such a change
    // painted.
    connect(this, &QAbstractSlider::valueChanged, this, qOverload<>(&QWidget::update));
}

CLumSlider::~CLumSlider() = default;

void CLumSlider::LoadBitmaps(const QImage &channel, const QImage &normalThumb, const QImage &pressedThumb,
                             const QImage &focusedThumb, int margin)
{
    m_channel = channel;
    // m_normal has to be set first, since a null pressed or focused picture falls back to it.
    m_normal = CGraphicsExt::KeyedImage(normalThumb);
    m_pressed = pressedThumb.isNull() ? m_normal : CGraphicsExt::KeyedImage(pressedThumb);
    m_focused = focusedThumb.isNull() ? m_normal : CGraphicsExt::KeyedImage(focusedThumb);
    m_margin = margin;
    m_thumbX = margin;
    m_thumbY = height() / 2 - m_normal.height() / 2;
    update();
}

void CLumSlider::LoadBitmaps(int channelId, int normalId, int pressedId, int focusedId, int margin)
{
    const QImage normal = CDrawHelper::LoadBitmapById(normalId);
    LoadBitmaps(CDrawHelper::LoadBitmapById(channelId), normal,
                pressedId ? CDrawHelper::LoadBitmapById(pressedId) : QImage(),
                focusedId ? CDrawHelper::LoadBitmapById(focusedId) : QImage(), margin);
}

void CLumSlider::ChangeBitmaps(const QImage &channel)
{
    m_channel = channel;
    update();
}

void CLumSlider::SetHotCursor(const QCursor &cursor)
{
    m_hotCursor = cursor;
    m_hasHotCursor = true;
    setCursor(cursor);
}

void CLumSlider::SetAlternateColors(bool on)
{
    m_alternate = on;
    update();
}

int CLumSlider::TravelWidth() const
{
    // The thumb width comes off once because m_thumbX is the thumb's left edge. A 40 pixel slider
    // with margin 5 and an 8 pixel thumb leaves 40 - 10 - 8 = 22. A very narrow widget makes this
    // negative.
    return width() - 2 * m_margin - m_normal.width();
}

// Returns true only when the value changed, which is how the mouse handlers decide whether to
// report. Half the thumb's width is taken off so that the thumb centres on the pointer.
bool CLumSlider::SetPointToPos(const QPoint &point)
{
    const int m = minimum();
    const int M = maximum();
    const int offset = point.x() - m_normal.width() / 2 - m_margin;
    m_thumbX = offset;
    // At least 1, so a widget too narrow for any travel does not divide by zero.
    const int W = qMax(1, TravelWidth());
    // With range 0 to 100, travel 22, margin 5 and an 8 pixel thumb, x = 20 gives offset 11, and
    // 101 / 22 * 11 = 50.5 is cut to 50.
    int pos = m + int(double(M + 1 - m) / W * offset);
    // The track bar keeps its position within the range, so a point past either end is the end itself;
    // comparing after that keeps a drag beyond the end from reporting changes that do not happen.
    pos = qBound(m, pos, M);
    if (pos == value())
        return false;
    setValue(pos);
    return true;
}

void CLumSlider::PostMessageToParent(int code)
{
    // The slider only reports; the dialog that made it listens like anyone else (connected first, so it
    // acts before other listeners see the result).
    Q_EMIT hScroll(code, value());
}

void CLumSlider::paintEvent(QPaintEvent *)
{
    QImage buffer(size(), QImage::Format_RGB32);
    buffer.fill(palette().window().color());
    {
        QPainter p(&buffer);
        const int H = height();
        if (!m_channel.isNull()) {
            // One pixel column of the channel, taken from column 6 and row 5, is stretched over
            // the whole widget. Smaller pictures fall back to their last column or row.
            const int sx = qMin(6, m_channel.width() - 1);
            const int sy = qMin(5, m_channel.height() - 1);
            const int sh = qMax(1, qMin(H, m_channel.height() - sy));
            p.drawImage(rect(), m_channel, QRect(sx, sy, 1, sh));
        }
        const int m = minimum();
        const int M = maximum();
        // QAbstractSlider keeps the maximum at or above the minimum, so the divisor is at least 1.
        // For range 0 to 100 and travel 22, value 50 gives 10.89, cut to 10, and margin 5 puts the
        // thumb at 15.
        const double step = double(TravelWidth()) / double(M - m + 1);
        m_thumbX = m_margin + int(step * value() - step * m);
        const QColor a = m_alternate ? QColor(187, 95, 0) : QColor(193, 193, 193);
        const QColor b = m_alternate ? QColor(252, 170, 84) : QColor(222, 222, 222);
        p.setPen(QPen(a, 1));
        p.drawLine(5, H / 2 - 1, width() - 5, H / 2 - 1);
        p.setPen(QPen(b, 1));
        p.drawLine(5, H / 2, width() - 5, H / 2);
        // Pressed is tested before focused because a press also takes the focus.
        const QImage &thumb = m_dragging ? m_pressed : (hasFocus() ? m_focused : m_normal);
        m_thumbY = H / 2 - m_normal.height() / 2;
        if (!thumb.isNull())
            p.drawImage(QPoint(m_thumbX, m_thumbY), thumb);
    }
    // Composed off screen and copied in one piece, so a drag does not flicker.
    QPainter(this).drawImage(0, 0, buffer);
}

void CLumSlider::mousePressEvent(QMouseEvent *event)
{
    // Accepting other buttons and a repeated left press keeps them from restarting the drag or
    // passing on to the parent widget.
    if (event->button() != Qt::LeftButton || m_dragging) {
        event->accept();
        return;
    }
    m_dragging = true;
    m_moved = false;
    setFocus(Qt::MouseFocusReason);
    if (SetPointToPos(event->position().toPoint())) {
        m_moved = true;
        PostMessageToParent(TB_THUMBTRACK);
    }
    repaint();
    event->accept();
}

void CLumSlider::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_hovering) {
        m_hovering = true;
        update();
    }
    if (m_dragging && SetPointToPos(event->position().toPoint())) {
        m_moved = true;
        PostMessageToParent(TB_THUMBTRACK);
        repaint();
    }
    event->accept();
}

void CLumSlider::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !m_dragging) {
        event->accept();
        return;
    }
    // Cleared before the repaint so that the thumb returns to its unpressed picture.
    m_dragging = false;
    if (SetPointToPos(event->position().toPoint())) {
        PostMessageToParent(TB_THUMBTRACK);
        m_moved = true;
    }
    // A click that changed nothing sends no code; otherwise one TB_THUMBPOSITION closes the run of
    // TB_THUMBTRACK codes.
    if (m_moved) {
        PostMessageToParent(TB_THUMBPOSITION);
        m_moved = false;
    }
    repaint();
    event->accept();
}

// Unlike the mouse path, a handled key reports its code even when the value stays put: Home at the
// minimum still sends TB_TOP. Steps stop at the range ends, so 95 plus a page of 10 with maximum
// 100 gives 100.
void CLumSlider::keyPressEvent(QKeyEvent *event)
{
    const int p = value();
    const int m = minimum();
    const int M = maximum();
    int pos = p;
    int code = -1;
    switch (event->key()) {
    case Qt::Key_PageUp:
        pos = qMax(p - pageStep(), m);
        code = TB_PAGEUP;
        break;
    case Qt::Key_PageDown:
        pos = qMin(p + pageStep(), M);
        code = TB_PAGEDOWN;
        break;
    case Qt::Key_End:
        pos = M;
        code = TB_BOTTOM;
        break;
    case Qt::Key_Home:
        pos = m;
        code = TB_TOP;
        break;
    case Qt::Key_Left:
    case Qt::Key_Up: // the track bar's own handling of the vertical arrows: a line either way
        pos = qMax(p - singleStep(), m);
        code = TB_LINEUP;
        break;
    case Qt::Key_Right:
    case Qt::Key_Down:
        pos = qMin(p + singleStep(), M);
        code = TB_LINEDOWN;
        break;
    default:
        // Calls QWidget rather than QAbstractSlider, so the base slider's own key handling cannot
        // change the value without a code.
        QWidget::keyPressEvent(event);
        return;
    }
    setValue(pos);
    repaint();
    PostMessageToParent(code);
    event->accept();
}

void CLumSlider::keyReleaseEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_End:
    case Qt::Key_Home:
    case Qt::Key_Left:
    case Qt::Key_Right:
        // A held key also produces auto-repeat releases; tracking ends with the real one.
        if (!event->isAutoRepeat())
            PostMessageToParent(TB_ENDTRACK);
        event->accept();
        return;
    default:
        QWidget::keyReleaseEvent(event);
    }
}

void CLumSlider::enterEvent(QEnterEvent *event)
{
    QAbstractSlider::enterEvent(event);
}

void CLumSlider::leaveEvent(QEvent *event)
{
    m_hovering = false;
    update();
    QAbstractSlider::leaveEvent(event);
}

void CLumSlider::wheelEvent(QWheelEvent *event)
{
    // The wheel does not move this slider; every change has to reach the parent as a code.
    event->ignore();
}
