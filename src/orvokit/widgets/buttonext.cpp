/*
 * Draws a button from a strip of picture cells, else through a CDrawHelper, else as a plain
 * palette face. Events and setters record what changed and mostly just request a repaint;
 * paintEvent then asks CurrentState for a number from 1 to 5 and picks the cell or helper state by
 * it. ContentSize prefers the strip and then the helper too, so the suggested size fits what is
 * painted.
 */
#include "orvokit/widgets/buttonext.h"

#include "orvokit/widgets/graphicsext.h"

#include <QEnterEvent>
#include <QFontMetrics>
#include <QPainter>

CButtonExt::CButtonExt(QWidget *parent)
    : QAbstractButton(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover);
}

CButtonExt::~CButtonExt() = default;

void CButtonExt::SetImageList(const QImage &strip, int cellWidth, const QColor &mask)
{
    m_strip = mask.isValid() ? CGraphicsExt::KeyedImage(strip, mask.rgb()) : strip;
    // Without a usable cell width the whole strip counts as one cell.
    m_cellWidth = cellWidth > 0 ? cellWidth : strip.width();
    update();
}

void CButtonExt::SetIcons(int normal, int hot, int pressed, int disabled, int focused)
{
    // The order must match the state numbers 1 to 5, because paintEvent reads entry state - 1.
    m_icons = {normal, hot, pressed, disabled, focused};
    update();
}

int CButtonExt::CellCount() const
{
    return m_cellWidth > 0 ? m_strip.width() / m_cellWidth : 0;
}

void CButtonExt::SetDrawHelper(CDrawHelper *helper, bool owned)
{
    // Setting the helper that is already owned must not reset the pointer, as that would delete
    // the object still in use. It stays owned whatever `owned` says; another helper frees the old
    // one.
    if (m_ownedHelper.get() != helper)
        m_ownedHelper.reset(owned ? helper : nullptr);
    m_helper = helper;
    update();
}

void CButtonExt::SetHoverCursor(const QCursor &cursor)
{
    m_hoverCursor = cursor;
    m_hasHoverCursor = true;
    setCursor(cursor);
}

void CButtonExt::SetPreviewState(int state)
{
    // Zero turns the preview off and returns the button to its real state; 9 is cut to 5.
    m_previewState = qBound(0, state, 5);
    update();
}

int CButtonExt::CurrentState() const
{
    // The first match wins: a focused button under the mouse reports 2, not 5, and a disabled one
    // reports 4 even while hovered.
    if (m_previewState)
        return m_previewState;
    if (!isEnabled())
        return 4;
    if (isDown())
        return 3;
    if (m_hot)
        return 2;
    if (hasFocus())
        return 5;
    return 1;
}

QSize CButtonExt::ContentSize() const
{
    if (!m_strip.isNull())
        return QSize(m_cellWidth, m_strip.height());
    if (m_helper && m_helper->HasImage())
        return m_helper->StateSize();
    if (m_helper) {
        // Measured in the hot state's font too: a link underlines on hover, and the line sits below the
        // descent of some faces, so the button must be tall enough to show it.
        const QFontMetrics fm(m_helper->Font(1));
        const QFontMetrics hot(m_helper->Font(2));
        const QMargins m = m_helper->ContentMargins(1);
        const int width = qMax(fm.horizontalAdvance(text()), hot.horizontalAdvance(text()));
        // With the underline at 3, a line width of 1 and a descent of 3, one pixel falls below the
        // face, and the height grows by 2 * (1 + 1) = 4.
        const int below = qMax(0, hot.underlinePos() + hot.lineWidth() - hot.descent());
        // The caption is centred, so room for the line below means the same room above.
        const int height = qMax(fm.height(), hot.height()) + 2 * (below + 1);
        return QSize(width + m.left() + m.right() + 2, height + m.top() + m.bottom());
    }
    return QSize(40, 20);
}

void CButtonExt::SizeToContent()
{
    resize(ContentSize());
}

QSize CButtonExt::sizeHint() const
{
    return ContentSize();
}

void CButtonExt::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const int state = CurrentState();
    if (!m_strip.isNull()) {
        const int cells = CellCount();
        int cell = m_icons[size_t(state - 1)];
        // An index outside the strip, such as -1, shows the first cell instead of nothing.
        if (cell < 0 || cell >= cells)
            cell = 0;
        p.drawImage(QPoint(0, 0), m_strip, QRect(cell * m_cellWidth, 0, m_cellWidth, m_strip.height()));
        // The picture stands for the whole button, so the caption is not drawn over it.
        return;
    }
    if (m_helper) {
        m_helper->DrawBackground(p, rect(), state);
        if (!text().isEmpty()) {
            const int align = m_helper->Enum(0, CDrawHelper::EnumAlign, CDrawHelper::AlignCenter);
            const int flags = Qt::TextSingleLine | Qt::AlignVCenter |
                              (align == CDrawHelper::AlignLeft ? Qt::AlignLeft : Qt::AlignHCenter);
            m_helper->DrawText(p, rect(), text(), state, flags);
        }
        return;
    }
    // No picture at all: a plain face, so the button is still usable.
    p.fillRect(rect(), palette().button());
    p.setPen(palette().buttonText().color());
    p.drawText(rect(), Qt::AlignCenter, text());
}

void CButtonExt::enterEvent(QEnterEvent *event)
{
    m_hot = true;
    update();
    QAbstractButton::enterEvent(event);
}

void CButtonExt::leaveEvent(QEvent *event)
{
    m_hot = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void CButtonExt::changeEvent(QEvent *event)
{
    // Being enabled or disabled changes what CurrentState returns, so the face must be drawn
    // again.
    if (event->type() == QEvent::EnabledChange)
        update();
    QAbstractButton::changeEvent(event);
}
