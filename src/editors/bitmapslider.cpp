/*
 * Shows a level as two images joined at a split point and lets the mouse and keyboard change it.
 * Pos2Pixel turns the level into the split for painting, and Pixel2Pos turns a mouse position back
 * into a level. Each change to m_pos is bounded to m_min..m_max. User input is reported through
 * notify, as MOVING during a drag and MOVED on release or a handled key, while SetPos and SetRange
 * emit nothing.
 */
#include "editors/bitmapslider.h"

#include "orvokit/widgets/controlext.h"
#include "orvokit/widgets/drawhelper.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionFocusRect>
#include <QStylePainter>

CBitmapSlider::CBitmapSlider(QWidget *parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
}

CBitmapSlider::~CBitmapSlider() = default;

void CBitmapSlider::SetCtrlId(int id)
{
    m_id = id;
    CControlExt::SetDlgCtrlID(this, id);
}

void CBitmapSlider::SetBitmapChannel(const QImage &channel, const QImage &active)
{
    m_channel = channel;
    m_active = active;
    // The widget takes the channel's size because paintEvent draws the images unscaled from the
    // top left corner.
    if (!m_channel.isNull())
        resize(m_channel.size());
    update();
}

bool CBitmapSlider::SetBitmapChannel(int channelId, int activeId)
{
    bool channelMissing = false;
    bool activeMissing = false;
    const QImage channel = CDrawHelper::LoadBitmapById(channelId, {}, &channelMissing);
    const QImage active = CDrawHelper::LoadBitmapById(activeId, channel.size(), &activeMissing);
    // A missing active image is replaced by a null one, which makes paintEvent draw the channel
    // alone. The channel is set either way, so false does not mean that nothing changed.
    SetBitmapChannel(channel, activeMissing ? QImage() : active);
    return !channelMissing && !activeMissing;
}

void CBitmapSlider::SetUpImportance()
{
    SetBitmapChannel(207, 208);
    // The range must precede the position, because SetPos clamps to the range in force.
    SetRange(0, 5);
    SetPos(3);
    update();
}

void CBitmapSlider::SetRange(int min, int max, bool redraw)
{
    m_min = min;
    // A max below min collapses the range to the single value min, and the old position is then
    // pulled into the new range.
    m_max = max > min ? max : min;
    m_pos = qBound(m_min, m_pos, m_max);
    if (redraw)
        update();
}

void CBitmapSlider::SetPos(int pos)
{
    m_pos = qBound(m_min, pos, m_max);
    update();
}

void CBitmapSlider::SetMargin(int left, int top, int right, int bottom)
{
    m_marginLeft = left;
    m_marginTop = top;
    m_marginRight = right;
    m_marginBottom = bottom;
}

int CBitmapSlider::ChannelWidth() const
{
    return m_channel.isNull() ? width() : m_channel.width();
}

int CBitmapSlider::Pos2Pixel(int pos) const
{
    // A range of one value would divide by zero below.
    if (m_max == m_min)
        return m_marginLeft;
    // With range 0..5, a channel 60 wide and no left margin, level 3 gives 3 / 5 * 60 = 36.
    return m_marginLeft + int(double(pos - m_min) / double(m_max - m_min) * ChannelWidth());
}

int CBitmapSlider::Pixel2Pos(int pixel) const
{
    // One past the truncated level, so a click anywhere in the k-th segment gives k; the lowest
    // value can only be reached from the keyboard.
    const int wc = qMax(1, ChannelWidth());
    const int x = pixel - m_marginLeft;
    // With range 0..5 and a width of 60, x = 30 gives 2.5, truncated to 2, plus 1 = 3. At x = 60
    // the sum is 6, which the bound brings back to 5.
    const int pos = int(double(x) / double(wc) * (m_max - m_min) + m_min) + 1;
    return qBound(m_min, pos, m_max);
}

QSize CBitmapSlider::sizeHint() const
{
    return m_channel.isNull() ? QSize(60, 12) : m_channel.size();
}

