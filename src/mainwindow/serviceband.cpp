#include "mainwindow/serviceband.h"

#include "orvokit/widgets/palette.h"

#include <QEvent>
#include <QPainter>

ServiceBand::ServiceBand(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("serviceBand"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    parent->installEventFilter(this);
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
    // A layout switch resizes the window and may bring the page or a pane forward.
    if (watched == parentWidget() && isVisible() &&
        (event->type() == QEvent::Resize || event->type() == QEvent::ChildAdded ||
         event->type() == QEvent::LayoutRequest)) {
        Place();
        raise();
    }
    return QWidget::eventFilter(watched, event);
}

void ServiceBand::Place()
{
    const QSize outer = parentWidget()->size();
    setGeometry(kMargin, outer.height() - kMargin - kHeight, outer.width() - 2 * kMargin, kHeight);
}

void ServiceBand::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Palette::OrangePale);
    painter.setPen(Palette::OrangeLight);
    painter.drawLine(0, 0, width() - 1, 0);
    QFont font(QStringLiteral("돋움"));
    font.setPixelSize(12);
    painter.setFont(font);
    painter.setPen(Palette::OrangeDark);
    painter.drawText(rect().adjusted(6, 0, -6, 0), Qt::AlignCenter | Qt::TextSingleLine,
                     painter.fontMetrics().elidedText(m_text, Qt::ElideRight, width() - 12));
}
