#pragma once

#include "account/optionwindows.h"
#include "app/windowcontext.h"
#include "editors/editorwindows.h"
#include "notify/notifywindows.h"
#include "outlooksync/syncfront.h"
#include "outlooksync/syncfronthost.h"
#include "service/windowopener.h"

// The program's window opener. Each method is one short hand-over to the unit that owns those windows:
// the editors, the notification windows, the options and the synchronisation front; the message dialog and
// the about box are the main window's.
class AppWindowOpener : public WindowOpener, private SyncFrontHost
{
public:
    explicit AppWindowOpener(WindowContext &context);

    WindowContext &Context() { return m_context; }

    bool OpenEventEditor(QWidget *owner, const QString &date, const QString &id, const QString &start,
                         const QString &end) override;
    bool OpenAnniversaryEditor(QWidget *owner, const QString &date, const QString &id) override;
    bool OpenTodoEditor(QWidget *owner, const QString &id, bool sub, const QString &parentId) override;

    bool HasItemToolTip() const override;
    void OpenItemToolTip(QWidget *owner, const QString &text, QPoint at) override;
    void CloseItemToolTip() override;
    void OpenItemToolTip2(QWidget *owner, const QString &address, QPoint at) override;

    bool ShowAlarmPopup(QWidget *owner, const AlarmShowing &alarm) override;
    bool ShowAlarmAlert(const AlarmShowing &alarm) override;
    bool ShowMailAlert(const MailNotice &notice) override;
    bool ShowMailCountAlert(const QString &count, const QString &openAddress) override;
    void ShowMissedAlarms(const QList<dataAlarm> &alarms) override;
    void RememberPendingAlarms(const AlarmList &alarms, const AlarmList &snoozed) override;

    bool OpenOptions(QWidget *owner, int page) override;
    bool OpenSyncPrompt(QWidget *owner) override;
    int RunSync(bool display) override;
    void OpenAbout(QWidget *owner) override;

    bool Message(QWidget *owner, const QString &caption, const QString &text,
                 int mode = kMessageNotice) override;

private:
    // SyncFrontHost: a run from the prompt animates the tray as the automatic runs do.
    void StartSyncAnimation() override;
    void StopSyncAnimation() override;
    void RunPageScript(const QString &script) override;

    WindowContext &m_context;
    EditorWindows m_editors;
    NotifyWindows m_notify;
    OptionWindows m_options;
    SyncFront m_syncFront;
};