void CBitmapSlider::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    if (m_channel.isNull()) {
        // No artwork: a plain bar so the level can still be seen and set.
        p.fillRect(rect(), QColor(0xE4, 0xE4, 0xE4));
        p.fillRect(QRect(0, 0, Pos2Pixel(m_pos), height()), QColor(0xFF, 0x78, 0x00));
    } else if (!m_active.isNull() && isEnabled()) {
        // Both images are cut at the same x, so the active part ends exactly where the plain
        // channel begins. A disabled slider takes the last branch and shows no level.
        const int split = Pos2Pixel(m_pos);
        p.drawImage(QPoint(0, 0), m_active, QRect(0, 0, split, m_active.height()));
        p.drawImage(QPoint(split, 0), m_channel,
                    QRect(split, 0, m_channel.width() - split, m_channel.height()));
    } else {
        p.drawImage(QPoint(0, 0), m_channel);
    }
    if (hasFocus() && isEnabled() && m_drawFocusRect) {
        QStyleOptionFocusRect option;
        option.initFrom(this);
        option.rect = rect();
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &p, this);
    }
}

void CBitmapSlider::mousePressEvent(QMouseEvent *event)
{
    if (!isEnabled() || event->button() != Qt::LeftButton)
        return;
    setFocus(Qt::MouseFocusReason);
    // The press moves the level without a notification; the release reports it, even if the mouse
    // never moved.
    m_dragging = true;
    m_pos = Pixel2Pos(event->position().toPoint().x());
    update();
}

void CBitmapSlider::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_dragging)
        return;
    const int pos = Pixel2Pos(event->position().toPoint().x());
    // Movement within one segment leaves the level unchanged and emits nothing.
    if (pos != m_pos) {
        m_pos = pos;
        update();
        Q_EMIT notify(WM_BITMAPSLIDER_MOVING, m_id, m_pos);
    }
}

void CBitmapSlider::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_dragging || event->button() != Qt::LeftButton)
        return;
    m_dragging = false;
    update();
    Q_EMIT notify(WM_BITMAPSLIDER_MOVED, m_id, m_pos);
}

void CBitmapSlider::keyPressEvent(QKeyEvent *event)
{
    if (!isEnabled()) {
        QWidget::keyPressEvent(event);
        return;
    }
    int pos = m_pos;
    switch (event->key()) {
    // Page Up and the Up arrow lower the value, Page Down and the Down arrow raise it.
    case Qt::Key_PageUp:
        pos -= m_page;
        break;
    case Qt::Key_PageDown:
        pos += m_page;
        break;
    case Qt::Key_Home:
        pos = m_min;
        break;
    case Qt::Key_End:
        pos = m_max;
        break;
    case Qt::Key_Left:
    case Qt::Key_Up:
        pos -= 1;
        break;
    case Qt::Key_Right:
    case Qt::Key_Down:
        pos += 1;
        break;
    default:
        // The base class ignores the key, so it can travel on to the parent.
        QWidget::keyPressEvent(event);
        return;
    }
    // Steps may overshoot and are clamped here. MOVED is sent even if the level stays put, as with
    // End at the maximum.
    m_pos = qBound(m_min, pos, m_max);
    update();
    Q_EMIT notify(WM_BITMAPSLIDER_MOVED, m_id, m_pos);
    event->accept();
}

bool CBitmapSlider::event(QEvent *event)
{
    // The arrows belong to the slider rather than to focus movement; Tab still moves the focus.
    if (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        switch (key->key()) {
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Up:
        case Qt::Key_Down:
            if (event->type() == QEvent::ShortcutOverride) {
                // Accepting the override makes Qt deliver the arrow as a normal key press, which
                // reaches keyPressEvent, instead of triggering a shortcut.
                event->accept();
                return true;
            }
            break;
        default:
            break;
        }
    }
    return QWidget::event(event);
}

void CBitmapSlider::focusInEvent(QFocusEvent *event)
{
    // The focus rectangle depends on hasFocus(), so gaining or losing focus needs a repaint.
    update();
    QWidget::focusInEvent(event);
}

void CBitmapSlider::focusOutEvent(QFocusEvent *event)
{
    update();
    QWidget::focusOutEvent(event);
}

void CBitmapSlider::changeEvent(QEvent *event)
{
    // The enabled state decides whether the active image is drawn.
    if (event->type() == QEvent::EnabledChange)
        update();
    QWidget::changeEvent(event);
}
