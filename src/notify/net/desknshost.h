#pragma once

#include <QString>

// What the notification connection (CDeskNS) calls in the main window. The calls run synchronously from
// the connection's socket events on the UI thread.
class DeskNSHost
{
public:
    virtual ~DeskNSHost() = default;

    // ENT received: the mail server that serves the user (word 4 of the reply; empty when missing).
    virtual void SetMailServer(const QString &host) = 0;
    // Tells the mail server whether this program is connected (ENT received) or signed off.
    virtual void NotifyMessengerUse(bool on) = 0;
    // The counter refresh (timer 4117): started with 600000 ms on ENT, stopped at sign-off.
    virtual void StartCounterTimer(int periodMs) = 0;
    virtual void StopCounterTimer() = 0;
    // MIN received: the notice's main text and sender (with "%20" already turned into blanks), word 5 as
    // received, and the mail's message id.
    virtual void OnNewMail(const QString &text, const QString &sender, const QString &word5,
                           const QString &messageId) = 0;
};
