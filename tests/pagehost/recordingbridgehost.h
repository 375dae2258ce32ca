/*
 * Stands in for both interfaces the navigation bridge drives: the object is the host and, through
 * Opener(), hands itself out as the window opener too, so calls to either land in the same list in
 * their true order. Values a test sets beforehand, such as the view kind, the cursor and the
 * editors' answer, steer what the bridge is told back. Plain queries leave no line, so a
 * comparison covers actions only. Opener calls outside the bridge's part leave a line starting
 * with UNEXPECTED, which breaks an exact comparison.
 */
#pragma once

#include "service/windowopener.h"
#include "pagehost/bridgehost.h"

#include <QStringList>

// Records every call of the navigation bridge into the main window and its opener, one line each, so a
// test compares what the bridge did, in order, with one list.
class RecordingBridgeHost : public BridgeHost, public WindowOpener
{
public:
    // Nothing in the class empties this list; a test that checks several steps in turn has to
    // clear it between them.
    QStringList calls;
    // Both input and result: SetViewKind() overwrites it, so the bridge reads back the kind it
    // last set.
    int viewKind = 2;
    QPoint cursor{500, 400};
    bool editorAnswer = true; // what the editors answer: saved (OK) or cancelled
    // Follows OpenItemToolTip() and CloseItemToolTip(), so HasItemToolTip() agrees with what the
    // bridge did before. A test may also preset it.
    bool itemToolTipOpen = false;

    // Position, then size: a rectangle at 10,20 that is 300 wide and 40 high reads "10,20 300x40".
    static QString Rect(QRect r)
    {
        return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
    }
    static QString Point(QPoint p) { return QStringLiteral("%1,%2").arg(p.x()).arg(p.y()); }
    static QString Size(QSize s) { return QStringLiteral("%1x%2").arg(s.width()).arg(s.height()); }

    // BridgeHost
    int ViewKind() const override { return viewKind; }
    void SetViewKind(int kind) override
    {
        viewKind = kind;
        calls << QStringLiteral("kind %1").arg(kind);
    }
    // The flag is written as a number: true gives "busy 1", false "busy 0".
    void SetNavigationBusy(bool busy) override { calls << QStringLiteral("busy %1").arg(busy); }
    void ResizeWindow(int leftShift, QSize size) override
    {
        calls << QStringLiteral("window %1 %2").arg(leftShift).arg(Size(size));
    }
    void SetFrameSize(QSize size, int frameType, int xAdjust) override
    {
        calls << QStringLiteral("frame %1 type %2 adjust %3").arg(Size(size)).arg(frameType).arg(xAdjust);
    }
    void PlacePage(QRect rect) override { calls << QStringLiteral("page ") + Rect(rect); }
    void MoveMailLabels(QPoint label, QPoint count) override
    {
        calls << QStringLiteral("mail %1 %2").arg(Point(label), Point(count));
    }
    void PlaceCounter(Counter counter, QRect label, QRect count) override
    {
        // The first arg() fills %1, and the two-argument call then fills the lowest markers left,
        // %2 and %3.
        calls << QStringLiteral("counter %1 %2 %3").arg(int(counter)).arg(Rect(label), Rect(count));
    }
    void SetCounterLabelText(Counter counter, const QString &text) override
    {
        // The text goes in last, so a percent sign in it is not taken for a marker still to be
        // filled.
        calls << QStringLiteral("label %1 '%2'").arg(int(counter)).arg(text);
    }
    void RunScript(const QString &script) override { calls << QStringLiteral("script ") + script; }
    void SendUsageEvent(const QString &event) override { calls << QStringLiteral("usage ") + event; }
    void OpenInBrowser(const QString &address) override { calls << QStringLiteral("browser ") + address; }
    void EnableEditorMenuItems(bool enable) override { calls << QStringLiteral("menu items %1").arg(enable); }
    void ShowMainWindow() override { calls << QStringLiteral("show window"); }
    QPoint CursorPos() const override { return cursor; }
    // Null is enough here, since the opener methods below ignore their widget argument.
    QWidget *OwnerWindow() override { return nullptr; }
    WindowOpener &Opener() override { return *this; }

    // WindowOpener: the parts the bridge uses
    bool OpenEventEditor(QWidget *, const QString &date, const QString &id, const QString &start,
                         const QString &end) override
    {
        // The quotes keep an empty value visible, as in "id ''", and filling all four markers in
        // one call keeps a percent sign in one value from being replaced by the next.
        calls
            << QStringLiteral("event editor date '%1' id '%2' start '%3' end '%4'").arg(date, id, start, end);
        return editorAnswer;
    }
    bool OpenAnniversaryEditor(QWidget *, const QString &date, const QString &id) override
    {
        calls << QStringLiteral("anniversary editor date '%1' id '%2'").arg(date, id);
        return editorAnswer;
    }
    bool OpenTodoEditor(QWidget *, const QString &id, bool sub, const QString &parentId) override
    {
        calls << QStringLiteral("todo editor id '%1' sub %2 parent '%3'").arg(id).arg(sub).arg(parentId);
        return editorAnswer;
    }
    bool HasItemToolTip() const override { return itemToolTipOpen; }
    void OpenItemToolTip(QWidget *, const QString &text, QPoint at) override
    {
        itemToolTipOpen = true;
        calls << QStringLiteral("item tooltip '%1' at %2").arg(text, Point(at));
    }
    void CloseItemToolTip() override
    {
        itemToolTipOpen = false;
        calls << QStringLiteral("close item tooltip");
    }
    // Leaves itemToolTipOpen alone: that flag stands for the text tooltip only.
    void OpenItemToolTip2(QWidget *, const QString &address, QPoint at) override
    {
        calls << QStringLiteral("web tooltip '%1' at %2").arg(address, Point(at));
    }

    // WindowOpener: not the bridge's
    bool ShowAlarmPopup(QWidget *, const AlarmShowing &) override { return Unexpected("alarm popup"); }
    bool ShowAlarmAlert(const AlarmShowing &) override { return Unexpected("alarm alert"); }
    bool ShowMailAlert(const MailNotice &) override { return Unexpected("mail alert"); }
    bool ShowMailCountAlert(const QString &, const QString &) override { return Unexpected("mail count"); }
    bool OpenOptions(QWidget *, int) override { return Unexpected("options"); }
    bool OpenSyncPrompt(QWidget *) override { return Unexpected("sync prompt"); }
    // The false from Unexpected() becomes 0 as the run's result.
    int RunSync(bool) override { return Unexpected("sync run"); }
    void OpenAbout(QWidget *) override { Unexpected("about"); }
    bool Message(QWidget *, const QString &, const QString &, int) override { return Unexpected("message"); }

private:
    // Answers false so that the bool overrides can return it directly, and the bridge carries on
    // as if the window had been cancelled. The failure shows only when the test compares the list.
    bool Unexpected(const char *what)
    {
        calls << QStringLiteral("UNEXPECTED ") + QLatin1String(what);
        return false;
    }
};
