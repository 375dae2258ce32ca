#pragma once

#include "pagehost/bridgehost.h"

#include <QList>
#include <QString>
#include <QUrl>

class HostRoles;
class SettingsStore;
enum class PageLayout;

// What the page's item tool tips leave for the menu's editor commands: the day and the item under the
// pointer. Used once, then cleared.
struct HoverSelection
{
    QString date;
    QString id;
    QString start;
    QString end;
};

// Turns the calendar page's navigations into the program's actions. The page reaches the program by
// asking for addresses that hold agreed words ("event/new", "mode=lefthide", "#top"); each is carried out
// here and its navigation cancelled, everything else is let through. The editors opened from the menu and
// the keys go through the same openers, so what follows an editor (usage event, page refresh) is the same
// wherever it was opened.
class CNavigationBridge
{
public:
    CNavigationBridge(BridgeHost &host, SettingsStore &settings, const HostRoles &hosts);

    // BeforeNavigate2 of the page: true cancels the navigation. Only the page's own main frame on an
    // allowed origin (CalendarHost and the origins added below) speaks to the program: any other
    // navigation, a frame of the page included, is let through untouched, so that content from elsewhere
    // shown in the page can neither open editors, move the window nor change settings. A navigation inside
    // a frame never raises the navigation-busy flag, because no document completion of the page clears it.
    bool BeforeNavigate(const QString &address, bool mainFrame = true);

    // Origins besides CalendarHost whose pages may use the agreed words (the web tool tip's page).
    void SetExtraPageOrigins(const QList<QUrl> &origins) { m_extraOrigins = origins; }
    // CalendarHost's origin, then the extra ones.
    QList<QUrl> AllowedOrigins() const;
    // True when `address` has the scheme, host and port of one of `origins`.
    static bool IsAllowedOrigin(const QUrl &address, const QList<QUrl> &origins);
    // The part of an address after its origin ("/messenger/?size=small&mode=TodoView"): a remembered page
    // keeps only that, so it still names the page when the service moves to another port.
    static QString PathOf(const QUrl &address);

    // The editors. Empty texts are "not given".
    void OpenEventEditor(const QString &date, const QString &id, const QString &start, const QString &end);
    void OpenAnniversaryEditor(const QString &date, const QString &id);
    void OpenTodoEditor(const QString &id, bool subItem, const QString &parentId);

    // "일정등록하기 (&Q)", keys Q and W: the hovered day or item, else a blank event.
    void OpenEventEditorFromSelection();
    // "할일등록하기 (&T)", key T: a new to-do.
    void OpenNewTodo();
    // Command 11001, keys M and A: the anniversary editor on the hovered day or item.
    void OpenAnniversaryFromSelection();

    HoverSelection &Selection() { return m_selection; }
    const HoverSelection &Selection() const { return m_selection; }

    // The mini-mode switch is about to navigate the page to the saved single-list address; its arrival
    // then gives the narrow layout instead of being remembered as the user's choice.
    void MarkProgramOpened() { m_programOpened = true; }
    bool ProgramOpened() const { return m_programOpened; }

    // The counter row: wide (the label texts set) or narrow (the labels as 15 × 15 icons, texts untouched).
    void PlaceCounterRow(bool wide);
    static QString CounterLabelText(Counter counter);

private:
    void ApplyLayout(PageLayout layout);
    void Narrow(bool emptyLabels, int frameAdjust);
    void ShowItemToolTip(const QString &text);

    BridgeHost &m_host;
    SettingsStore &m_settings;
    const HostRoles &m_hosts;
    HoverSelection m_selection;
    bool m_programOpened = false;
    QList<QUrl> m_extraOrigins;
};
