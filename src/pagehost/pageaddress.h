#pragma once

#include <QString>

// Which agreed word of a calendar-page address the main window acts on, and what it takes from the
// address. The words are searched in a fixed order with a case-sensitive substring search; the first one
// found decides. The single-list words (mode=TodoView, mode=EventView, mode=AllView) arriving from the
// program's own navigation fall through: matching goes on at the next order's word, so that navigation is
// let through in the end.

enum class PageWord : int {
    EventNew = 1,                // "event/new"
    Cursor = 2,                  // "?cursor="
    EventTooltip = 3,            // "event/tooltip"
    EventEdit = 4,               // "event/edit"
    MemorialEdit = 5,            // "memorial/edit"
    TodoNew = 6,                 // "todo/new"
    TodoEdit = 7,                // "todo/edit"
    TodoSubEdit = 8,             // "todo/sub/edit"
    ModeMax = 9,                 // "mode=max"
    ModeRightHide = 10,          // "mode=righthide"
    ModeRightShow = 11,          // "mode=rightshow"
    ModeLeftHide = 12,           // "mode=lefthide"
    ModeLeftShow = 13,           // "mode=leftshow"
    ModeTodoView = 14,           // "mode=TodoView"
    ModeEventView = 15,          // "mode=EventView"
    ModeAllView = 16,            // "mode=AllView"
    TodaySchedule = 17,          // "#today_schedule"
    ReceiveInvitation = 18,      // "#receive_invitation"
    TodoView = 19,               // "#todo_view"
    Top = 20,                    // "#top"
    ShareReceiveInvitation = 21, // "#share_receive_invitation"
    Other = 22,                  // none of them
};

// Window layout a word asks for.
enum class PageLayout {
    Unchanged,
    Max,        // mode=max: 375 × 250 with the current view kind
    NarrowHide, // mode=righthide: narrow, label texts emptied
    NarrowList, // single list arriving from the program: narrow, frame's last argument 185
    RightShow,  // view kind 2, wide
    LeftHide,   // view kind 3, window moves 190 to the right
    LeftShow,   // view kind 2, window moves 190 to the left
};

struct PageAddressMatch
{
    PageWord word = PageWord::Other;
    bool cancel = false;        // stop the navigation
    bool setBusy = false;       // an ordinary http: page load: the navigation-busy flag goes up
    bool programOpened = false; // the program-opened flag after this address
    bool storeOpenUrl = false;  // the address becomes the OpenURL setting
    PageLayout layout = PageLayout::Unchanged;

    // event/new: preset date ("-" removed); memorial/edit: date
    QString date;
    // event/edit, memorial/edit, todo/edit, todo/sub/edit: the item
    QString id;
    QString start, end; // event/edit, "-" removed
    QString parentId;   // todo/new (empty: a top-level to-do), todo/sub/edit
    bool subItem = false;

    bool tooltipOut = false; // event/tooltip with tail "out=true": close the item tool tip
    QString tooltipText;     // event/tooltip: the records, "%20" turned into blanks; ?cursor=: the address

    // #today_schedule …: CalendarHost path to open in the user's browser ("" for the root)
    QString browserPath;
    bool openInBrowser = false;
};

PageAddressMatch MatchPageAddress(const QString &address, bool programOpened);

// The word of an order (1..21); empty for Other.
QString PageWordText(PageWord word);
