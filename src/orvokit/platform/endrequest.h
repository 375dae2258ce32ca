#pragma once

#include <QObject>

#include <memory>

// A request from outside to end the program the way its exit command does: SIGTERM or SIGINT on Linux
// (a session logging out, `kill`, Ctrl+C), the console's close and logoff events on Windows. Delivered as a
// signal on the UI thread, never inside the signal handler; while one of these exists the default action
// of those signals (ending the process at once, leaving the settings unsaved and the hand-over page on
// disk) is replaced.
class EndRequest : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

Q_SIGNALS:
    // `reason` names the signal or event, for diagnostics.
    void endRequested(const QString &reason);
};

// At most one at a time; a second while the first lives answers nullptr. The default actions come back
// when it is destroyed.
std::unique_ptr<EndRequest> CreateEndRequest();
