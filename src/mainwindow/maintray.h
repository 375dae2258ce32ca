#pragma once

#include <QObject>
#include <QPoint>

class QSystemTrayIcon;
class TimerDriver;

// The main window's tray icon: its picture by id (TrayIcons), the clicks, and the four-frame animation
// while a synchronisation runs. The animation steps on the window's timer `animationTimerId`.
class MainTray : public QObject
{
    Q_OBJECT
public:
    static constexpr int kFrames[4] = {202, 203, 204, 201};
    static constexpr int kFrameMs = 200;

    MainTray(TimerDriver &timers, int animationTimerId, int initialIcon, QObject *parent);
    ~MainTray() override;

    // Shows the icon when `wanted` and the desktop has a tray.
    void Show(bool wanted);
    void Hide();
    void SetIcon(int id);
    int IconId() const { return m_iconId; }
    QSystemTrayIcon *Icon() const { return m_tray; }

    void StartAnimation();
    void StopAnimation();
    // One tick of the animation timer.
    void Step();

Q_SIGNALS:
    void leftClicked();
    void rightClicked(QPoint cursor);

private:
    TimerDriver &m_timers;
    int m_timerId;
    QSystemTrayIcon *m_tray = nullptr;
    int m_iconId = 0;
    int m_frame = 0;
};
