/*
 * Frames a web view in a picture-shaped bubble that deletes itself on closing. Create places the
 * bubble, adds the close button and shows it; Navigate then puts the view inside. That order is
 * required, because Navigate uses the owner and the button that Create stores. The button, the end
 * of the view and the loss of activation all lead to the same queued close.
 */
#include "notify/caltooltip2.h"

#include "notify/notifydeps.h"
#include "orvokit/widgets/drawhelper.h"
#include "orvokit/widgets/graphicsext.h"
#include "orvokit/widgets/screengeometry.h"
#include "skin/orvobutton.h"

#include <QEvent>
#include <QPainter>

using namespace Qt::StringLiterals;

const QString CCalToolTip2::kWindowTitle = u"CalToolTip"_s;

CCalToolTip2::CCalToolTip2(const NotifyWindowsDeps &deps)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    , m_deps(deps)
{
    setObjectName(u"CCalToolTip2"_s);
    setWindowTitle(kWindowTitle);
    setAttribute(Qt::WA_DeleteOnClose);
    m_picture = CDrawHelper::LoadBitmapById(kBubble, QSize(kWidth, kHeight));
}

CCalToolTip2::~CCalToolTip2() = default;

bool CCalToolTip2::Create(QWidget *owner, int x, int y)
{
    // The owner is kept for openWebView and does not become the Qt parent.
    m_owner = owner;
    const ScreenGeometry &screens = m_deps.screens ? *m_deps.screens : ScreenGeometry::System();
    const QRect workArea = screens.NearestTo(QPoint(x, y)).workArea;
    // A bubble ending exactly at the work area's edge still fits. Otherwise it moves left by its
    // full width, so its right edge lands on the requested x, and the picture is mirrored to
    // match.
    if (x + kWidth > workArea.x() + workArea.width()) {
        m_flipped = true;
        x -= kWidth;
        m_picture = m_picture.mirrored(true, false);
    }
    setGeometry(x, y, kWidth, kHeight);

    m_close = new COrvoButton(this);
    m_close->setObjectName(u"IDC_CLOSE"_s);
    m_close->SetImageList(CDrawHelper::LoadBitmapById(kCloseButton, QSize(40, 7)), 8);
    m_close->SetIcons(0, 1, 2, 3, 4);
    m_close->ModifyStyleExt(0, CButtonExt::StyleTransparent);
    m_close->setGeometry(kWidth - 15, 5, 7, 7);
    m_close->SetHoverCursor(CDrawHelper::LoadCursorById(184, QPoint(6, 0)));
    connect(m_close, &QAbstractButton::clicked, this,
            [this] { QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection); });
    // The mask is cut from the picture, so it has to follow the mirroring above.
    setMask(CGraphicsExt::CreateTransRgn(m_picture));
    show();
    return true;
}

// Returns false when there is no web view hook or it yields no view. The bubble then stays open
// without content, and closing it is left to the caller or the user.
bool CCalToolTip2::Navigate(const QString &address)
{
    if (!m_deps.openWebView)
        return false;
    m_view = m_deps.openWebView(m_owner, this, address);
    if (!m_view)
        return false;
    m_view->setGeometry(0, 6, kWidth - 6, kHeight - 12);
    m_view->show();
    // The view was created after the button and would otherwise cover it.
    m_close->raise();
    // At logout the engine closes the view before it goes; the bubble goes with it.
    connect(m_view, &QObject::destroyed, this,
            [this] { QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection); });
    return true;
}

void CCalToolTip2::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.drawImage(0, 0, m_picture);
}

void CCalToolTip2::changeEvent(QEvent *event)
{
    // An activation change counts as a loss only after the bubble has been active once, so changes
    // before that do not close it.
    if (event->type() == QEvent::ActivationChange) {
        if (isActiveWindow())
            m_wasActive = true;
        else if (m_wasActive)
            QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
    }
    QWidget::changeEvent(event);
}
