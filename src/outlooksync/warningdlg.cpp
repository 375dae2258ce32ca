/*
 * Shows the prompt before a synchronisation and starts the run from it. DoModal builds the
 * controls on first use, and their ids are handled in OnCommand, which calls the hooks or
 * StartRun. A run that finishes, even incompletely, closes the prompt with its result; after other
 * results the prompt stays open. Hooks left unset are skipped.
 */
#include "outlooksync/warningdlg.h"

#include "orvokit/widgets/controlext.h"
#include "orvokit/widgets/koreanfonts.h"
#include "orvokit/widgets/palette.h"
#include "orvolink/helpdlg.h"
#include "orvolink/syncing.h"
#include "skin/orvobutton.h"
#include "skin/orvostatic.h"

#include <QFontMetrics>
#include <QPainter>

using namespace Qt::StringLiterals;

const QString CWarningDlg::kTitle = u"아웃룩 싱크"_s;
const QString CWarningDlg::kText =
    u"   Orvo캘린더와 아웃룩의 데이터 싱크\r\n\n환경설정에 따라 Orvo캘린더와 아웃룩을 동기화 합니다."_s;
const QString CWarningDlg::kHelpCaption = u"도움말"_s;
const QString CWarningDlg::kHelpText = u"Orvo캘린더와 아웃룩의 데이터를 싱크합니다."_s;
const QString CWarningDlg::kHelpDetail =
    u"Orvo캘린더는 캘린더 RFC에 의한 표준적인 룰을 따릅니다만\r\n아웃룩을 비롯하여 Orvo캘린더까지 대부분의 캘린더는 사용자\r\n편의를 위해 조금씩 다른 방식을 채택하는 관계로 데이터를\r\n싱크할 때, 중복/깨짐 등의 현상이 나타날 수도 있습니다.\r\n\n"_s;

namespace {
constexpr int kWidth = 300;
constexpr int kHeight = 150;
} // namespace

CWarningDlg::CWarningDlg(Hooks hooks, QWidget *parent)
    : COrvoDlg(kTemplateId, parent)
    , m_hooks(std::move(hooks))
{
    setObjectName(u"warningDlg"_s);
    setModal(true);
}

// Defined here because the header only declares CSyncing, and unique_ptr needs the full type to
// delete it.
CWarningDlg::~CWarningDlg() = default;

int CWarningDlg::DoModal()
{
    Build();
    return exec();
}

void CWarningDlg::Build()
{
    // A second DoModal reuses the controls instead of adding another set.
    if (m_built)
        return;
    m_built = true;
    resize(kWidth, kHeight);
    InitHelper(0, kTitle, 1);
    auto *panel = new COrvoStatic(this);
    panel->setObjectName(u"warningPanel"_s);
    CControlExt::SetDlgCtrlID(panel, IDC_PANEL);
    panel->SetDrawPopupBkgnd(0);
    panel->setGeometry(6, 33, kWidth - 12, kHeight - 72);
    // Puts the panel behind its siblings, so the text and help button placed over it stay visible.
    panel->lower();
    QString text = kText;
    text.replace(u"\r\n"_s, u"\n"_s);
    auto *label = new COrvoStatic(text, this, COrvoStatic::SS_NOPREFIX);
    label->setObjectName(u"warningText"_s);
    CControlExt::SetDlgCtrlID(label, IDC_TEXT);
    label->SetFont(KoreanFonts::Dotum(), 12, Palette::GreyText, 0, 0);
    // Font and width must be set before the wrapping below, which measures with both. The label
    // ends at x 260, clear of the help button at 268.
    label->setGeometry(20, 46, kWidth - 60, kHeight - 96);
    // Korean breaks between words, not inside them ("동기화 / 합니다.").
    label->setText(CHelpDlg::WrapAtBlanks(text, QFontMetrics(label->TextFont()), label->width()).join(u'\n'));
    auto *help = new COrvoButton(this);
    help->setObjectName(u"warningHelp"_s);
    CControlExt::SetDlgCtrlID(help, IDC_HELP);
    help->SetDrawBitmap(kHelpBitmap, 5);
    help->move(kWidth - 32, 44);
    RouteCommand(help, IDC_HELP);
    auto button = [this](const QString &title, int id, const char *name) {
        auto *b = new COrvoButton(title, this);
        b->setObjectName(QLatin1String(name));
        CControlExt::SetDlgCtrlID(b, id);
        b->SetDrawNormal();
        RouteCommand(b, id);
        return b;
    };
    auto *sync = button(u"아웃룩과 싱크하기"_s, IDC_SYNC, "warningSync");
    auto *options = button(u"환경설정"_s, IDC_OPTIONS, "warningOptions");
    auto *cancel = button(u"취소"_s, IDCANCEL, "warningCancel");
    // The row starts at y 120, below the panel's end at 111. Options spans x 152 to 219 and cancel
    // 223 to 290; 71 is a 67-wide button and its gap of 4.
    const int top = kHeight - 30;
    sync->setGeometry(10, top, 110, 19);
    options->setGeometry(kWidth - 2 * 71 - 6, top, 67, 19);
    cancel->setGeometry(kWidth - 71 - 6, top, 67, 19);
    sync->setFocus();
}

void CWarningDlg::StartRun()
{
    if (m_hooks.startAnimation)
        m_hooks.startAnimation();
    // Destroys the last run before a new one is made; assignment alone would let both exist for a
    // moment.
    m_run.reset();
    m_run = m_hooks.makeRun ? m_hooks.makeRun(this) : nullptr;
    const int result = m_run ? m_run->DoModal() : 0;
    if (result == CSyncing::IDOK || result == CSyncing::kIncompleteResult) {
        // The run's window has already said what did not reach the web; the prompt answers the run's result
        // so that only a clean run is announced as one.
        if (m_hooks.stopAnimation)
            m_hooks.stopAnimation();
        EndDialog(result);
        return;
    }
    // The animation is stopped only once openOptions has returned, and the user can then start
    // another run from here.
    if (result == CSyncing::kOptionsResult && m_hooks.openOptions)
        m_hooks.openOptions(1);
    if (m_hooks.stopAnimation)
        m_hooks.stopAnimation();
}

bool CWarningDlg::OnCommand(int id)
{
    switch (id) {
    case IDC_SYNC:
        StartRun();
        return true;
    case IDC_OPTIONS:
        if (m_hooks.openOptions)
            m_hooks.openOptions(1);
        return true;
    case IDC_HELP:
        if (m_hooks.showHelp)
            m_hooks.showHelp();
        return true;
    case IDCANCEL:
    // Closing gives the same answer as Cancel, so a caller has one value to test for.
    case IDC_CLOSE:
        EndDialog(IDCANCEL);
        return true;
    default:
        return COrvoDlg::OnCommand(id);
    }
}
