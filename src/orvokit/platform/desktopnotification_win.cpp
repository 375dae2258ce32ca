#include "orvokit/platform/desktopnotification.h"

namespace {

// Windows lets every window place itself, so the sliding alerts are always used there.
class NoDesktopNotifier final : public DesktopNotifier
{
public:
    bool Notify(const QString &, const QString &, const QList<Action> &, ActionHandler) override
    {
        return false;
    }
};

} // namespace

std::unique_ptr<DesktopNotifier> CreateDesktopNotifier()
{
    return std::make_unique<NoDesktopNotifier>();
}
