#pragma once

#include <QDateTime>
#include <QString>

#include <functional>

class QWidget;
class ServiceSession;
class SettingsStore;

// What an item editor needs from the program: the session its requests go through, the settings, the
// main window's message dialog, the link opener and the clock. Passed in by the editors' opener.
struct EditorDeps
{
    // Message dialog modes besides the opener's 0 (notice) and 3 (question).
    static constexpr int kSuppressibleNotice = -1; // OK and "다시 보지 않기"; the answer in *notShowAgain
    static constexpr int kSuppressibleQuestion = -2; // the same with 취소 beside OK

    ServiceSession &session;
    SettingsStore &settings;
    // caption, text, mode; true for OK.
    std::function<bool(QWidget *owner, const QString &caption, const QString &text, int mode,
                       int *notShowAgain)>
        message;
    // A page of CalendarHost ("/sharp/category_new") in the user's browser, signed in.
    std::function<void(const QString &path)> openServicePage;
    // Any address the user gave (an event's link) in the user's browser.
    std::function<void(const QString &url)> openLink;
    // Switch from the event editor to the anniversary editor with the start date text and the title: answers
    // its end code (5 hands back to the event editor, with `title` as it left it).
    std::function<int(QWidget *owner, const QString &startDate, QString &title)> switchToAnniversary;
    std::function<QDateTime()> now;
};
