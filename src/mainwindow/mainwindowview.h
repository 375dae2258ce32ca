#pragma once

#include <QRect>
#include <QString>

class QWidget;

// The layouts of the main window. The numbers are the values the Mode/Mode2 settings and the page bridge
// use.
enum class ViewKind : int {
    SignedOut = 0,  // signed out or locked: the sign-in panes
    Expanded = 1,   // the calendar page, large
    Mini = 2,       // the small page with events and to-dos
    MiniSingle = 3, // the small page with the list the OpenURL setting names
};

// Which of the sign-in panes shows while signed out or locked.
enum class SignInPane { None, Login, Failure, Lock };

// The items of the menu that need a signed-in (and, for the editors, unlocked) calendar.
enum SignedInItem : int {
    kItemLogout = 1,
    kItemLock = 2,
    kItemEditors = 4, // new event, new to-do
    kItemAll = kItemLogout | kItemLock | kItemEditors,
};

// What the session controller asks of the main window. The window draws; every decision about when is the
// controller's. Tests implement it with a recording double.
class MainWindowView
{
public:
    virtual ~MainWindowView() = default;

    // The owner of the windows the controller opens (alarm pop-ups, messages).
    virtual QWidget *Owner() = 0;

    // Sign-in panes. CreateSignInPanes makes them once at start; false when they could not be made.
    virtual bool CreateSignInPanes() = 0;
    virtual void ShowPane(SignInPane pane) = 0;
    // Signs in with the login pane's fields; false when there is no login pane.
    virtual bool StartLogin(bool automatic) = 0;
    virtual QString LoginUserName() const = 0;

    // Layouts. `kind` SignedOut with `reload` drops the page and its engine (logout) and without keeps it
    // (lock). Mini kinds with `reload` open the page anew (a sign-in, the mini command), without put the
    // layout back over the page as it was (unlock). Expanded always loads the page when signed in.
    virtual void ApplyLayout(ViewKind kind, bool reload) = 0;
    virtual ViewKind CurrentView() const = 0;
    virtual void HidePage() = 0;
    virtual void RunScript(const QString &script) = 0;
    virtual void ShowCaption(const QString &text) = 0;
    // A one-line band over the window, in place of a message box: why the calendar is not there (the
    // service cannot be reached). An empty text takes it away.
    virtual void ShowServiceBand(const QString &text) = 0;

    // The tray icon by its image id (TrayIcons), and its animation while a synchronisation runs.
    virtual void SetTrayIcon(int id) = 0;
    virtual void StartTrayAnimation() = 0;
    virtual void StopTrayAnimation() = 0;
    // The tray animation's own timer and the tray menu's delay tick here.
    virtual void OnViewTimer(int id) = 0;

    // Menu items and the counter row.
    virtual void EnableSignedInItems(int items, bool enabled) = 0;
    virtual void ShowCounters(bool show) = 0;
    virtual void ShowMailLinks() = 0;
    virtual void ShowMailCount(const QString &text) = 0;
    virtual void ShowNavigationCounts(const QString &schedule, const QString &share,
                                      const QString &invitation) = 0;

    // The window's place: the monitor it is on (for the full-screen check), hidden to the tray or not.
    virtual QRect Monitor() const = 0;
    virtual bool IsHiddenToTray() const = 0;
    virtual void HideToTray() = 0;
    virtual void SavePosition() = 0;
    // Ends the window's loop: the program ends.
    virtual void Close() = 0;
    virtual void ShowError(const QString &text) = 0;
};
