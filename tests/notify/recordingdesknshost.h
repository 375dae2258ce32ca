/*
 * Turns each DeskNSHost callback into a short text such as counter:600000 or use:off and appends
 * it to one list, so a test checks calls and their order with a single comparison.
 */
#pragma once

#include "notify/net/desknshost.h"

#include <QStringList>

// Records every call of the notification connection into the main window, one line each.
class RecordingDeskNSHost : public DeskNSHost
{
public:
    QStringList calls;
    void SetMailServer(const QString &host) override { calls << QStringLiteral("mailserver:") + host; }
    void NotifyMessengerUse(bool on) override
    {
        calls << (on ? QStringLiteral("use:on") : QStringLiteral("use:off"));
    }
    void StartCounterTimer(int periodMs) override { calls << QStringLiteral("counter:%1").arg(periodMs); }
    void StopCounterTimer() override { calls << QStringLiteral("counter:stop"); }
    void OnNewMail(const QString &text, const QString &sender, const QString &word5,
                   const QString &messageId) override
    {
        // All four words go into one arg() call, so a %1 inside a mail text is not replaced in
        // turn.
        calls << QStringLiteral("mail:%1|%2|%3|%4").arg(text, sender, word5, messageId);
    }
};
