/*
 * Shows a picture as a frameless window of the same shape, which closes and deletes itself when it
 * loses activation and then reports ID_CLOSED to the target given to SetNotify.
 */
#include "notify/phonetooltip.h"

#include "orvokit/widgets/drawhelper.h"
#include "orvokit/widgets/graphicsext.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QTimer>

CPhoneToolTip::CPhoneToolTip()
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("PhoneToolTip"));
    setWindowTitle(QStringLiteral("PhoneToolTip"));
    setAttribute(Qt::WA_DeleteOnClose);
    // The picture's own size (the manifest's); a stand-in of that size when it is missing.
    m_picture = CDrawHelper::LoadBitmapById(kPictureId, QSize());
}

CPhoneToolTip::~CPhoneToolTip()
{
    if (m_notifyTarget && m_command) {
        auto command = m_command;
        // Posted with a copy of the command, so it runs after this object is gone; Qt drops it if
        // the target dies first.
        QTimer::singleShot(0, m_notifyTarget.data(), [command] { command(ID_CLOSED); });
    }
}

void CPhoneToolTip::SetNotify(QWidget *target, std::function<void(int)> command)
{
    m_notifyTarget = target;
    m_command = std::move(command);
}

bool CPhoneToolTip::Create(QWidget *owner, int x, int y)
{
    if (m_picture.isNull())
        return false;
    const QSize size = m_picture.size();
    QScreen *screen = QGuiApplication::screenAt(QPoint(x, y));
    if (!screen && owner)
        screen = owner->screen();
    // right() is the last pixel inside. With right() 1919 and width 200, x 1720 still fits, while
    // 1721 flips to 1521.
    if (screen && x + size.width() > screen->availableGeometry().right() + 1) {
        m_flipped = true;
        x -= size.width();
    }
    // Passing the flags keeps it a top-level window; setParent also hides it, so show comes later.
    if (owner)
        setParent(owner, windowFlags());
    setGeometry(x, y, size.width(), size.height());
    setMask(CGraphicsExt::CreateTransRgn(m_picture));
    show();
    raise();
    activateWindow();
    return true;
}

void CPhoneToolTip::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.drawImage(0, 0, CGraphicsExt::KeyedImage(m_picture));
}

bool CPhoneToolTip::event(QEvent *event)
{
    if (event->type() == QEvent::WindowDeactivate && isVisible()) {
        close();
        return true;
    }
    return QWidget::event(event);
}
