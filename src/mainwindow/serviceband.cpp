/*
 * The band keeps only its text and recomputes its place from the row control whenever text is
 * shown or, while visible, when the window or row moves, resizes or appears.
 */
#include "mainwindow/serviceband.h"

#include "orvokit/widgets/palette.h"

#include <QEvent>
#include <QPainter>

ServiceBand::ServiceBand(QWidget *parent, QWidget *row)
    : QWidget(parent)
    , m_row(row)
{
    setObjectName(QStringLiteral("serviceBand"));
    // Clicks pass through to whatever lies beneath the band.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // The parent must not be null; the row may be.
    parent->installEventFilter(this);
    if (row)
        row->installEventFilter(this);
    hide();
}

void ServiceBand::ShowText(const QString &text)
{
    m_text = text;
    setVisible(!text.isEmpty());
    if (text.isEmpty())
        return;
    Place();
    raise();
    update();
}

bool ServiceBand::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Resize:
    case QEvent::Move:
    case QEvent::Show:
        // A layout switch resizes the window, moves the caption and may bring a pane forward.
        if (isVisible() && (watched == parentWidget() || watched == m_row)) {
            Place();
            raise();
        }
        break;
    default:
        break;
    }
    // The base returns false, so the watched widget still gets its event.
    return QWidget::eventFilter(watched, event);
}

void ServiceBand::Place()
{
    // The row must share the band's parent, as its geometry is used unconverted. Without a row, a
    // 425-wide parent gives left 36, top 28, width 384, height 19.
    const QRect row = m_row ? m_row->geometry() : QRect(40, 30, 330, 15);
    const int left = std::max(0, row.left() - 4);
    setGeometry(left, row.top() - 2, parentWidget()->width() - kMargin - left, row.height() + 4);
}

void ServiceBand::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Palette::OrangePale);
    painter.setPen(Palette::OrangeLight);
    // The outline extends one pixel past its rectangle, hence the shrink.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    QFont font(QStringLiteral("돋움"));
    font.setPixelSize(12);
    painter.setFont(font);
    painter.setPen(Palette::OrangeDark);
    const QRect text = rect().adjusted(6, 0, -6, 0);
    painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     painter.fontMetrics().elidedText(m_text, Qt::ElideRight, text.width()));
}
