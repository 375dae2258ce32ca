#pragma once

#include <QObject>

#include <memory>

enum class PowerEvent {
    Suspend,        // the machine is about to sleep
    ResumeSuspend,  // woke up after a suspend that was announced
    ResumeCritical, // woke up after a suspend that was not announced (battery critical)
};

// Power events of the machine, delivered as a signal on the UI thread while registered. Tests emit
// PowerBroadcast themselves.
class CPowerNotify : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    // `window` is the native handle of the window that takes the events (Windows needs one); 0 is fine
    // where the platform does not.
    virtual bool RegisterNotification(quintptr window) { return true; }
    virtual void UnregisterNotification() {}

Q_SIGNALS:
    void PowerBroadcast(PowerEvent event);
};

std::unique_ptr<CPowerNotify> CreatePowerNotify();
