#include "outlooksync/syncfront.h"

#include "orvolink/helpdlg.h"
#include "orvolink/syncing.h"
#include "outlooksync/syncfronthost.h"
#include "outlooksync/warningdlg.h"
#include "service/windowopener.h"

using namespace Qt::StringLiterals;

SyncFront::SyncFront(SyncFrontDeps deps)
    : m_deps(deps)
{
    makeRun = [this](QWidget *owner) {
        return std::make_unique<CSyncing>(m_deps.settings, m_deps.session, owner);
    };
}

bool SyncFront::OpenSyncPrompt(QWidget *owner)
{
    CWarningDlg::Hooks hooks;
    hooks.makeRun = [this](QWidget *owner) { return makeRun(owner); };
    hooks.startAnimation = [this] {
        if (m_host)
            m_host->StartSyncAnimation();
    };
    hooks.stopAnimation = [this] {
        if (m_host)
            m_host->StopSyncAnimation();
    };
    hooks.openOptions = [this, owner](int page) { m_deps.opener.OpenOptions(owner, page); };
    hooks.showHelp = [owner] {
        // The help has a detail text under its message, which the opener's message box does not take.
        CHelpDlg help(owner);
        help.SetMode(0, 1);
        help.m_strTitle = CWarningDlg::kHelpCaption;
        help.m_strMessage = CWarningDlg::kHelpText;
        help.m_strDetail = CWarningDlg::kHelpDetail;
        help.DoModal();
    };
    CWarningDlg prompt(hooks, owner);
    const int result = prompt.DoModal();
    if (result == CSyncing::kIncompleteResult && m_host) {
        // What did reach either side is in the file and on the web: the pages show it, without the
        // announcement of a clean run that the caller makes on true.
        m_host->RunPageScript(u"todo_reload();"_s);
        m_host->RunPageScript(u"event_reload();"_s);
    }
    return result == CWarningDlg::IDOK;
}

int SyncFront::RunSync(bool display)
{
    std::unique_ptr<CSyncing> run = makeRun(nullptr);
    run->m_bDisplay = display;
    const int result = run->DoModal();
    if ((result == CSyncing::IDOK || result == CSyncing::kIncompleteResult) && m_host) {
        m_host->RunPageScript(u"todo_reload();"_s);
        m_host->RunPageScript(u"event_reload();"_s);
    }
    return result;
}
