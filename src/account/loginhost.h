#pragma once

#include <QString>

// What the sign-in, failure and lock panes ask of the main window.
class LoginHost
{
public:
    virtual ~LoginHost() = default;

    // A sign-in is about to start (the button or the re-login): the host may refresh what it needs first.
    virtual void BeforeSignIn() {}

    // After the login POST succeeded: look up the notification server for `userId` (lower case) and start
    // the notification connection. False (with the session's error code set) fails the sign-in.
    virtual bool LookupNotificationServer(const QString &userId) = 0;

    // The outcome of DoLogin. `automatic` is the flag DoLogin was called with: a failed automatic attempt
    // shows no pane, and one that failed with 7004 is retried by the re-login timer.
    virtual void OnLoginResult(bool success, bool automatic) = 0;

    // The lock pane accepted the password.
    virtual void OnUnlock() = 0;

    // A link of a pane: opens the address in the browser, signed in while the session is.
    virtual void NavigateLoggedIn(const QString &address) = 0;

    // A day clicked in a pane's month calendar.
    virtual void OnCalendarDay(int year, int month, int day) {}
};
