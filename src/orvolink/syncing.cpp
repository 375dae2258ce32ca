/*
 * Runs one synchronisation between the web calendar and a file, then turns its report into the
 * result of DoModal. The run blocks the calling thread: IcalSync calls Progress from inside Run(),
 * and Progress lets events through, so OnCommand can be entered in the middle of a run. m_running
 * and m_cancelled carry a cancel click from there back to the run. Afterwards Remember stores the
 * time stamps, and the window either closes or stays open with the outcome from ShowResult.
 */
#include "orvolink/syncing.h"

#include "orvokit/widgets/controlext.h"
#include "orvokit/widgets/koreanfonts.h"
#include "outlooksync/servicesyncside.h"
#include "outlooksync/syncoptions.h"
#include "service/settingsstore.h"
#include "skin/orvobutton.h"
#include "skin/orvostatic.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QProgressBar>

using namespace Qt::StringLiterals;

const QString CSyncing::kTitle = u"아웃룩 싱크"_s;

namespace {
constexpr int kWidth = 320;
constexpr int kHeight = 190;
} // namespace

// Starts nothing and creates no controls. The settings and the session are held by reference and
// must outlive the dialog.
CSyncing::CSyncing(SettingsStore &settings, ServiceSession &session, QWidget *owner)
    : COrvoDlg(kTemplateId, owner)
    , m_settings(settings)
    , m_session(session)
{
    setObjectName(u"syncingDlg"_s);
    setModal(true);
}

CSyncing::~CSyncing() = default;

void CSyncing::Build()
{
    resize(kWidth, kHeight);
    InitHelper(0, kTitle, 1);
    auto *panel = new COrvoStatic(this);
    panel->setObjectName(u"syncingPanel"_s);
    CControlExt::SetDlgCtrlID(panel, IDC_PANEL);
    panel->SetDrawPopupBkgnd(0);
    // The panel spans 33 to 151. The summary in it runs from 84 to 148, and the buttons follow
    // below at 160.
    panel->setGeometry(6, 33, kWidth - 12, kHeight - 72);
    panel->lower();
    m_status = new COrvoStatic(u"Orvo캘린더와 캘린더 파일을 싱크하고 있습니다."_s, this);
    m_status->setObjectName(u"syncingStatus"_s);
    CControlExt::SetDlgCtrlID(m_status, IDC_STATUS);
    m_status->SetFont(KoreanFonts::Dotum(), 12, QColor(70, 70, 70), 0, 0);
    m_status->setGeometry(20, 44, kWidth - 40, 16);
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(u"syncingProgress"_s);
    CControlExt::SetDlgCtrlID(m_progress, IDC_PROGRESS);
    m_progress->setGeometry(20, 66, kWidth - 40, 12);
    m_progress->setTextVisible(false);
    m_summary = new COrvoStatic(QString(), this, COrvoStatic::SS_NOPREFIX);
    m_summary->setObjectName(u"syncingSummary"_s);
    CControlExt::SetDlgCtrlID(m_summary, IDC_SUMMARY);
    m_summary->SetFont(KoreanFonts::Dotum(), 11, QColor(136, 136, 136), 0, 0);
    m_summary->setGeometry(20, 84, kWidth - 40, kHeight - 126);
    auto button = [this](const QString &text, int id, const char *name) {
        auto *b = new COrvoButton(text, this);
        b->setObjectName(QLatin1String(name));
        CControlExt::SetDlgCtrlID(b, id);
        b->SetDrawNormal();
        RouteCommand(b, id);
        return b;
    };
    m_ok = button(u"확인"_s, IDOK, "syncingOk");
    m_options = button(u"환경설정"_s, IDC_OPTIONS, "syncingOptions");
    m_cancel = button(u"취소"_s, IDCANCEL, "syncingCancel");
    const int top = kHeight - 30;
    // Each button has a slot of 71, its width of 67 and a gap of 4. In a width of 320 they start
    // at 101, 172 and 243, and the last ends at 310.
    m_ok->setGeometry(kWidth - 3 * 71 - 6, top, 67, 19);
    m_options->setGeometry(kWidth - 2 * 71 - 6, top, 67, 19);
    m_cancel->setGeometry(kWidth - 71 - 6, top, 67, 19);
    // Cancel is the one button that acts during a run; ShowResult enables these two.
    m_ok->setEnabled(false);
    m_options->setEnabled(false);
}

