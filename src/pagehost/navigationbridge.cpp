/*
 * Turns main-frame navigations of the calendar page into actions of the program. BeforeNavigate
 * checks the origin, has MatchPageAddress read the address, applies the layout, opens the editor
 * or tool tip asked for, and answers whether to cancel the navigation. An editor that reports a
 * save leads to a usage event and a script run in the page. The FromSelection methods open the
 * same editors from m_selection, which they clear, instead of from an address.
 */
#include "pagehost/navigationbridge.h"

#include "pagehost/pageaddress.h"
#include "service/hostroles.h"
#include "service/settingsstore.h"
#include "service/windowopener.h"

#include <QUrl>

namespace {

constexpr QSize kWideWindow(375, 250);
constexpr QSize kNarrowWindow(190, 250);
// Each page rectangle must fit its window size: the wide one ends at 5 + 365 = 370 of 375, the
// narrow one at 2 + 185 = 187 of 190, and both at 52 + 195 = 247 of 250 in height.
constexpr QRect kWidePage(5, 52, 365, 195);
constexpr QRect kNarrowPage(2, 52, 185, 195);
constexpr QPoint kWideMailLabel(295, 30);
constexpr QPoint kWideMailCount(345, 28);
constexpr QPoint kNarrowMailLabel(110, 30);
constexpr QPoint kNarrowMailCount(160, 28);
// Moving between the wide and the narrow mini window keeps its right edge where it was.
constexpr int kNarrowShift = 190;
// The frame's horizontal adjustment for a single list arriving from the program.
constexpr int kSingleListFrameAdjust = 185;

constexpr int kCounterRowY = 30;
struct CounterPlace
{
    int labelX, labelWidth, countX, countWidth;
};
// A count starts where its label ends, as in 5 + 15 = 20 or 80 + 45 = 125, so a changed width
// means moving the count too. The narrow row ends at 90 + 20 = 110, exactly where the narrow mail
// label begins. The entries are in the order of kCounters.
constexpr CounterPlace kNarrowRow[3] = {{5, 15, 20, 20}, {40, 15, 55, 20}, {75, 15, 90, 20}};
constexpr CounterPlace kWideRow[3] = {{5, 55, 60, 20}, {80, 45, 125, 20}, {145, 55, 200, 20}};
constexpr int kCounterHeight = 15;

// The item tool tip opens beside the pointer, the web tool tip above it.
constexpr QPoint kItemToolTipOffset(8, -15);
constexpr QPoint kWebToolTipOffset(0, -30);

const QString kEventUpdateScript = QStringLiteral("event_update();");
const QString kTodoReloadScript = QStringLiteral("todo_reload();");
const QString kInputEvent = QStringLiteral("input");
const QString kWriteEvent = QStringLiteral("write");

constexpr Counter kCounters[3] = {Counter::Schedule, Counter::Share, Counter::Invitation};

// Chromium hands over a link's address percent-encoded where the page wrote plain text (Korean titles,
// "|" separators); the tool tip reads the text the page meant.
QString PlainText(const QString &text)
{
    // The decoder takes bytes, so the text goes in as UTF-8; Korean that was never escaped comes
    // through unchanged, and "%7C" becomes "|".
    return QUrl::fromPercentEncoding(text.toUtf8());
}

} // namespace

CNavigationBridge::CNavigationBridge(BridgeHost &host, SettingsStore &settings, const HostRoles &hosts)
    : m_host(host)
    , m_settings(settings)
    , m_hosts(hosts)
{
    // Earlier runs kept the whole address, with the port the service had then; only this bridge ever
    // writes OpenURL, always a CalendarHost list, so its path is what the user chose.
    const QString stored = m_settings.ReadText(SettingIndex::OpenURL);
    // A value already reduced to a path has no scheme and is left alone, so the rewrite happens
    // once: an http address with port 8080 and path "/a?b=1" is stored as "/a?b=1".
    const QUrl storedUrl(stored);
    if (!stored.isEmpty() &&
        (storedUrl.scheme() == QLatin1String("http") || storedUrl.scheme() == QLatin1String("https")))
        m_settings.WriteText(SettingIndex::OpenURL, PathOf(storedUrl));
}

