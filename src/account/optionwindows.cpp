/*
 * Runs the options window modally and reports whether it was left with OK. OpenOptions gathers
 * what the general page needs into one struct of settings, command text and callbacks, then hands
 * it to the dialog with a factory for the synchronisation page. The callbacks lead back to the
 * session, the opener and PostStatistics. They capture this object and the owner, so both must
 * stay alive until the modal call returns.
 */
#include "account/optionwindows.h"

#include "account/appenvoptiondlg.h"
#include "orvokit/httpclient.h"
#include "orvolink/helpdlg.h"
#include "orvolink/outlookoptiondlg.h"
#include "service/servicesession.h"
#include "service/settingsstore.h"
#include "service/windowopener.h"

#include <QDir>
#include <QSysInfo>

using namespace Qt::StringLiterals;

OptionWindows::OptionWindows(OptionWindowsDeps deps)
    : m_deps(std::move(deps))
{
}

QString OptionWindows::AutoStartCommand() const
{
    const QString name =
        QSysInfo::productType() == QLatin1String("windows") ? u"Orvoplan.exe"_s : u"Orvoplan"_s;
    // filePath joins with a forward slash: a folder C:/Apps gives C:/Apps/Orvoplan.exe, turned
    // into C:\Apps\Orvoplan.exe on Windows and left unchanged elsewhere.
    return QDir::toNativeSeparators(QDir(m_deps.programDir).filePath(name));
}

void OptionWindows::PostStatistics(int notimode)
{
    CHttpClient client(m_deps.session.Http());
    client.SetTimeouts(kStatisticsConnectMs, kStatisticsTotalMs);
    if (!client.Open(u"POST"_s,
                     m_deps.session.Url(HostRole::WidgetHost, u"/cal/statistics/insertconfig.jsp"_s),
                     0x84000000))
        return;
    // A notimode of 2 gives notimode=2&minimode=0; a decimal number needs no form escaping.
    const QByteArray body = QByteArray("notimode=") + QByteArray::number(notimode) + "&minimode=0";
    if (client.Send("Content-Type: application/x-www-form-urlencoded", body))
        client.ReadAll(65001);
}

bool OptionWindows::OpenOptions(QWidget *owner, int page)
{
    OptionPageDeps general{m_deps.settings, nullptr, {}, {}, {}, {}, {}};
    // Null when the owner is null or another kind of widget; the page then has no window to update
    // while the slider moves.
    general.mainWindow = qobject_cast<COrvoDlg *>(owner);
    general.autoStartCommand = AutoStartCommand();
    general.openSound = [this, owner](bool mail) {
        if (m_deps.openSound)
            m_deps.openSound(owner, mail);
    };
    general.openSignedIn = [this](const QString &path) {
        m_deps.session.NavigateLoggedIn(m_deps.session.Url(HostRole::CalendarHost, path));
    };
    general.message = [this, owner](const QString &caption, const QString &text, int mode, bool *notAgain) {
        // In these modes notAgain is left untouched, so the caller must set its starting value.
        if (mode != 2)
            return m_deps.opener.Message(owner, caption, text, mode);
        // The suppressible notice answers a second thing, which the opener's message box does not.
        CHelpDlg dialog(owner);
        dialog.SetMode(1, 0);
        dialog.m_strTitle = caption;
        dialog.m_strMessage = text;
        const bool ok = dialog.DoModal() == CHelpDlg::IDOK;
        // Written after Cancel as well as OK, so the caller has to look at both answers.
        if (notAgain)
            *notAgain = dialog.m_nNotShowAgain == 1;
        return ok;
    };
    general.postStatistics = [this](int notimode) { PostStatistics(notimode); };
    const bool signedIn = m_deps.session.IsSignedIn();
    auto makeSyncPage = [this](QWidget *parent) {
        return new COutlookOptionDlg(m_deps.settings, &m_deps.session, parent);
    };
    CAppEnvOptionDlg dialog(general, signedIn, makeSyncPage, page, owner);
    return dialog.DoModal() == CAppEnvOptionDlg::IDOK;
}
