/*
 * Passes requests for windows on to the feature objects that own them and returns their results.
 * The constructor builds those objects from the shared WindowContext and gives some of them
 * callbacks that lead back into it. Handlers that belong to the main window are looked up in the
 * context at the moment of the call, because they are still empty while this object is being
 * built. The sync front in turn calls back here, as its host, for the tray animation and for page
 * scripts.
 */
#include "app/appwindowopener.h"

#include "mainwindow/aboutdlg.h"
#include "mainwindow/messagedialog.h"

#include "notify/sounddlg.h"
#include "pagehost/explorer.h"
#include "service/hostroles.h"

namespace {

// Builds what the notification windows depend on. The timers, cursor, screens, paths and alert
// pointer are taken as they stand now, so they have to be in the context before the opener is
// constructed. context.sound is dereferenced here and must not be null.
NotifyWindowsDeps NotifyDeps(WindowContext &context)
{
    NotifyWindowsDeps deps(context.settings, *context.sound);
    deps.makeTimers = context.makeTimers;
    deps.cursorPos = context.cursorPos;
    deps.screens = context.screens;
    deps.programDir = context.programDir;
    deps.calendarRoot = context.hosts.Root(HostRole::CalendarHost);
    deps.pendingAlarmsFile = context.pendingAlarmsFile;
    deps.desktopAlerts = context.desktopAlerts;
    // The main window's link opener is set once the window exists, after this opener.
    deps.openLink = [&context](const QString &address) {
        // Tested at each call, so an address that arrives before the handler is set is dropped.
        // The lambda holds the context by reference, which must therefore outlive the notification
        // windows.
        if (context.navigateLoggedIn)
            context.navigateLoggedIn(address);
    };
    // Searches the owner's children, at any depth, for its page and lets that page open the
    // address. A null owner, or one without a CExplorer below it, gives null.
    deps.openWebView = [](QWidget *owner, QWidget *parent, const QString &address) -> QWidget * {
        auto *page = owner ? owner->findChild<CExplorer *>() : nullptr;
        return page ? page->OpenSecondaryView(parent, address) : nullptr;
    };
    return deps;
}

} // namespace

// Every method hands over in one line; pointing one at a feature's own opener class is a one-line change.

AppWindowOpener::AppWindowOpener(WindowContext &context)
    : m_context(context)
    , m_editors({context.session,
                 context.settings,
                 *this,
                 [this](const QString &url) {
                     // Read through m_context when the link is followed, not when the editors are
                     // built; without a handler the address is ignored.
                     if (m_context.openExternal)
                         m_context.openExternal(url);
                 },
                 {}})
    , m_notify(NotifyDeps(context))
    , m_options({context.settings, context.session, *this, context.programDir,
                 [&context](QWidget *owner, bool mail) {
                     // Lives only for this modal run, and needs its mail flag set before DoModal.
                     CSoundDlg dialog(context.settings, *context.sound, context.programDir, owner);
                     dialog.m_forMail = mail ? 1 : 0;
                     dialog.DoModal();
                 }})
    , m_syncFront({context.settings, context.session, *this})
{
    // SyncFrontHost is a private base, so this conversion is possible only inside the class.
    m_syncFront.SetHost(this);
}

bool AppWindowOpener::OpenEventEditor(QWidget *owner, const QString &date, const QString &id,
                                      const QString &start, const QString &end)
{
    return m_editors.OpenEventEditor(owner, date, id, start, end);
}

bool AppWindowOpener::OpenAnniversaryEditor(QWidget *owner, const QString &date, const QString &id)
{
    return m_editors.OpenAnniversaryEditor(owner, date, id);
}

bool AppWindowOpener::OpenTodoEditor(QWidget *owner, const QString &id, bool sub, const QString &parentId)
{
    return m_editors.OpenTodoEditor(owner, id, sub, parentId);
}

bool AppWindowOpener::HasItemToolTip() const
{
    return m_notify.HasItemToolTip();
}

void AppWindowOpener::OpenItemToolTip(QWidget *owner, const QString &text, QPoint at)
{
    m_notify.OpenItemToolTip(owner, text, at);
}

void AppWindowOpener::CloseItemToolTip()
{
    m_notify.CloseItemToolTip();
}

void AppWindowOpener::OpenItemToolTip2(QWidget *owner, const QString &address, QPoint at)
{
    m_notify.OpenItemToolTip2(owner, address, at);
}

bool AppWindowOpener::ShowAlarmPopup(QWidget *owner, const AlarmShowing &alarm)
{
    return m_notify.ShowAlarmPopup(owner, alarm);
}

bool AppWindowOpener::ShowAlarmAlert(const AlarmShowing &alarm)
{
    return m_notify.ShowAlarmAlert(alarm);
}

bool AppWindowOpener::ShowMailAlert(const MailNotice &notice)
{
    return m_notify.ShowMailAlert(notice);
}

bool AppWindowOpener::ShowMailCountAlert(const QString &count, const QString &openAddress)
{
    return m_notify.ShowMailCountAlert(count, openAddress);
}

void AppWindowOpener::ShowMissedAlarms(const QList<dataAlarm> &alarms)
{
    m_notify.ShowMissedAlarms(alarms);
}

void AppWindowOpener::RememberPendingAlarms(const AlarmList &alarms, const AlarmList &snoozed)
{
    m_notify.RememberPendingAlarms(alarms, snoozed);
}

bool AppWindowOpener::OpenOptions(QWidget *owner, int page)
{
    return m_options.OpenOptions(owner, page);
}

bool AppWindowOpener::OpenSyncPrompt(QWidget *owner)
{
    return m_syncFront.OpenSyncPrompt(owner);
}

int AppWindowOpener::RunSync(bool display)
{
    return m_syncFront.RunSync(display);
}

void AppWindowOpener::OpenAbout(QWidget *owner)
{
    CAboutDlg about(owner);
    about.DoModal();
}

bool AppWindowOpener::Message(QWidget *owner, const QString &caption, const QString &text, int mode)
{
    return MessageDialog::Show(owner, caption, text, mode);
}

void AppWindowOpener::StartSyncAnimation()
{
    // Without a handler the run simply goes on with no animation.
    if (m_context.animateTray)
        m_context.animateTray(true);
}

void AppWindowOpener::StopSyncAnimation()
{
    if (m_context.animateTray)
        m_context.animateTray(false);
}

void AppWindowOpener::RunPageScript(const QString &script)
{
    // A script that comes before the main window has supplied its runner is dropped, not queued.
    if (m_context.runScript)
        m_context.runScript(script);
}