QString CNavigationBridge::CounterLabelText(Counter counter)
{
    switch (counter) {
    case Counter::Schedule:
        return QStringLiteral("스케줄");
    case Counter::Share:
        return QStringLiteral("공유");
    case Counter::Invitation:
        return QStringLiteral("초대장");
    }
    return {};
}

// The extra origins widen what BeforeNavigate acts on, not what it remembers: OpenURL is checked
// against CalendarHost's base alone.
QList<QUrl> CNavigationBridge::AllowedOrigins() const
{
    QList<QUrl> origins{m_hosts.Base(HostRole::CalendarHost)};
    origins += m_extraOrigins;
    return origins;
}

// Scheme, host and port must all agree with one entry; path and query play no part. A port left
// out counts as the scheme's default, so https without a port equals https on 443 but not https on
// 8443. An address without a host, such as a relative one, is refused.
bool CNavigationBridge::IsAllowedOrigin(const QUrl &address, const QList<QUrl> &origins)
{
    if (!address.isValid() || address.host().isEmpty())
        return false;
    const QString scheme = address.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        return false;
    const int defaultPort = scheme == QLatin1String("https") ? 443 : 80;
    for (const QUrl &origin : origins) {
        const QString originScheme = origin.scheme().toLower();
        const int originDefault = originScheme == QLatin1String("https") ? 443 : 80;
        if (originScheme == scheme && origin.host().compare(address.host(), Qt::CaseInsensitive) == 0 &&
            origin.port(originDefault) == address.port(defaultPort))
            return true;
    }
    return false;
}

QString CNavigationBridge::PathOf(const QUrl &address)
{
    // Kept percent-encoded, so that an escaped "&" or "#" inside a value is not taken for a
    // separator when the text is parsed again. With an empty path and the query "a=1" the result
    // is "/?a=1".
    QString path = address.path(QUrl::FullyEncoded);
    if (path.isEmpty())
        path = QStringLiteral("/");
    if (address.hasQuery())
        path += u'?' + address.query(QUrl::FullyEncoded);
    if (address.hasFragment())
        path += u'#' + address.fragment(QUrl::FullyEncoded);
    return path;
}

bool CNavigationBridge::BeforeNavigate(const QString &address, bool mainFrame)
{
    const QUrl url(address);
    if (!mainFrame || !IsAllowedOrigin(url, AllowedOrigins())) {
        // Not the page speaking: an ordinary navigation, whatever words it holds.
        if (mainFrame && address.startsWith(u"http:", Qt::CaseInsensitive))
            m_host.SetNavigationBusy(true);
        // False lets the navigation go ahead; m_programOpened, the layout and the stored list stay
        // as they were.
        return false;
    }
    // The flag is passed in and then replaced by the result, so the reading of one address can
    // depend on those handled before it.
    const PageAddressMatch match = MatchPageAddress(address, m_programOpened);
    m_programOpened = match.programOpened;
    // Only CalendarHost's own lists are remembered, by path: the main window resolves it against
    // CalendarHost when it opens the list.
    if (match.storeOpenUrl && IsAllowedOrigin(url, {m_hosts.Base(HostRole::CalendarHost)}))
        m_settings.WriteText(SettingIndex::OpenURL, PathOf(url));
    // Done before the switch because the editor calls below return only with their saved-or-not
    // answer; the window thus has its new layout while an editor is open.
    ApplyLayout(match.layout);

    switch (match.word) {
    case PageWord::EventNew:
        OpenEventEditor(match.date, {}, {}, {});
        break;
    case PageWord::Cursor:
        m_host.Opener().OpenItemToolTip2(m_host.OwnerWindow(), match.tooltipText,
                                         m_host.CursorPos() + kWebToolTipOffset);
        break;
    case PageWord::EventTooltip:
        if (match.tooltipOut) {
            if (m_host.Opener().HasItemToolTip())
                m_host.Opener().CloseItemToolTip();
        } else {
            ShowItemToolTip(match.tooltipText);
        }
        break;
    case PageWord::EventEdit:
        OpenEventEditor({}, match.id, match.start, match.end);
        break;
    case PageWord::MemorialEdit:
        OpenAnniversaryEditor(match.date, match.id);
        break;
    case PageWord::TodoNew:
    case PageWord::TodoSubEdit:
    case PageWord::TodoEdit:
        OpenTodoEditor(match.id, match.subItem, match.parentId);
        break;
    default:
        break;
    }
    if (match.openInBrowser) {
        // Resolved against CalendarHost, even when the page asking came from one of the extra
        // origins.
        const QString path = match.browserPath.isEmpty() ? QStringLiteral("/") : match.browserPath;
        m_host.OpenInBrowser(m_hosts.Url(HostRole::CalendarHost, path));
    }
    if (match.setBusy && mainFrame)
        m_host.SetNavigationBusy(true);
    return match.cancel;
}

