#pragma once

#include <QTest>
#include <QVariant>
#include <QWebEnginePage>

// Waits for the page to evaluate `script` and answers its result ("<no answer>" after ten seconds).
inline QVariant Evaluate(QWebEnginePage *page, const QString &script)
{
    QVariant result;
    bool done = false;
    page->runJavaScript(script, [&](const QVariant &value) {
        result = value;
        done = true;
    });
    if (!QTest::qWaitFor([&] { return done; }, 10000))
        return QStringLiteral("<no answer>");
    return result;
}
