/*
 * Stands in for the main window by adding one text entry per call to `calls`, so that a test can
 * compare what was asked and in which order.
 */
#pragma once

#include "account/loginhost.h"

#include <QStringList>

#include <functional>

// Records what the panes ask of the main window.
class RecordingLoginHost : public LoginHost
{
public:
    QStringList calls;
    // Called without a check, so it must hold a function; onResult may stay empty.
    std::function<bool(const QString &)> lookup = [](const QString &) { return true; };
    std::function<void(bool, bool)> onResult;

    bool LookupNotificationServer(const QString &userId) override
    {
        calls << QStringLiteral("lookup:") + userId;
        return lookup(userId);
    }
    void OnLoginResult(bool success, bool automatic) override
    {
        // A successful automatic login is recorded as "result:ok:auto".
        calls << QStringLiteral("result:%1:%2").arg(success ? "ok" : "failed", automatic ? "auto" : "manual");
        if (onResult)
            onResult(success, automatic);
    }
    void OnUnlock() override { calls << QStringLiteral("unlock"); }
    void NavigateLoggedIn(const QString &address) override { calls << QStringLiteral("open:") + address; }
    void OnCalendarDay(int year, int month, int day) override
    {
        calls << QStringLiteral("day:%1-%2-%3").arg(year).arg(month).arg(day);
    }
};
