#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

class QWidget;
class WindowOpener;

// The three counters of the row under the title bar, each a label button and its count.
enum class Counter : int { Schedule = 0, Share = 1, Invitation = 2 };

// What the navigation bridge (CNavigationBridge) asks of the main window. The bridge decides what an address
// of the page means; the window owns the controls, the frame, the page and the openers and carries it out.
// The bridge itself keeps the hover selection and the program-opened flag; the window's mini-mode switch
// sets that flag through CNavigationBridge::MarkProgramOpened, and the menu and keys open the editors through
// the bridge so that what follows an editor is the same from everywhere.
class BridgeHost
{
public:
    virtual ~BridgeHost() = default;

    // Window state: view kind 0 signed out or locked, 1 expanded, 2 mini combined page, 3 mini single list.
    virtual int ViewKind() const = 0;
    virtual void SetViewKind(int kind) = 0;
    // Set while an ordinary page load is under way; the window clears it when the document completes.
    virtual void SetNavigationBusy(bool busy) = 0;

    // Layout. `leftShift` moves the window's left edge by that many pixels (0 keeps the position).
    virtual void ResizeWindow(int leftShift, QSize size) = 0;
    // The skinned frame's SetDialogSize with the window kept in place: client size, frame type (the view
    // kind) and the horizontal adjustment.
    virtual void SetFrameSize(QSize size, int frameType, int xAdjust) = 0;
    // The page control (1068).
    virtual void PlacePage(QRect rect) = 0;
    // The "새메일" label (1230) and the new-mail count (3027), moved without resizing.
    virtual void MoveMailLabels(QPoint label, QPoint count) = 0;
    virtual void PlaceCounter(Counter counter, QRect label, QRect count) = 0;
    virtual void SetCounterLabelText(Counter counter, const QString &text) = 0;

    // Runs a function of the page ("event_update();"); nothing happens while no page is loaded.
    virtual void RunScript(const QString &script) = 0;
    // Usage events ("input", "write").
    virtual void SendUsageEvent(const QString &event) = 0;
    // Opens an address in the user's browser, signed in while the program is (ServiceSession::
    // NavigateLoggedIn), as the window's links do.
    virtual void OpenInBrowser(const QString &address) = 0;
    // Enables or disables the menu items "할일등록하기 (&T)" and "일정등록하기 (&Q)" while an editor runs.
    virtual void EnableEditorMenuItems(bool enable) = 0;
    // Shows the main window (an item tool tip is asked for while one is already open).
    virtual void ShowMainWindow() = 0;
    // The mouse pointer in screen coordinates.
    virtual QPoint CursorPos() const = 0;

    // The owner of editors and tool tips, and the opener that makes them.
    virtual QWidget *OwnerWindow() = 0;
    virtual WindowOpener &Opener() = 0;
};
