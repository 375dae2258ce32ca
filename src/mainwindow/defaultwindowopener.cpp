/*
 * Answers requests for windows with what is at hand: a modal message box, the about box, a
 * free-standing alarm notice, or the not-available message. The editor, options and
 * synchronisation-prompt methods go through NotAvailable to Message and return false, which
 * COrvoSyncDlg's options and sync commands take as a reason to stop. Message is where the dialog's
 * modes and results are mapped.
 */
#include "mainwindow/defaultwindowopener.h"

#include "mainwindow/aboutdlg.h"
#include "orvolink/helpdlg.h"

#include <QWidget>

using namespace Qt::StringLiterals;

const QString DefaultWindowOpener::kNotAvailable = u"이 기능은 아직 준비 중입니다."_s;

void DefaultWindowOpener::NotAvailable(QWidget *owner)
{
    Message(owner, kCaptionNotice, kNotAvailable, kMessageNotice);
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

bool DefaultWindowOpener::ShowAlarmPopup(QWidget *owner, const AlarmShowing &alarm)
{
    // Until the pop-up exists the alarm is at least told, in a window of its own like the pop-up's: nothing
    // waits for it to be closed.
    auto *notice = new CHelpDlg(owner);
    // The notice outlives this call, so it deletes itself when closed; the pointer is not kept
    // here.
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
    // No owner: the notice is then not tied to another window's lifetime.
    return ShowAlarmPopup(nullptr, alarm);
}

bool DefaultWindowOpener::ShowMailAlert(const MailNotice &)
{
    return true;
}

bool DefaultWindowOpener::ShowMailCountAlert(const QString &, const QString &)
{
    return true;
}

bool DefaultWindowOpener::OpenOptions(QWidget *owner, int)
{
    NotAvailable(owner);
    return false;
}

bool DefaultWindowOpener::OpenSyncPrompt(QWidget *owner)
{
    NotAvailable(owner);
    return false;
}

int DefaultWindowOpener::RunSync(bool)
{
    return 0;
}

void DefaultWindowOpener::OpenAbout(QWidget *owner)
{
    CAboutDlg about(owner);
    // DoModal returns only after the box is closed, so it can live on the stack.
    about.DoModal();
}

bool DefaultWindowOpener::Message(QWidget *owner, const QString &caption, const QString &text, int mode)
{
    CHelpDlg dialog(owner);
    if (mode == kMessageSuppressible)
        dialog.SetMode(1, 0);
    else
        dialog.SetMode(mode == kMessageNotice ? 0 : 1, 1);
    dialog.m_strTitle = caption;
    dialog.m_strMessage = text;
    // Modal to its owner, as the editors are: an alarm pop-up that falls due meanwhile stays usable.
    if (owner)
        dialog.setWindowModality(Qt::WindowModal);
    const bool ok = dialog.DoModal() == CHelpDlg::IDOK;
    // Here the answer is the tick, not the button: a ticked box gives true even when the dialog
    // was not ended with OK.
    if (mode == kMessageSuppressible)
        return dialog.m_nNotShowAgain != 0;
    return ok;
}