// An open tool tip is not replaced: a further request leaves its text as it is and asks for the
// main window instead.
void CNavigationBridge::ShowItemToolTip(const QString &text)
{
    WindowOpener &opener = m_host.Opener();
    if (opener.HasItemToolTip()) {
        m_host.ShowMainWindow();
        return;
    }
    opener.OpenItemToolTip(m_host.OwnerWindow(), PlainText(text), m_host.CursorPos() + kItemToolTipOffset);
}

// View kind 2 goes with the wide layouts and 3 with the narrow ones, and is set before the window
// is resized. The first argument of ResizeWindow is the horizontal shift: LeftHide passes 190 and
// LeftShow -190, so the two cancel out, while the other layouts pass 0.
void CNavigationBridge::ApplyLayout(PageLayout layout)
{
    switch (layout) {
    case PageLayout::Unchanged:
        return;
    case PageLayout::Max:
        // Unlike RightShow, this keeps the current view kind and does not touch the counter row.
        m_host.ResizeWindow(0, kWideWindow);
        m_host.PlacePage(kWidePage);
        m_host.SetFrameSize(kWideWindow, m_host.ViewKind(), 0);
        m_host.MoveMailLabels(kWideMailLabel, kWideMailCount);
        return;
    case PageLayout::NarrowHide:
        Narrow(/*emptyLabels=*/true, 0);
        return;
    case PageLayout::NarrowList:
        Narrow(/*emptyLabels=*/false, kSingleListFrameAdjust);
        return;
    case PageLayout::RightShow:
        m_host.SetViewKind(2);
        m_host.ResizeWindow(0, kWideWindow);
        m_host.PlacePage(kWidePage);
        m_host.SetFrameSize(kWideWindow, 2, 0);
        m_host.MoveMailLabels(kWideMailLabel, kWideMailCount);
        PlaceCounterRow(true);
        return;
    case PageLayout::LeftHide:
        m_host.SetViewKind(3);
        m_host.ResizeWindow(kNarrowShift, kNarrowWindow);
        m_host.PlacePage(kNarrowPage);
        m_host.SetFrameSize(kNarrowWindow, 3, 0);
        m_host.MoveMailLabels(kNarrowMailLabel, kNarrowMailCount);
        PlaceCounterRow(false);
        return;
    case PageLayout::LeftShow:
        m_host.SetViewKind(2);
        m_host.ResizeWindow(-kNarrowShift, kWideWindow);
        m_host.PlacePage(kWidePage);
        m_host.SetFrameSize(kWideWindow, 2, 0);
        // Where the wide mini window has them: at the narrow places they would lie on the wide counter row.
        m_host.MoveMailLabels(kWideMailLabel, kWideMailCount);
        PlaceCounterRow(true);
        return;
    }
}

