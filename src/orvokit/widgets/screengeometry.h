#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

// Monitor and work-area rectangles as the skinned frames see them. The frames ask for them through this
// interface so tests can place a window on a screen of their own making.
class ScreenGeometry
{
public:
    struct Monitor
    {
        QRect monitor;  // the whole monitor
        QRect workArea; // the monitor less task bars and panels
    };

    virtual ~ScreenGeometry() = default;
    // The monitor nearest to a point in global coordinates.
    virtual Monitor NearestTo(const QPoint &globalPoint) const = 0;
    // The primary screen's size.
    virtual QSize PrimarySize() const = 0;

    // The system's screens (QGuiApplication's); shared, never null.
    static const ScreenGeometry &System();
};

// A fixed screen, for tests and tools.
class FixedScreenGeometry : public ScreenGeometry
{
public:
    FixedScreenGeometry(const QRect &monitor, const QRect &workArea)
        : m_monitor{monitor, workArea}
    {
    }
    Monitor NearestTo(const QPoint &) const override { return m_monitor; }
    QSize PrimarySize() const override { return m_monitor.monitor.size(); }

private:
    Monitor m_monitor;
};
