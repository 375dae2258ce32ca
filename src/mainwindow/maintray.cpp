/*
 * Wraps the system tray icon: clicks become the signals leftClicked and rightClicked, and pictures
 * are set by id through SetIcon. The animation needs the window to call Step on each tick of the
 * timer started here, as the class has no timer handler of its own.
 */
#include "mainwindow/maintray.h"

#include "mainwindow/trayicons.h"
#include "orvokit/timerdriver.h"

#include <QCursor>
#include <QIcon>
#include <QPixmap>
#include <QSystemTrayIcon>

using namespace Qt::StringLiterals;

MainTray::MainTray(TimerDriver &timers, int animationTimerId, int initialIcon, QObject *parent)
    : QObject(parent)
    , m_timers(timers)
    , m_timerId(animationTimerId)
{
    m_tray = new QSystemTrayIcon(this);
    m_tray->setObjectName(u"trayIcon"_s);
    m_tray->setToolTip(u"Orvo 캘린더"_s);
    SetIcon(initialIcon);
    connect(m_tray, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger)
            Q_EMIT leftClicked();
        else if (reason == QSystemTrayIcon::Context)
            Q_EMIT rightClicked(QCursor::pos());
    });
}

MainTray::~MainTray() = default;

void MainTray::Show(bool wanted)
{
    if (wanted && QSystemTrayIcon::isSystemTrayAvailable())
        m_tray->show();
}

void MainTray::Hide()
{
    m_tray->hide();
}

void MainTray::SetIcon(int id)
{
    m_iconId = id;
    m_tray->setIcon(QIcon(QPixmap::fromImage(TrayIcons::Image(id))));
}

void MainTray::StartAnimation()
{
    m_frame = 0;
    SetIcon(kFrames[0]);
    m_timers.Start(m_timerId, kFrameMs);
}

void MainTray::StopAnimation()
{
    // The last frame stays in the tray; a caller that wants a resting picture sets it with SetIcon
    // afterwards.
    m_timers.Stop(m_timerId);
}

void MainTray::Step()
{
    ++m_frame;
    // From frame 0 (202) the ticks give 203, 204, 201, then 202 again, as 4 % 4 is 0.
    SetIcon(kFrames[m_frame % 4]);
}