void CNavigationBridge::Narrow(bool emptyLabels, int frameAdjust)
{
    m_host.SetViewKind(3);
    m_host.ResizeWindow(0, kNarrowWindow);
    m_host.PlacePage(kNarrowPage);
    m_host.SetFrameSize(kNarrowWindow, 3, frameAdjust);
    m_host.MoveMailLabels(kNarrowMailLabel, kNarrowMailCount);
    // The blanks last until a wide layout calls PlaceCounterRow(true), which writes the label
    // texts back; the narrow call below only moves the labels.
    if (emptyLabels) {
        for (Counter counter : kCounters)
            m_host.SetCounterLabelText(counter, QString());
    }
    PlaceCounterRow(false);
}

void CNavigationBridge::PlaceCounterRow(bool wide)
{
    const CounterPlace *row = wide ? kWideRow : kNarrowRow;
    for (int i = 0; i < 3; ++i) {
        // For i = 1 in the wide row the label gets x 80 and width 45, the count x 125 and width
        // 20, both at y 30 with height 15.
        const CounterPlace &place = row[i];
        m_host.PlaceCounter(kCounters[i], QRect(place.labelX, kCounterRowY, place.labelWidth, kCounterHeight),
                            QRect(place.countX, kCounterRowY, place.countWidth, kCounterHeight));
        if (wide)
            m_host.SetCounterLabelText(kCounters[i], CounterLabelText(kCounters[i]));
    }
}

void CNavigationBridge::OpenEventEditor(const QString &date, const QString &id, const QString &start,
                                        const QString &end)
{
    // A period needs both ends: with only a start or only an end, the editor is given neither.
    const bool period = !start.isEmpty() && !end.isEmpty();
    // The menu items stay disabled while the editor is open. They are enabled again whether or not
    // it saved, so an early return added in between would leave them disabled.
    m_host.EnableEditorMenuItems(false);
    const bool saved = m_host.Opener().OpenEventEditor(m_host.OwnerWindow(), date, id,
                                                       period ? start : QString(), period ? end : QString());
    if (saved) {
        m_host.SendUsageEvent(kInputEvent);
        m_host.RunScript(kEventUpdateScript);
    }
    m_host.EnableEditorMenuItems(true);
}

void CNavigationBridge::OpenAnniversaryEditor(const QString &date, const QString &id)
{
    // A saved anniversary sends the same usage event and runs the same script as a saved event;
    // without a save the page is left alone.
    if (m_host.Opener().OpenAnniversaryEditor(m_host.OwnerWindow(), date, id)) {
        m_host.SendUsageEvent(kInputEvent);
        m_host.RunScript(kEventUpdateScript);
    }
}

void CNavigationBridge::OpenTodoEditor(const QString &id, bool subItem, const QString &parentId)
{
    m_host.EnableEditorMenuItems(false);
    // To-dos have their own usage event and reload script, run only after a save and before the
    // menu items come back.
    if (m_host.Opener().OpenTodoEditor(m_host.OwnerWindow(), id, subItem, parentId)) {
        m_host.SendUsageEvent(kWriteEvent);
        m_host.RunScript(kTodoReloadScript);
    }
    m_host.EnableEditorMenuItems(true);
}

void CNavigationBridge::OpenEventEditorFromSelection()
{
    // Taken before the editor runs: a tool tip may hover a new selection while it is open.
    const HoverSelection selection = m_selection;
    m_selection = HoverSelection();
    // An id wins over a date: with both set, the event with that id is opened and the date is not
    // passed on. With neither, the editor opens with every field empty.
    if (!selection.id.isEmpty())
        OpenEventEditor({}, selection.id, selection.start, selection.end);
    else if (!selection.date.isEmpty())
        OpenEventEditor(selection.date, {}, {}, {});
    else
        OpenEventEditor({}, {}, {}, {});
}

void CNavigationBridge::OpenNewTodo()
{
    OpenTodoEditor({}, false, {});
}

void CNavigationBridge::OpenAnniversaryFromSelection()
{
    // Copied and cleared first, as for events, so a selection serves one editor only. Date and id
    // are passed on together, even when empty.
    const HoverSelection selection = m_selection;
    m_selection = HoverSelection();
    OpenAnniversaryEditor(selection.date, selection.id);
}