int CSyncing::DoModal()
{
    const SyncOptions options = SyncOptions::FromSettings(m_settings);
    // Checked before a window or a run exists, so a missing file leads straight to the options.
    if (options.file.isEmpty())
        return kOptionsResult;
    ServiceSyncSide web(m_session);
    IcalSync sync(web, options);
    // The hidden run sets no progress callback, because Build has not run and Progress would use
    // null controls.
    if (!m_bDisplay) {
        m_report = sync.Run();
        Remember();
        return Result();
    }
    Build();
    show();
    // Gets the window painted before the blocking run begins.
    QCoreApplication::processEvents();
    sync.SetProgress(
        [this](int done, int total, const QString &what) { return Progress(done, total, what); });
    // Must enclose Run() exactly: while it is true, OnCommand only notes a cancel, and once it is
    // false the buttons close the dialog.
    m_running = true;
    m_report = sync.Run();
    m_running = false;
    // Comes before the cancel test, so a run that still completed after a late cancel click is
    // recorded although DoModal answers IDCANCEL.
    Remember();
    if (m_cancelled) {
        hide();
        return IDCANCEL;
    }
    const bool quiet = m_report.Completed() && m_report.conflicts.isEmpty() && m_report.notes.isEmpty() &&
                       m_report.failedWrites == 0;
    if (quiet && m_bAutoClose) {
        hide();
        return IDOK;
    }
    ShowResult();
    // Returns the value that OnCommand passes to done().
    return exec();
}

int CSyncing::Result() const
{
    // Completion is tested first, so an unfinished run gives 2 whatever its writes did. A
    // completed one gives 1 if clean and 3 otherwise.
    if (!m_report.Completed())
        return IDCANCEL;
    return m_report.Clean() ? IDOK : kIncompleteResult;
}

// The last completed run, in the settings the options show: when it ran here and the service's clock it
// will list changes from (events and to-dos share one listing, so both pairs hold the same).
void CSyncing::Remember()
{
    // An unfinished run leaves the earlier stamps in place.
    if (!m_report.Completed())
        return;
    const QString here = QDateTime::currentDateTime().toString(u"yyyy-MM-dd HH:mm:ss"_s);
    // Stored in UTC with milliseconds, while the other stamp is local time in whole seconds. A
    // serverTime of 0 would read 1970-01-01T00:00:00.000Z.
    const QString server =
        QDateTime::fromMSecsSinceEpoch(m_report.serverTime, Qt::UTC).toString(Qt::ISODateWithMs);
    m_settings.WriteText(SettingIndex::SyncDate, here);
    m_settings.WriteText(SettingIndex::SyncServerDate, server);
    m_settings.WriteText(SettingIndex::SyncTodoDate, here);
    m_settings.WriteText(SettingIndex::SyncTodoServerDate, server);
}

bool CSyncing::Progress(int done, int total, const QString &what)
{
    // A range of 0 to 0 would turn the bar into a busy indicator, so a total of 0 counts as 1. The
    // value is capped because QProgressBar ignores one outside its range: 5 of 3 shows as 3.
    m_progress->setRange(0, qMax(1, total));
    m_progress->setValue(qMin(done, qMax(1, total)));
    m_summary->SetWindowText(what);
    // The run is synchronous on this thread; letting events through keeps the window painted and the
    // cancel button pressable.
    QCoreApplication::processEvents();
    // Read after the events were handled, so a click made during this step already stops the run.
    // False is the request to stop.
    return !m_cancelled;
}

void CSyncing::ShowResult()
{
    m_progress->setValue(m_progress->maximum());
    if (m_report.Completed()) {
        m_status->SetWindowText(u"싱크가 끝났습니다."_s);
        m_summary->SetWindowText(m_report.Summary());
    } else {
        m_status->SetWindowText(u"싱크를 마치지 못했습니다."_s);
        m_summary->SetWindowText(m_report.error);
    }
    m_ok->setEnabled(true);
    m_options->setEnabled(true);
    // After a failure cancel stays available, and OK gives the same answer, since Result() is
    // IDCANCEL then.
    m_cancel->setEnabled(!m_report.Completed());
}

// OK and the options are swallowed during a run, because done() would close the dialog while Run()
// is still using it.
bool CSyncing::OnCommand(int id)
{
    switch (id) {
    case IDOK:
        if (!m_running)
            done(Result());
        return true;
    case IDC_OPTIONS:
        if (!m_running)
            done(kOptionsResult);
        return true;
    case IDCANCEL:
    case IDC_CLOSE:
        if (m_running)
            m_cancelled = true; // the run stops at its next step; the next run completes it
        else
            done(IDCANCEL);
        return true;
    default:
        return COrvoDlg::OnCommand(id);
    }
}
