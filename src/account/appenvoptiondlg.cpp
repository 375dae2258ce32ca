/*
 * Runs the options window as a modal frame whose two pages are created in steps after it appears.
 * DoModal calls Build for the tabs and buttons, a timer then creates the general page, and a
 * second timer creates the synchronisation page. Until then the page pointers are null, which is
 * why the code tests them before use. Clicks arrive in OnCommand, which switches pages or ends the
 * dialog.
 */
#include "account/appenvoptiondlg.h"

#include "orvokit/widgets/controlext.h"
#include "orvokit/widgets/drawhelper.h"
#include "orvolink/outlookoptiondlg.h"
#include "service/settingsstore.h"
#include "skin/orvobutton.h"

#include <QBitmap>
#include <QPushButton>
#include <QTimer>

using namespace Qt::StringLiterals;

const QString CAppEnvOptionDlg::kTitle = u"환경설정"_s;

namespace {

constexpr int kWidth = 370;
constexpr int kHeight = 424;
constexpr int kPageTop = 60;

// A 104×23 tab picture with magenta as the transparent colour; 146 and 145 are the pressed looks.
QIcon TabIcon(int normalId, int pressedId)
{
    auto load = [](int id) {
        QPixmap p = QPixmap::fromImage(CDrawHelper::LoadBitmapById(id, QSize(104, 23)));
        p.setMask(p.createMaskFromColor(QColor(255, 0, 255)));
        return p;
    };
    QIcon icon;
    // The Off and On pictures follow the button's checked state, so PaintTabs only has to set that
    // state to change the look.
    icon.addPixmap(load(normalId), QIcon::Normal, QIcon::Off);
    icon.addPixmap(load(pressedId), QIcon::Normal, QIcon::On);
    return icon;
}

} // namespace

CAppEnvOptionDlg::CAppEnvOptionDlg(OptionPageDeps general, bool signedIn,
                                   std::function<COutlookOptionDlg *(QWidget *)> makeSyncPage, int page,
                                   QWidget *parent)
    : COrvoDlg(kTemplateId, parent)
    , m_generalDeps(std::move(general))
    , m_signedIn(signedIn)
    , m_makeSyncPage(std::move(makeSyncPage))
    , m_page(page)
{
    setObjectName(u"appEnvOptionDlg"_s);
    setModal(true);
}

CAppEnvOptionDlg::~CAppEnvOptionDlg() = default;

int CAppEnvOptionDlg::DoModal()
{
    // Build creates new widgets each time it runs, so one dialog object is meant for one DoModal
    // call.
    Build();
    return exec();
}

void CAppEnvOptionDlg::Build()
{
    resize(kWidth, kHeight);
    SetSettingsKey(m_generalDeps.settings.Key());
    InitHelper(1, kTitle, 1);
    auto tab = [this](int id, const char *name, int normal, int pressed, int x) {
        auto *b = new QPushButton(this);
        b->setObjectName(QLatin1String(name));
        CControlExt::SetDlgCtrlID(b, id);
        b->setCheckable(true);
        b->setFlat(true);
        b->setStyleSheet(u"QPushButton { border: none; padding: 0; }"_s);
        b->setIcon(TabIcon(normal, pressed));
        b->setIconSize(QSize(104, 23));
        b->setGeometry(x, 32, 104, 23);
        b->setCursor(Qt::PointingHandCursor);
        connect(b, &QPushButton::clicked, this, [this, id] { OnCommand(id); });
        return b;
    };
    m_tabGeneral = tab(IDC_TAB_GENERAL, "optTabGeneral", 147, 146, 8);
    m_tabSync = tab(IDC_TAB_SYNC, "optTabSync", 148, 145, 114);
    // The tab is created even when signed out and merely hidden, so PaintTabs can use the pointer
    // without a test.
    m_tabSync->setVisible(m_signedIn);
    auto button = [this](const QString &text, int id, const char *name) {
        auto *b = new COrvoButton(text, this);
        b->setObjectName(QLatin1String(name));
        CControlExt::SetDlgCtrlID(b, id);
        b->SetDrawNormal();
        RouteCommand(b, id);
        return b;
    };
    // In the 370 by 424 frame this puts OK at x 222 and Cancel at x 293, both at y 396, with 4
    // pixels between them.
    button(u"확인"_s, IDOK, "optOk")->setGeometry(kWidth - 2 * 71 - 6, kHeight - 28, 67, 19);
    button(u"취소"_s, IDCANCEL, "optCancel")->setGeometry(kWidth - 71 - 6, kHeight - 28, 67, 19);
    PaintTabs();
    // The pages are made a moment after the frame shows, so the window comes up at once.
    QTimer::singleShot(kTimerMs, this, [this] { CreateGeneral(); });
}

void CAppEnvOptionDlg::CreateGeneral()
{
    // The dialog is the parent and so owns the page. A child added to a window that is already
    // visible stays hidden until shown, hence the explicit show() below.
    m_general = new COptionDlg(m_generalDeps, this);
    m_general->move(8, kPageTop);
    if (m_page == 0)
        m_general->show();
    else
        m_general->hide();
    // Chained from here so that the general page exists before the synchronisation page, roughly
    // 200 ms after Build. Passing `this` as context drops the call if the dialog is destroyed
    // first.
    QTimer::singleShot(kTimerMs, this, [this] { CreateSync(); });
}

void CAppEnvOptionDlg::CreateSync()
{
    // The page can be missing for three reasons: signed out, no factory given, or a factory that
    // returned null.
    if (m_signedIn && m_makeSyncPage) {
        m_sync = m_makeSyncPage(this);
        if (m_sync) {
            m_sync->move(8, kPageTop);
            m_sync->hide();
        }
    }
    // `m_page` is the page asked for at the start and `m_current` the one on show. CreateGeneral
    // left the general page hidden when page 1 was asked for, so it must be shown here if the
    // other page could not be made.
    if (m_page == 1 && m_sync)
        ShowPage(1);
    else if (m_page == 1)
        ShowPage(0);
}

void CAppEnvOptionDlg::ShowPage(int page)
{
    if (page == 1 && !m_sync)
        return;
    m_current = page;
    if (m_general)
        m_general->setVisible(page == 0);
    if (m_sync)
        m_sync->setVisible(page == 1);
    PaintTabs();
}

// A click flips a checkable button before its handler runs. Setting both states from `m_current`
// keeps the general tab pressed when it is clicked while already on show.
void CAppEnvOptionDlg::PaintTabs()
{
    m_tabGeneral->setChecked(m_current == 0);
    m_tabSync->setChecked(m_current == 1);
}

bool CAppEnvOptionDlg::OnCommand(int id)
{
    switch (id) {
    case IDC_TAB_GENERAL:
        ShowPage(0);
        return true;
    case IDC_TAB_SYNC:
        if (m_signedIn)
            ShowPage(1);
        else
            PaintTabs();
        return true;
    case IDOK:
        if (m_signedIn && m_sync)
            m_sync->PutEnv();
        // If OK comes before the page has been created, there is nothing to store and the main
        // window's transparency is left alone.
        if (m_general) {
            m_general->Store();
            if (m_generalDeps.mainWindow)
                m_generalDeps.mainWindow->SetSliderPos(m_general->CurrentTransparency());
        }
        EndDialog(IDOK);
        return true;
    case IDCANCEL:
    // Closing the window counts as cancelling, so Restore runs for both.
    case IDC_CLOSE:
        if (m_general)
            m_general->Restore();
        EndDialog(IDCANCEL);
        return true;
    default:
        return COrvoDlg::OnCommand(id);
    }
}
