#include "account/panelayout.h"

#include "account/loginhost.h"
#include "calendar/fpsminicalendarctrl.h"
#include "orvokit/widgets/drawhelper.h"
#include "service/servicesession.h"
#include "skin/orvobutton.h"
#include "skin/orvostatic.h"

#include <QLabel>
#include <QPainter>
#include <QWidget>

void PaneLayout::Embed(QWidget *pane)
{
    // Changing the window flags can hide a visible widget, so embed the pane before showing it.
    pane->setWindowFlags(Qt::Widget);
    // A child widget otherwise lets its parent's background show through; with this the white
    // Window colour set below is painted.
    pane->setAutoFillBackground(true);
    QPalette palette = pane->palette();
    palette.setColor(QPalette::Window, Qt::white);
    palette.setColor(QPalette::Base, Qt::white);
    pane->setPalette(palette);
    pane->resize(kPaneWidth, kPaneHeight);
}

QLabel *PaneLayout::MakePicture(QWidget *parent, int bitmapId, const QRect &rect)
{
    auto *picture = new QLabel(parent);
    const QPixmap pixmap = QPixmap::fromImage(CDrawHelper::LoadBitmapById(bitmapId));
    picture->setPixmap(pixmap);
    // The rectangle's size counts only when the bitmap fails to load; the empty label then keeps
    // the planned space.
    picture->setGeometry(QRect(rect.topLeft(), pixmap.isNull() ? rect.size() : pixmap.size()));
    return picture;
}

void PaneLayout::AddAccountLinks(QWidget *pane, ServiceSession &session, LoginHost &host, const QCursor &hand,
                                 const QColor &textColor)
{
    // The address is made at the click: a hosts file read again before a sign-in may have moved the host.
    auto makeLink = [&](const char *name, const QString &text, const QRect &rect, HostRole role,
                        const char *path) {
        auto *link = new COrvoButton(text, pane);
        link->setObjectName(QLatin1String(name));
        link->SetDrawLink(nullptr, textColor);
        link->move(rect.topLeft());
        link->SizeToContent();
        link->setCursor(hand);
        QObject::connect(link, &QAbstractButton::clicked, pane,
                         [&host, &session, role, path]() {
                             host.NavigateLoggedIn(
                                 session.Url(role, QLatin1String(path), QStringLiteral("https")));
                         });
    };
    makeLink("SignUpLink", SignUpText(), Dlu(10, 122, 36, 14), HostRole::JoinHost, kSignUpPath);
    auto *bar = new COrvoStatic(SeparatorText(), pane);
    bar->setObjectName(QStringLiteral("Separator"));
    bar->SetTextColor(textColor);
    bar->setGeometry(Dlu(45, 122, 8, 8));
    makeLink("FindIdLink", FindIdText(), Dlu(52, 122, 82, 14), HostRole::AccountHost, kFindIdPath);
}

CFPSMiniCalendarCtrl *PaneLayout::AddMonthCalendar(QWidget *pane, int controlId, LoginHost &host)
{
    auto *calendar = new CFPSMiniCalendarCtrl(pane);
    calendar->setObjectName(QStringLiteral("MonthCalendar"));
    // These are pixels, not dialog units. A QRect made from two points includes both corners, so
    // this one is 166 by 131.
    calendar->Create(pane, QRect(QPoint(233, 65), QPoint(398, 195)),
                     CFPSMiniCalendarCtrl::kStyleSizeToContent, controlId);
    calendar->show();
    QObject::connect(calendar, &CFPSMiniCalendarCtrl::notify, pane, [&host, calendar](int, int code) {
        // The control sends other codes through the same signal; only a click may move the host to
        // a day.
        if (code != CFPSMiniCalendarCtrl::NM_CLICK)
            return;
        const QDate day = calendar->GetSelectionStart();
        if (day.isValid())
            host.OnCalendarDay(day.year(), day.month(), day.day());
    });
    return calendar;
}

void PaneLayout::DrawCalendarFrame(QPainter &painter)
{
    // The frame starts one pixel outside the calendar's corner at 233, 65. drawPolyline does not
    // close a shape, hence the first point again at the end. The painter keeps this pen
    // afterwards.
    painter.setPen(QColor(228, 228, 228));
    painter.drawPolyline(
        QPolygon({QPoint(232, 64), QPoint(393, 64), QPoint(393, 210), QPoint(232, 210), QPoint(232, 64)}));
}
