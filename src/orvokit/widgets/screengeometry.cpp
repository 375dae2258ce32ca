/*
 * Finds the monitor for a point and the primary screen's size by asking Qt on each call, so
 * nothing is cached here. Without any screen, both answers fall back to 1024 x 768.
 */
#include "orvokit/widgets/screengeometry.h"

#include <QGuiApplication>
#include <QScreen>

#include <limits>

namespace {

class SystemScreenGeometry final : public ScreenGeometry
{
public:
    Monitor NearestTo(const QPoint &p) const override
    {
        QScreen *best = QGuiApplication::screenAt(p);
        if (!best) {
            // Off every screen: take the one whose rectangle lies closest, as the window manager would.
            qint64 bestDistance = std::numeric_limits<qint64>::max();
            for (QScreen *s : QGuiApplication::screens()) {
                const QRect g = s->geometry();
                // The distance is zero along an axis where the point lies within the screen's
                // span. For x 1930 and a screen ending at pixel 1919, dx is 11; with y inside, d
                // is 121.
                const qint64 dx =
                    p.x() < g.left() ? g.left() - p.x() : (p.x() > g.right() ? p.x() - g.right() : 0);
                const qint64 dy =
                    p.y() < g.top() ? g.top() - p.y() : (p.y() > g.bottom() ? p.y() - g.bottom() : 0);
                const qint64 d = dx * dx + dy * dy;
                // The strict comparison keeps the first screen listed when two are equally near.
                if (d < bestDistance) {
                    bestDistance = d;
                    best = s;
                }
            }
        }
        if (!best)
            best = QGuiApplication::primaryScreen();
        if (!best)
            return {QRect(0, 0, 1024, 768), QRect(0, 0, 1024, 768)};
        return {best->geometry(), best->availableGeometry()};
    }

    QSize PrimarySize() const override
    {
        QScreen *s = QGuiApplication::primaryScreen();
        return s ? s->geometry().size() : QSize(1024, 768);
    }
};

} // namespace

const ScreenGeometry &ScreenGeometry::System()
{
    static const SystemScreenGeometry system;
    return system;
}
