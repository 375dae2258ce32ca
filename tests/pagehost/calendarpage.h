#pragma once

#include "pagehost/explorer.h"

#include <QSignalSpy>
#include <QTest>

#include <functional>

// Navigates `explorer` to the calendar page at `address` and waits until it has completed its document and,
// since the page renders from its own data request, until its day list is filled in: `listedEvents` counts
// the list's entries however the test reaches the page.
inline bool ShowCalendarPage(CExplorer &explorer, const QString &address,
                             const std::function<int()> &listedEvents)
{
    QSignalSpy complete(&explorer, &CExplorer::DocumentComplete);
    explorer.Navigate(address);
    if (!complete.wait(20000))
        return false;
    return QTest::qWaitFor([&] { return listedEvents() > 0; }, 10000);
}

// The script that counts the day list's entries.
inline const QString kListedEventsScript = QStringLiteral("document.querySelectorAll('#events li').length");
