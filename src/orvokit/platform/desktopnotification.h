#pragma once

#include <QList>
#include <QString>

#include <functional>
#include <memory>

// The desktop's own notifications, for window systems on which a window cannot place itself (Wayland):
// there the sliding alerts are sent as notifications with the same texts and actions instead.
class DesktopNotifier
{
public:
    struct Action
    {
        QString key; // "default" is the click on the notification itself
        QString label;
    };
    using ActionHandler = std::function<void(const QString &key)>;

    virtual ~DesktopNotifier() = default;
    // Shows a notification; `onAction` is called with the key of the action the user took. False when the
    // desktop has no notification service.
    virtual bool Notify(const QString &summary, const QString &body, const QList<Action> &actions,
                        ActionHandler onAction) = 0;
};

std::unique_ptr<DesktopNotifier> CreateDesktopNotifier();
