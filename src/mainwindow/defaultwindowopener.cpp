#include "mainwindow/defaultwindowopener.h"

#include "account/optionwindows.h"
#include "mainwindow/aboutdlg.h"
#include "notify/notifywindows.h"
#include "orvolink/helpdlg.h"
#include "outlooksync/syncfront.h"

#include <QWidget>

using namespace Qt::StringLiterals;

const QString DefaultWindowOpener::kNotAvailable = u"이 기능은 아직 준비 중입니다."_s;

void DefaultWindowOpener::NotAvailable(QWidget *owner)
{
    Message(owner, u"알림"_s, kNotAvailable, 0);
}

bool DefaultWindowOpener::OpenEventEditor(QWidget *owner, const QString &, const QString &, const QString &,
                                          const QString &)
{
    NotAvailable(owner);
    return false;
}

bool DefaultWindowOpener::OpenAnniversaryEditor(QWidget *owner, const QString &, const QString &)
{
    NotAvailable(owner);
    return false;
}

bool DefaultWindowOpener::OpenTodoEditor(QWidget *owner, const QString &, bool, const QString &)
{
    NotAvailable(owner);
    return false;
}

bool DefaultWindowOpener::HasItemToolTip() const
{
    return m_notify && m_notify->HasItemToolTip();
}

void DefaultWindowOpener::OpenItemToolTip(QWidget *owner, const QString &text, QPoint at)
{
    if (m_notify)
        m_notify->OpenItemToolTip(owner, text, at);
}

void DefaultWindowOpener::CloseItemToolTip()
{
    if (m_notify)
        m_notify->CloseItemToolTip();
}

void DefaultWindowOpener::OpenItemToolTip2(QWidget *owner, const QString &address, QPoint at)
{
    if (m_notify)
        m_notify->OpenItemToolTip2(owner, address, at);
}

bool DefaultWindowOpener::ShowAlarmPopup(QWidget *owner, const AlarmShowing &alarm)
{
    if (m_notify)
        return m_notify->ShowAlarmPopup(owner, alarm);
    // Until the pop-up exists the alarm is at least told, in a window of its own like the pop-up's: nothing
    // waits for it to be closed.
    auto *notice = new CHelpDlg(owner);
    notice->setAttribute(Qt::WA_DeleteOnClose);
    notice->setModal(false);
    notice->SetMode(0, 1);
    notice->m_strTitle = u"Orvo 캘린더 알림 서비스"_s;
    notice->m_strMessage = alarm.caption + u'\n' + alarm.title;
    notice->Build();
    notice->show();
    return true;
}

bool DefaultWindowOpener::ShowAlarmAlert(const AlarmShowing &alarm)
{
    if (m_notify)
        return m_notify->ShowAlarmAlert(alarm);
    return ShowAlarmPopup(nullptr, alarm);
}

bool DefaultWindowOpener::ShowMailAlert(const MailNotice &notice)
{
    return !m_notify || m_notify->ShowMailAlert(notice);
}

bool DefaultWindowOpener::ShowMailCountAlert(const QString &count, const QString &openAddress)
{
    return !m_notify || m_notify->ShowMailCountAlert(count, openAddress);
}

void DefaultWindowOpener::ShowMissedAlarms(const QList<dataAlarm> &alarms)
{
    if (m_notify)
        m_notify->ShowMissedAlarms(alarms);
}

bool DefaultWindowOpener::OpenOptions(QWidget *owner, int page)
{
    if (options)
        return options->OpenOptions(owner, page);
    NotAvailable(owner);
    return false;
}

bool DefaultWindowOpener::OpenSyncPrompt(QWidget *owner)
{
    if (syncFront)
        return syncFront->OpenSyncPrompt(owner);
    NotAvailable(owner);
    return false;
}

int DefaultWindowOpener::RunSync(bool display)
{
    return syncFront ? syncFront->RunSync(display) : 0;
}

void DefaultWindowOpener::OpenAbout(QWidget *owner)
{
    CAboutDlg about(owner);
    about.DoModal();
}

bool DefaultWindowOpener::Message(QWidget *owner, const QString &caption, const QString &text, int mode)
{
    CHelpDlg dialog(owner);
    dialog.SetMode(mode == 0 ? 0 : 1, 1);
    dialog.m_strTitle = caption;
    dialog.m_strMessage = text;
    return dialog.DoModal() == CHelpDlg::IDOK;
}
