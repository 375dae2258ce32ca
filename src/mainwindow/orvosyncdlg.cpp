/*
 * Runs the main window: it builds the controls once and then lays the same widgets out as
 * signed-out, expanded or mini. Clicks, menu items and editor keys come together in OnCommand,
 * which acts itself or hands on to the session controller, the navigation bridge or the window
 * opener; the controller in turn drives the window through calls such as ApplyLayout and ShowPane.
 * m_viewKind holds the current layout and has to be set before the header row is placed, because
 * UpdateHeaderRow reads it. The close paths set m_closing, which lets reject and closeEvent
 * through, and emit closed, which ends the loop in RunModal.
 */
#include "mainwindow/orvosyncdlg.h"

#include "account/dlgbg.h"
#include "account/logindlg.h"
#include "mainwindow/mainmenu.h"
#include "mainwindow/maintray.h"
#include "mainwindow/mainwindowrules.h"
#include "mainwindow/serviceband.h"
#include "mainwindow/trayicons.h"
#include "mainwindow/usagestats.h"
#include "orvokit/httpclient.h"
#include "orvokit/platform/powernotify.h"
#include "orvokit/timerdriver.h"
#include "orvokit/widgets/drawhelper.h"
#include "orvokit/widgets/menuxp.h"
#include "orvokit/widgets/palette.h"
#include "pagehost/explorer.h"
#include "pagehost/navigationbridge.h"
#include "service/servicesession.h"
#include "service/settingsstore.h"
#include "skin/orvobutton.h"
#include "skin/orvostatic.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QEventLoop>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QWindow>

using namespace Qt::StringLiterals;

// The menu texts double as state: IsHiddenRecord compares the hide/show item with kShowText, and
// the ID_MINIMODE command compares its item with kMiniText. An item renamed with another string
// would send those commands the wrong way.
const QString COrvoSyncDlg::kHideText = QString::fromUtf16(MainMenu::kHideText);
const QString COrvoSyncDlg::kShowText = u"프로그램 열기 (&H)"_s;
const QString COrvoSyncDlg::kMiniText = QString::fromUtf16(MainMenu::kMiniText);
const QString COrvoSyncDlg::kExpandText = u"확대모드 (&M)"_s;
const QString COrvoSyncDlg::kTitle = u"Orvo Orvoplan"_s;

namespace {

const QString kFont = u"돋움"_s;
const QColor &kGrey = Palette::GreyText;
const QColor kCountRed(216, 46, 30);

// Paths, not whole addresses: CalendarUrl puts the calendar host in front of them. MiniMode also
// compares the events and to-do paths with the OpenURL setting, so changing one changes which
// stored settings open a single list.
const QString kPageExpanded = u"/messenger/?todo_visible=1"_s;
const QString kPageMiniCombined = u"/messenger/?size=small&todo_visible=1"_s;
const QString kPageMiniEvents = u"/messenger/?size=small&mode=EventView"_s;
const QString kPageMiniTodos = u"/messenger/?size=small&mode=TodoView"_s;
const QString kMiniLoading = u"miniLoading();"_s;
const QString kEventReload = u"event_reload();"_s;
const QString kTodoReload = u"todo_reload();"_s;
// SendUsageEvent compares its argument with these two words to learn that an editor saved
// something, so they must stay equal to what the bridge sends.
const QString kInputUsage = u"input"_s;
const QString kWriteUsage = u"write"_s;

const QString kExitCaption = u"경고"_s;
const QString kExitQuestion = u"Orvoplan를 종료하시겠습니까?"_s;

constexpr int kCounterY = 30;
constexpr int kMailLabelY = 30;
constexpr int kMailCountY = 28;

// The narrow counter row gives each label a 15 x 15 box: it shows its counter's picture instead of a text
// that could not fit.
constexpr int kCounterIconSize = 15;
// Indexed by the Counter value, in the order schedule, share, invitation, like m_counterLabels and
// m_counterCounts.
constexpr int kCounterIcons[3] = {279, 280, 281};

// Signed in, the menu button sits in the title bar, left of the leftmost title-bar control with this gap;
// the title ends before it.
constexpr int kMenuButtonGap = 6;
constexpr int kTitleLeft = 10;
constexpr int kTitleWidth = 190;
constexpr int kTitleGap = 4;
constexpr int kSeparatorMargin = 5;
QString CounterText(Counter counter)
{
    return CNavigationBridge::CounterLabelText(counter);
}

} // namespace

// The controller receives *this while the control pointers are still unset, so it can use the
// window only after InitDialog has built them. The settings key and the screen geometry are set
// before InitDialog because that already reads Screens() to restore the position.
COrvoSyncDlg::COrvoSyncDlg(const MainWindowDeps &deps, QWidget *parent)
    : COrvoDlg(kDialogId, parent)
    , m_deps(deps)
    , m_controller(std::make_unique<SessionController>(deps, *this))
{
    setObjectName(u"COrvoSyncDlg"_s);
    SetSettingsKey(m_deps.settings.Key());
    if (m_deps.screens)
        SetScreenGeometry(m_deps.screens);
    InitDialog();
}

COrvoSyncDlg::~COrvoSyncDlg()
{
    // The destroy handler: the tray icon goes first, then the power notification.
    m_deps.timers.SetHandler({});
    // The MainTray object is a child of the window and outlives this body; hiding it here takes
    // the icon away before the rest is torn down.
    if (m_tray)
        m_tray->Hide();
    m_deps.power.UnregisterNotification();
    if (m_page) {
        // The hook calls m_bridge, a member that is destroyed before QObject deletes the child
        // widgets. Without clearing it, a navigation during the page's own destruction would reach
        // a bridge that is gone.
        m_page->SetBeforeNavigate({});
        // The controller goes before the child widgets do; a late page signal must not reach it.
        disconnect(m_page, nullptr, this, nullptr);
    }
}

// ---------------------------------------------------------------------------------------------------------
// Set-up

void COrvoSyncDlg::InitDialog()
{
    m_deps.power.RegisterNotification(0);
    connect(&m_deps.power, &CPowerNotify::PowerBroadcast, this,
            [this](PowerEvent event) { m_controller->OnPowerEvent(event); });

    setWindowIcon(QIcon(QPixmap::fromImage(TrayIcons::Image(kIconSignedIn))));
    if (m_deps.publish)
        m_deps.publish();

    // Order matters from here on: the controls exist before the layout calls that move them, the
    // tray before the controller starts, and m_viewKind is still 0 for the signed-out size.
    BuildControls();
    resize(kSignedOutSize);
    InitHelper(2, kTitle, 1);
    CreateTransCtrl();
    // Control has no case for these ids and looks them up with GetDlgItem, so the loop stands
    // after the frame has been set up. An id without a control is skipped.
    for (int id : {int(IDC_CLOSE), int(IDC_HIDE), int(IDC_MINIMODE), int(IDC_EXPANDMODE), int(IDC_REFRESH),
                   int(IDC_TRANSSLIDER)})
        if (QWidget *control = Control(id))
            control->setToolTip(ToolTipText(id));
    BuildTray();

    ApplyTaskBarPresence();
    setWindowTitle(kTitle);
    SetDialogSize(CRect(0, 0, kSignedOutSize.width(), kSignedOutSize.height()), 0, false);
    SetMode(0, false);
    RestorePosition();

    // Runs before the controller starts, so the store already holds the first-run values by then,
    // for example AutoSyncTime -1 for no periodic synchronisation.
    FirstRunBookkeeping();
    m_controller->Start();
    // What the first picture does not need waits until it is on the screen; a window that is never
    // drawn gets it after a while all the same.
    QTimer::singleShot(kWindowUpFallbackMs, this, [this] { OnWindowUp(); });
    // Set last: moveEvent docks the window only once this is true, so the move in RestorePosition
    // cannot snap to an edge even if the left button happens to be down.
    m_initialised = true;
}

void COrvoSyncDlg::paintEvent(QPaintEvent *event)
{
    COrvoDlg::paintEvent(event);
    if (!m_drawn) {
        m_drawn = true;
        // Posted from the first paint, it runs once the picture has been flushed to the screen.
        QTimer::singleShot(0, this, [this] { OnWindowUp(); });
    }
}

void COrvoSyncDlg::OnWindowUp()
{
    // Both the first paint and the fallback timer lead here. Whichever comes first does the work
    // and the other one returns, so the usage posts and the controller's call happen once.
    if (m_windowUp)
        return;
    m_windowUp = true;
    // The usage posts are requests of their own; they go out once the window is up, not before it.
    if (m_firstStart)
        m_deps.usage.Log(u"ins"_s);
    // Posted on every start; on a first start, when the Install setting was still 0, "ins" has
    // gone out just before it.
    m_deps.usage.Log(u"exe"_s);
    m_controller->OnWindowUp();
}

// Makes the widgets as children of the window, which therefore owns them; the member pointers only
// refer to them. The bridge is a plain member and is made after the page and the counters.
void COrvoSyncDlg::BuildControls()
{
    const QCursor hand = CDrawHelper::LoadCursorById(184, QPoint(6, 0));

    m_menuButton = new COrvoButton(this);
    m_menuButton->setObjectName(u"menuButton"_s);
    m_menuButton->setProperty("controlId", int(MenuButton));
    m_menuButton->SetDrawBitmap(136, 5);
    m_menuButton->move(8, 27);
    m_menuButton->setToolTip(ToolTipText(MenuButton));
    // A title-bar button: with the keyboard focus it would be drawn in its focus picture, which reads as
    // held down.
    m_menuButton->setFocusPolicy(Qt::NoFocus);
    connect(m_menuButton, &QAbstractButton::clicked, this, [this] { OnMenuButton(); });

    auto *line = new QLabel(this);
    line->setObjectName(u"separatorLine"_s);
    line->setPixmap(QPixmap::fromImage(CDrawHelper::LoadBitmapById(159)));
    line->setScaledContents(true);
    line->setGeometry(5, 47, 415, 1);
    m_separatorLine = line;

    m_dateCaption = new COrvoStatic(this);
    m_dateCaption->setObjectName(u"dateCaption"_s);
    m_dateCaption->SetFont(kFont, 11, kGrey);
    m_dateCaption->setGeometry(40, 30, 330, 15);

    m_syncButton = new COrvoButton(this);
    m_syncButton->setObjectName(u"syncButton"_s);
    m_syncButton->SetDrawBitmap(186, 5);
    m_syncButton->setToolTip(ToolTipText(SyncButton));
    // Starts hidden; LayoutExpanded looks at its visibility to decide whether the mail labels must
    // leave room for it.
    m_syncButton->hide();
    connect(m_syncButton, &QAbstractButton::clicked, this, [this] { OnCommand(SyncButton); });

    // Makes one underlying kind of button for the mail and counter links. The click handler copies
    // id because it outlives this function, while the cursor is taken by reference and used only
    // during the call. Label and count have ids of their own, and OpenCounterPage brings each pair
    // together again.
    auto makeLink = [&](int id, const QString &text, const QColor &color, bool bold) {
        auto *button = new COrvoButton(text, this);
        button->setProperty("controlId", id);
        button->setObjectName(u"control%1"_s.arg(id));
        QFont font(kFont);
        font.setPixelSize(11);
        if (bold)
            font.setWeight(QFont::Bold);
        button->SetDrawLink(&font, color);
        button->setCursor(hand);
        button->setToolTip(ToolTipText(id));
        connect(button, &QAbstractButton::clicked, this, [this, id] { OnCommand(id); });
        return button;
    };
    m_mailLabel = makeLink(MailLabel, u"새메일"_s, kGrey, false);
    m_mailLabel->resize(45, 15);
    m_mailCount = makeLink(NewMailCount, u"0"_s, kCountRed, true);
    m_mailCount->resize(30, 15);
    const int labelIds[3] = {ScheduleLabel, ShareLabel, InvitationLabel};
    const int countIds[3] = {ScheduleCount, ShareCount, InvitationCount};
    // The loop index is also the Counter value, so both id arrays must keep the order schedule,
    // share, invitation. Control and ShowNavigationCounts rely on the same positions.
    for (int i = 0; i < 3; ++i) {
        m_counterLabels[i] = makeLink(labelIds[i], CounterText(Counter(i)), Qt::black, false);
        m_counterCounts[i] = makeLink(countIds[i], u"0"_s, kCountRed, true);
    }
    // Needs the mail widgets and the three counter pairs to exist, as it touches them without a
    // null test.
    ShowCounters(false);

    m_page = new CExplorer(m_deps.http.Cookies(), this);
    m_page->setObjectName(u"page"_s);
    if (!m_deps.programDir.isEmpty())
        m_page->SetProgramDir(m_deps.programDir);
    m_page->HidePage();
    m_bridge = std::make_unique<CNavigationBridge>(*this, m_deps.settings, m_deps.session.Hosts());
    m_serviceBand = new ServiceBand(this, m_dateCaption);
    // The bridge sees an address before the page goes there, and its answer is returned to the
    // page unchanged. The lambda looks m_bridge up at call time, so the destructor has to remove
    // it.
    m_page->SetBeforeNavigate([this](const QString &address, bool mainFrame) {
        return m_bridge->BeforeNavigate(address, mainFrame);
    });
    connect(m_page, &CExplorer::DocumentComplete, this, [this] { OnDocumentComplete(); });
}

// Finds a control by id whether it was made in BuildControls or belongs to the dialog frame. The
// result can be null, so callers test it.
QWidget *COrvoSyncDlg::Control(int id) const
{
    switch (id) {
    case MenuButton:
        return m_menuButton;
    case SeparatorLine:
        return m_separatorLine;
    case DateCaptionId:
        return m_dateCaption;
    case SyncButton:
        return m_syncButton;
    case PageControl:
        return m_page;
    case MailLabel:
        return m_mailLabel;
    case NewMailCount:
        return m_mailCount;
    case ScheduleLabel:
        return m_counterLabels[0];
    case ShareLabel:
        return m_counterLabels[1];
    case InvitationLabel:
        return m_counterLabels[2];
    case ScheduleCount:
        return m_counterCounts[0];
    case ShareCount:
        return m_counterCounts[1];
    case InvitationCount:
        return m_counterCounts[2];
    default:
        return GetDlgItem(id);
    }
}

// A label and its count share one text. An id without a text gives an empty string, which for Qt
// means no tool tip.
QString COrvoSyncDlg::ToolTipText(int id) const
{
    switch (id) {
    case SyncButton:
        return u"Orvo캘린더와 아웃룩을 동기화 합니다."_s;
    case MenuButton:
        return u"메뉴"_s;
    case ScheduleCount:
    case ScheduleLabel:
        return u"스케줄"_s;
    case ShareCount:
    case ShareLabel:
        return u"공유"_s;
    case InvitationCount:
    case InvitationLabel:
        return u"초대장"_s;
    case MailLabel:
    case NewMailCount:
        return u"새로 도착한 메일을 확인합니다."_s;
    case IDC_CLOSE:
        return u"닫기"_s;
    case IDC_HIDE:
        return u"최소화"_s;
    case IDC_MINIMODE:
        return u"미니모드"_s;
    case IDC_EXPANDMODE:
        return u"확대모드"_s;
    case IDC_REFRESH:
        return u"새로고침"_s;
    case IDC_TRANSSLIDER:
        return u"투명도를 조절합니다."_s;
    default:
        return {};
    }
}

void COrvoSyncDlg::BuildMenu()
{
    // m_menu must be assigned before the loop below: SetMenuEnabled goes through PopupMenu, which
    // would call BuildMenu again as long as the pointer is null.
    m_menu = MainMenu::Build(this, [this](int id) {
        OnCommand(id);
        // Cleared after the command and not before it, because Exit reads the flag during
        // OnCommand to decide whether to ask.
        m_menuFromButton = false;
    });
    for (int id : {int(ID_LOGOUT), int(ID_LOCK), int(ID_NEWTODO), int(ID_NEWEVENT)})
        SetMenuEnabled(id, false);
}

QMenu *COrvoSyncDlg::PopupMenu()
{
    // Built when it is first asked for (its pictures are decoded then), not with the window.
    if (!m_menu)
        BuildMenu();
    return m_menu;
}

// Builds the menu if need be, so it suits callers that change an item. BuiltMenuAction is the one
// for callers that only want to look.
QAction *COrvoSyncDlg::MenuAction(int id)
{
    PopupMenu();
    return BuiltMenuAction(id);
}

// Leaves an unbuilt menu unbuilt and returns null for it, which is what lets it be const.
QAction *COrvoSyncDlg::BuiltMenuAction(int id) const
{
    if (!m_menu)
        return nullptr;
    for (QAction *action : m_menu->actions())
        if (action->data().toInt() == id && !action->isSeparator())
            return action;
    return nullptr;
}

// Building the menu on demand keeps the order right: the items BuildMenu disables at first are
// disabled before this change is applied, so a state set early is not overwritten later.
void COrvoSyncDlg::SetMenuEnabled(int id, bool enabled)
{
    if (QAction *action = MenuAction(id))
        action->setEnabled(enabled);
}

// Has to run before the controller starts, since SetTrayIcon, StartTrayAnimation and
// StopTrayAnimation use m_tray without a test. The object is made even when no icon is to be
// shown.
void COrvoSyncDlg::BuildTray()
{
    m_tray = new MainTray(m_deps.timers, kTrayAnimationTimer, kIconSignedOut, this);
    connect(m_tray, &MainTray::leftClicked, this, &COrvoSyncDlg::OnTrayLeftClick);
    connect(m_tray, &MainTray::rightClicked, this, &COrvoSyncDlg::OnTrayRightClick);
    m_tray->Show(m_deps.showTrayIcon);
}

void COrvoSyncDlg::SetTrayIcon(int id)
{
    m_tray->SetIcon(id);
}

QSystemTrayIcon *COrvoSyncDlg::TrayIcon() const
{
    return m_tray ? m_tray->Icon() : nullptr;
}

int COrvoSyncDlg::TrayIconId() const
{
    return m_tray ? m_tray->IconId() : int(kIconSignedOut);
}

// Works from the current flags, so a topmost window stays topmost through the change.
void COrvoSyncDlg::ApplyTaskBarPresence()
{
    // On: an application window in the task bar; off: a tool window that stays out of it.
    const bool taskBar = m_deps.settings.ReadNumber(SettingIndex::TaskBar) != 0;
    const bool wasVisible = isVisible();
    Qt::WindowFlags flags = windowFlags();
    flags.setFlag(Qt::Tool, !taskBar);
    // Qt::Tool is a combined value that includes the Qt::Window bit, so clearing it above clears
    // that bit too. Setting Qt::Window afterwards keeps this a top-level window; the two lines
    // cannot be swapped.
    flags.setFlag(Qt::Window, true);
    if (flags != windowFlags()) {
        // Qt hides a visible widget when its window flags change, hence the remembered visibility
        // and the show after it. Equal flags skip this, which avoids a needless flicker.
        setWindowFlags(flags);
        if (wasVisible)
            show();
    }
}

void COrvoSyncDlg::RestorePosition()
{
    // The stored point is the frame's top-left corner, written by SavePosition, and move takes a
    // frame position for a top-level window as well, so a restart does not shift the window by its
    // border.
    const std::optional<QPoint> saved = m_deps.settings.ReadPosition();
    if (!saved)
        return;
    const ScreenGeometry::Monitor monitor = Screens().NearestTo(*saved);
    if (const auto pos = MainWindowRules::RestoredPosition(*saved, monitor.monitor, Screens().PrimarySize()))
        move(*pos);
}

// Brings the stored numbers into line at start. With Install, TmpInstall and AutoSyncTime at 0 it
// writes Install 1, AutoSyncTime -1 and TmpInstall 1; on the next start these three are left as
// they are.
void COrvoSyncDlg::FirstRunBookkeeping()
{
    SettingsStore &settings = m_deps.settings;
    // The values that changed go to the store in one write.
    std::vector<std::pair<SettingIndex, qint32>> changed;
    // The setting follows whether the autostart entry is really there, so an entry added or
    // removed outside the program is picked up at the next start.
    const qint32 autoStart = settings.AutoStartPresent() ? 1 : 0;
    if (settings.ReadNumber(SettingIndex::AutoStart) != autoStart)
        changed.emplace_back(SettingIndex::AutoStart, autoStart);
    const bool firstStart = settings.ReadNumber(SettingIndex::Install) == 0;
    if (firstStart)
        changed.emplace_back(SettingIndex::Install, 1);
    // AutoSyncTime 0 stands for an hourly run, but in a store not yet marked by TmpInstall it
    // counts as unset and becomes -1. Once TmpInstall is 1, a 0 is the user's choice and stays.
    if (settings.ReadNumber(SettingIndex::TmpInstall) == 0) {
        if (settings.ReadNumber(SettingIndex::AutoSyncTime) == 0)
            changed.emplace_back(SettingIndex::AutoSyncTime, -1);
        changed.emplace_back(SettingIndex::TmpInstall, 1);
    }
    settings.WriteNumbers(changed);
    // Taken from the value read before the write, as the store says 1 from now on. OnWindowUp uses
    // it later for the first-start usage post.
    m_firstStart = firstStart;
}

// ---------------------------------------------------------------------------------------------------------
// Commands

bool COrvoSyncDlg::OnCommand(int id)
{
    // The common entry for title-bar buttons, links, menu items and editor keys. True means the id
    // was dealt with, even when a condition made the command do nothing; unknown ids go to the
    // base class.
    switch (id) {
    case IDC_CLOSE:
        TitleClose();
        return true;
    case IDC_HIDE:
        TitleMinimise();
        return true;
    case IDC_MINIMODE:
        MiniMode();
        return true;
    case IDC_EXPANDMODE:
        ExpandedMode();
        return true;
    case IDC_REFRESH:
        ReloadPageData();
        return true;
    case MenuButton:
        OnMenuButton();
        return true;
    case SyncButton:
    case ID_OUTLOOKSYNC:
        OpenSyncPrompt();
        return true;
    case MailLabel:
    case MailLabelAlt:
    case NewMailCount:
    case ScheduleLabel:
    case ScheduleCount:
    case ShareLabel:
    case ShareCount:
    case InvitationLabel:
    case InvitationCount:
        OpenCounterPage(id);
        return true;
    case ID_LOGOUT:
        // A logout is ignored while a page load is under way; the user has to choose it again once
        // the page has arrived.
        if (m_controller->IsLoggedIn() && !m_controller->IsNavigationBusy())
            m_controller->Logout();
        return true;
    case ID_TOPMOST:
        ToggleTopmost();
        return true;
    case ID_OPTIONS:
        OpenOptions();
        return true;
    case ID_WEBCALENDAR:
        OpenInBrowser(CalendarUrl(u"/"_s));
        return true;
    case ID_BLOG:
        OpenInBrowser(m_deps.session.Url(HostRole::BlogHost, u"/"_s));
        return true;
    case ID_HELP:
        OpenInBrowser(m_deps.session.Url(HostRole::HelpHost, u"/orvofaq/top.jsp?SITE_ID=177"_s));
        return true;
    case ID_NEWEVENT:
        m_bridge->OpenEventEditorFromSelection();
        return true;
    case ID_NEWTODO:
        m_bridge->OpenNewTodo();
        return true;
    case ID_ANNIVERSARY:
        m_bridge->OpenAnniversaryFromSelection();
        return true;
    case ID_CLEARMARKER:
        // The item tool tip reports its end; the opener forgets it.
        return true;
    case ID_ABOUT:
    case IDM_ABOUTBOX:
        m_deps.opener.OpenAbout(this);
        return true;
    case ID_LOCK:
        Lock();
        return true;
    case ID_HIDESHOW:
        // The direction comes from the item's text, not from isVisible, and the text is changed
        // along with the window so that the next choice goes the other way.
        if (IsHiddenRecord()) {
            RenameHideShow(false);
            show();
        } else {
            HideToTray();
        }
        return true;
    case ID_EXIT:
        Exit();
        return true;
    case ID_MINIMODE:
        // The item's text names the switch it will make. MiniMode and ExpandedMode rename it only
        // after going through, so a switch refused during a page load leaves text and layout in
        // step.
        if (QAction *action = MenuAction(ID_MINIMODE); action && action->text() == kMiniText)
            MiniMode();
        else
            ExpandedMode();
        return true;
    default:
        return COrvoDlg::OnCommand(id);
    }
}

// Called just before each popup, from the button and from the tray, so the items reflect the
// controller's state at that moment.
void COrvoSyncDlg::ApplyMenuEnabling()
{
    const bool enabled = m_controller->IsLoggedIn() && !m_controller->IsLocked();
    for (int id : {int(ID_NEWTODO), int(ID_NEWEVENT), int(ID_OUTLOOKSYNC), int(ID_MINIMODE)})
        SetMenuEnabled(id, enabled);
    // Signed in, these links hand the session to the browser: while locked they would open the calendar
    // past the lock.
    for (int id : {int(ID_WEBCALENDAR), int(ID_BLOG), int(ID_HELP)})
        SetMenuEnabled(id, !HandsOverPastTheLock());
}

bool COrvoSyncDlg::HandsOverPastTheLock() const
{
    // Signed out gives false, signed in and unlocked gives false, signed in and locked gives true.
    // So the web links remain usable without a sign-in and close only behind the lock.
    return m_controller->IsLoggedIn() && m_controller->IsLocked();
}

void COrvoSyncDlg::OnMenuButton()
{
    // Tells Exit that the menu came from the window's own button, in which case it asks before
    // ending; ShowTrayMenu sets the opposite.
    m_menuFromButton = true;
    ApplyMenuEnabling();
    PopupMenu()->popup(QCursor::pos());
}

void COrvoSyncDlg::OnTrayLeftClick()
{
    BringForward();
    update();
}

void COrvoSyncDlg::OnTrayRightClick(const QPoint &cursor)
{
    // The menu opens 300 ms later, when the timer ticks in OnViewTimer. The pointer may have moved
    // by then, so the place of the click is kept.
    m_trayCursor = cursor;
    m_deps.timers.Start(kTrayMenuTimer, 300);
}

void COrvoSyncDlg::ShowTrayMenu()
{
    m_menuFromButton = false;
    ApplyMenuEnabling();
    activateWindow();
    PopupMenu()->popup(m_trayCursor);
}

void COrvoSyncDlg::BringForward()
{
    // Keeps the hide/show item in step with the show below; otherwise the menu would still offer
    // to open a window that is already there.
    RenameHideShow(false);
    if (isMinimized())
        showNormal();
    show();
    // A raise that keeps the window's own topmost state, whatever it was.
    raise();
    activateWindow();
}

// The menu text is the record of being hidden to the tray. A minimised window does not count as
// hidden here, which is why Exit tests isMinimized separately.
bool COrvoSyncDlg::IsHiddenRecord() const
{
    // A menu not built yet still has its first text, "프로그램 숨기기".
    const QAction *action = BuiltMenuAction(ID_HIDESHOW);
    return action && action->text() == kShowText;
}

void COrvoSyncDlg::RenameHideShow(bool hidden)
{
    if (QAction *action = MenuAction(ID_HIDESHOW))
        action->setText(hidden ? kShowText : kHideText);
}

// Hiding goes together with the renaming: a bare hide, as in OpenOptions, leaves the record saying
// the window is shown.
void COrvoSyncDlg::HideToTray()
{
    RenameHideShow(true);
    hide();
}

void COrvoSyncDlg::ToggleTopmost()
{
    QAction *action = MenuAction(ID_TOPMOST);
    const bool topmost = !(windowFlags() & Qt::WindowStaysOnTopHint);
    // Read before the flag changes, because Qt hides the window on that change and it must come
    // back only if it was showing.
    const bool visible = isVisible();
    setWindowFlag(Qt::WindowStaysOnTopHint, topmost);
    if (visible)
        show();
    if (action)
        action->setChecked(topmost);
}

void COrvoSyncDlg::OpenOptions()
{
    // The item stays disabled until the options call returns, so the menu cannot open a second
    // options window in the meantime.
    SetMenuEnabled(ID_OPTIONS, false);
    const bool ok = m_deps.opener.OpenOptions(this, 0);
    SetMenuEnabled(ID_OPTIONS, true);
    if (!ok)
        return;
    // Hidden first, so that ApplyTaskBarPresence finds an invisible window and leaves showing it
    // to the next line. The controller hears of the new options once the window is back.
    hide();
    ApplyTaskBarPresence();
    show();
    raise();
    activateWindow();
    m_controller->OnOptionsConfirmed();
}

void COrvoSyncDlg::OpenSyncPrompt()
{
    // Logged on opening the prompt, so a prompt the user cancels is counted too. The page lists
    // are reloaded only after a confirmed one.
    m_deps.usage.Log(u"sink"_s);
    if (!m_deps.opener.OpenSyncPrompt(this))
        return;
    RunScript(kTodoReload);
    RunScript(kEventReload);
    m_deps.opener.Message(this, u"싱크"_s, u"싱크가 정상적으로 완료되었습니다"_s, 0);
}

void COrvoSyncDlg::StartTrayAnimation()
{
    m_tray->StartAnimation();
}

void COrvoSyncDlg::StopTrayAnimation()
{
    m_tray->StopAnimation();
}

QString COrvoSyncDlg::CalendarUrl(const QString &path) const
{
    return m_deps.session.Url(HostRole::CalendarHost, path);
}

void COrvoSyncDlg::OpenCounterPage(int id)
{
    switch (id) {
    case MailLabel:
    case MailLabelAlt:
    case NewMailCount:
        // The count is asked for again at the click, before the browser opens; the schedule, share
        // and invitation links do the same with their counts.
        m_controller->LoadMailCount();
        // The inner address is percent-encoded: %3F and %3D keep its own question mark and equals
        // sign inside the url parameter instead of ending up in the outer query.
        OpenInBrowser(m_deps.session.Url(HostRole::MailHost,
                                         u"/quillo/Goto.orvo?url=%2Fquillo%2FIndex.orvo%3FCOMMAND%3Dlist"_s));
        return;
    case ScheduleLabel:
    case ScheduleCount:
        m_controller->LoadNavigationCounts();
        OpenInBrowser(CalendarUrl(u"/sharp/today_schedule"_s));
        return;
    case ShareLabel:
    case ShareCount:
        m_controller->LoadNavigationCounts();
        OpenInBrowser(CalendarUrl(u"/sharp/share_receive_invitation"_s));
        return;
    case InvitationLabel:
    case InvitationCount:
        m_controller->LoadNavigationCounts();
        OpenInBrowser(CalendarUrl(u"/sharp/receive_invitation"_s));
        return;
    default:
        return;
    }
}

void COrvoSyncDlg::OpenInBrowser(const QString &address)
{
    // The menu's, the counters' and the page's links; the lock pane's own links go to the controller.
    if (HandsOverPastTheLock())
        return;
    m_controller->NavigateLoggedIn(address);
}

// ---------------------------------------------------------------------------------------------------------
// Exit paths

void COrvoSyncDlg::Exit()
{
    // A window that is hidden or minimised ends without a question, without saving its position
    // and without the synchronisation that SaveAndClose may start.
    if (IsHiddenRecord() || isMinimized()) {
        m_controller->SendUsageTime();
        CloseWindow();
        return;
    }
    // The question is for the window's own menu; the same command from the tray menu goes straight
    // on. Mode 1 answers true on OK, so a cancel leaves everything running.
    if (m_menuFromButton && !m_deps.opener.Message(this, kExitCaption, kExitQuestion, 1))
        return;
    m_controller->SignOffNotification();
    SaveAndClose();
}

void COrvoSyncDlg::TitleClose()
{
    // With ExitHide set, closing merely hides the window and the program goes on. The window
    // manager's close ends up here too, through closeEvent.
    if (m_deps.settings.ReadNumber(SettingIndex::ExitHide) != 0) {
        HideToTray();
        return;
    }
    if (!m_deps.opener.Message(this, kExitCaption, kExitQuestion, 1))
        return;
    SaveAndClose();
}

void COrvoSyncDlg::SaveAndClose()
{
    m_controller->SendUsageTime();
    SavePosition();
    // With automatic synchronisation on and StartSyncTime 1, 2 or 4, a run is started and this
    // method returns without closing the window. With 3, or with IsAutoSync 0, the window closes
    // at once.
    const int start = m_deps.settings.ReadNumber(SettingIndex::StartSyncTime);
    if (m_deps.settings.ReadNumber(SettingIndex::IsAutoSync) != 0 && (start == 1 || start == 2 || start == 4))
        m_controller->RunAutomaticSync(true);
    else
        CloseWindow();
}

void COrvoSyncDlg::TitleMinimise()
{
    if (m_deps.settings.ReadNumber(SettingIndex::TaskBar) == 0) {
        showMinimized();
        return;
    }
    if (isVisible())
        HideToTray();
}

void COrvoSyncDlg::CancelOpenDialogs()
{
    // The rejects are queued, so the list is not disturbed while it is walked and each dialog is
    // ended from the event loop. Modeless and hidden dialogs are left alone, and so is this
    // window.
    for (QWidget *top : QApplication::topLevelWidgets()) {
        auto *dialog = qobject_cast<QDialog *>(top);
        if (dialog && dialog != this && dialog->isVisible() && dialog->isModal())
            QMetaObject::invokeMethod(dialog, &QDialog::reject, Qt::QueuedConnection);
    }
}

void COrvoSyncDlg::OnTerminate()
{
    m_controller->DropIdleSource();
    // Set before EndDialog so that reject and closeEvent let the close through, and so that
    // RunModal does not start EndSession when its loop returns.
    m_closing = true;
    // An installer waits for the program to end: dialogs still open are cancelled, and once their own loops
    // have returned the window's loop ends too.
    CancelOpenDialogs();
    EndDialog(1);
    Q_EMIT closed();
}

void COrvoSyncDlg::EndSession()
{
    // A second end request, or one that arrives during a close, does nothing; usage time and
    // sign-off are not sent twice.
    if (m_closing)
        return;
    // Whoever asks (a session logging out, kill, Ctrl+C) waits only a little: no question, no
    // synchronisation run; the rest of the exit command's end is kept.
    m_controller->SignOffNotification();
    // SaveAndClose is bypassed on purpose here, since it could start a synchronisation instead of
    // closing.
    m_controller->SendUsageTime();
    SavePosition();
    CancelOpenDialogs();
    CloseWindow();
}

int COrvoSyncDlg::RunModal()
{
    // If the window was closed before this call, closed has already been emitted with no loop
    // listening. Entering the loop would then wait for a signal that has passed.
    if (m_closing)
        return result();
    QEventLoop loop;
    connect(this, &COrvoSyncDlg::closed, &loop, &QEventLoop::quit);
    show();
    loop.exec();
    // The loop ended without a close path (the application was told to quit): end as an end request.
    if (!m_closing)
        EndSession();
    return result();
}

// The order counts: m_closing first, so that reject and closeEvent no longer hold the window back,
// then the end of the dialog, then closed, which releases RunModal.
void COrvoSyncDlg::CloseWindow()
{
    m_closing = true;
    EndDialog(2);
    Q_EMIT closed();
}

void COrvoSyncDlg::SavePosition()
{
    const QPoint corner = frameGeometry().topLeft();
    m_deps.settings.WritePosition(corner.x(), corner.y());
}

void COrvoSyncDlg::reject()
{
    // Escape never closes the window; the close paths are the commands.
    if (m_closing)
        COrvoDlg::reject();
}

void COrvoSyncDlg::closeEvent(QCloseEvent *event)
{
    if (m_closing) {
        event->accept();
        return;
    }
    // The window manager's close is the title-bar close.
    event->ignore();
    TitleClose();
}

void COrvoSyncDlg::changeEvent(QEvent *event)
{
    COrvoDlg::changeEvent(event);
}

// ---------------------------------------------------------------------------------------------------------
// Keys, mouse, position

void COrvoSyncDlg::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    // These keys are swallowed because QDialog would otherwise press a default button or call
    // reject.
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) {
        event->accept();
        return;
    }
    // The editor keys need a signed-in calendar, as their menu items do.
    if (m_controller->IsLoggedIn() && !m_controller->IsLocked()) {
        switch (key) {
        case Qt::Key_Q:
        case Qt::Key_W:
            OnCommand(ID_NEWEVENT);
            break;
        case Qt::Key_T:
            OnCommand(ID_NEWTODO);
            break;
        case Qt::Key_M:
        case Qt::Key_A:
            OnCommand(ID_ANNIVERSARY);
            break;
        case Qt::Key_L:
            Lock();
            break;
        default:
            break;
        }
    }
    COrvoDlg::keyPressEvent(event);
}

void COrvoSyncDlg::mouseReleaseEvent(QMouseEvent *event)
{
    // A drag of the window ends with this release, so the new place is stored at once and does not
    // depend on how the program ends later.
    if (event->button() == Qt::LeftButton)
        SavePosition();
    COrvoDlg::mouseReleaseEvent(event);
}

void COrvoSyncDlg::moveEvent(QMoveEvent *event)
{
    COrvoDlg::moveEvent(event);
    // Docking is for the user's drags; the window's own moves (the restored position, layouts) stay put.
    if (!m_initialised || !(QGuiApplication::mouseButtons() & Qt::LeftButton))
        return;
    const QPoint pos = frameGeometry().topLeft();
    const ScreenGeometry::Monitor monitor = Screens().NearestTo(pos);
    const QPoint snapped = MainWindowRules::SnapToEdges(pos, frameGeometry().size(), monitor.monitor,
                                                        monitor.workArea, Screens().PrimarySize());
    // The move leads to another moveEvent. The comparison ends the chain as soon as the docked
    // corner comes back unchanged.
    if (snapped != pos)
        move(snapped);
}

// ---------------------------------------------------------------------------------------------------------
// Layouts

void COrvoSyncDlg::HideBackgroundPane()
{
    // The pane is opaque; with its children hidden it must not cover the page either.
    if (m_background) {
        m_background->HideAllPanes();
        m_background->hide();
    }
}

void COrvoSyncDlg::UpdateHeaderRow()
{
    // Signed out and locked, the row under the title holds the menu button and the date caption; signed in,
    // the counters take it and the menu button moves up beside the title-bar controls.
    const bool pageLayout = m_viewKind != 0;
    m_dateCaption->setVisible(!pageLayout);
    QWidget *title = GetDlgItem(IDC_TITLE);
    if (pageLayout) {
        // Left of whatever the frame shows in its title bar in this layout (the slider is hidden in some).
        int left = width();
        for (int id : {int(IDC_CLOSE), int(IDC_HIDE), int(IDC_MINIMODE), int(IDC_EXPANDMODE),
                       int(IDC_REFRESH), int(IDC_TRANSSLIDER)}) {
            QWidget *control = GetDlgItem(id);
            // isHidden asks whether the control itself was hidden; isVisible would be false for
            // them all while the window is not on screen. Controls placed beyond the right edge
            // are left out too.
            if (control && !control->isHidden() && control->x() < width())
                left = qMin(left, control->x());
        }
        // With the leftmost control at 200 and a button 20 wide, x is 200 - 6 - 20 = 174 and the
        // title gets 174 - 4 - 10 = 160. With the control at 300 the title would have 260 but
        // stays at 190.
        const int x = left - kMenuButtonGap - m_menuButton->width();
        m_menuButton->move(x, 7);
        if (title)
            title->resize(qMin(kTitleWidth, x - kTitleGap - kTitleLeft), title->height());
    } else {
        m_menuButton->move(8, 30);
        if (title)
            title->resize(kTitleWidth, title->height());
    }
    // Five pixels stay free on both sides: a window 425 wide gives a line of 415.
    m_separatorLine->setGeometry(kSeparatorMargin, m_separatorLine->y(), width() - 2 * kSeparatorMargin,
                                 m_separatorLine->height());
    m_menuButton->raise();
}

void COrvoSyncDlg::ShowCounters(bool show)
{
    for (int i = 0; i < 3; ++i) {
        m_counterLabels[i]->setVisible(show);
        m_counterCounts[i]->setVisible(show);
    }
    // The mail pair also needs a mail server. When hiding, the controller is not asked at all.
    const bool mail = show && m_controller->HasMailServer();
    m_mailLabel->setVisible(mail);
    m_mailCount->setVisible(mail);
}

void COrvoSyncDlg::MiniMode()
{
    // Refused before anything is changed, so a switch during a page load leaves layout, setting
    // and menu text as they were.
    if (m_controller->IsNavigationBusy())
        return;
    m_deps.usage.Log(u"minimode"_s);
    m_mailLabel->hide();
    m_mailCount->hide();
    HideBackgroundPane();

    const QString openUrl = m_deps.settings.ReadText(SettingIndex::OpenURL);
    // OpenURL may hold either the full address or just the path, so both forms are compared. A
    // match with the events or to-do list gives layout 3, anything else the combined layout 2.
    const bool singleList = openUrl == CalendarUrl(kPageMiniEvents) ||
                            openUrl == CalendarUrl(kPageMiniTodos) || openUrl == kPageMiniEvents ||
                            openUrl == kPageMiniTodos;
    m_viewKind = singleList ? 3 : 2;
    m_deps.settings.WriteNumber(SettingIndex::Mode, m_viewKind);

    SetDialogSize(CRect(0, 0, kMiniSize.width(), kMiniSize.height()), m_viewKind, m_firstLayout);
    // Shared with LayoutExpanded: whichever page layout comes first passes true to SetDialogSize,
    // and later switches pass false.
    m_firstLayout = false;
    SetMode(m_viewKind, m_controller->IsLoggedIn());

    // Runs in the page that is still loaded, so it has to come before the Navigate calls below
    // replace that page.
    RunScript(kMiniLoading);
    PlacePage(QRect(5, 52, 365, 195));
    // The label is 45 wide and ends at 340, five pixels before the count at 345.
    MoveMailLabels(QPoint(295, kMailLabelY), QPoint(345, kMailCountY));
    for (int i = 0; i < 3; ++i) {
        m_counterLabels[i]->show();
        m_counterCounts[i]->show();
    }
    if (m_viewKind == 3) {
        // Told to the bridge before Navigate, because the bridge is consulted for the load that
        // call starts.
        m_bridge->MarkProgramOpened();
        m_page->Navigate(openUrl.startsWith(u"http"_s, Qt::CaseInsensitive) ? openUrl : CalendarUrl(openUrl));
        for (int i = 0; i < 3; ++i)
            SetCounterLabelText(Counter(i), QString());
    } else {
        m_page->Navigate(CalendarUrl(kPageMiniCombined));
        m_bridge->PlaceCounterRow(true);
    }
    if (QAction *action = MenuAction(ID_MINIMODE))
        action->setText(kExpandText);
    UpdateHeaderRow();
    ShowMailLinksAgain();
}

// Expects m_viewKind to be 1 already, as UpdateHeaderRow at the end reads it. ExpandedMode and
// ApplyLayout both set it first.
void COrvoSyncDlg::LayoutExpanded()
{
    SetDialogSize(CRect(0, 0, kExpandedSize.width(), kExpandedSize.height()), 1, m_firstLayout);
    m_firstLayout = false;
    SetMode(1, m_controller->IsLoggedIn());
    // The counter row against the right edge.
    const int right = kExpandedSize.width();
    m_syncButton->move(right - 5 - m_syncButton->width(), 30);
    // Without the sync button the label starts at right - 85 and, being 45 wide, ends at right -
    // 40, where the count begins; the count's 30 pixels end at right - 10. A visible sync button
    // moves both left by its width.
    const int mailRight = right - 10 - (m_syncButton->isVisible() ? m_syncButton->width() : 0);
    MoveMailLabels(QPoint(mailRight - 75, kMailLabelY), QPoint(mailRight - 30, kMailCountY));
    m_bridge->PlaceCounterRow(true);
    // Signed out, the frame and the counter row are still laid out but no page is loaded.
    if (m_controller->IsLoggedIn()) {
        RunScript(kMiniLoading);
        PlacePage(QRect(5, 52, 538, 355));
        m_page->Navigate(CalendarUrl(kPageExpanded));
    }
    UpdateHeaderRow();
    ShowMailLinksAgain();
}

void COrvoSyncDlg::ShowMailLinksAgain()
{
    // A switch hides the mail label and count while it lays the window out; the count they held is still
    // the latest, so they come back at once rather than at the next poll.
    const bool mail =
        m_controller->IsLoggedIn() && !m_controller->IsLocked() && m_controller->HasMailServer();
    m_mailLabel->setVisible(mail);
    m_mailCount->setVisible(mail);
}

void COrvoSyncDlg::ExpandedMode()
{
    // The user's command stops here when the window is already expanded. ApplyLayout calls
    // LayoutExpanded directly instead, so the controller can load the page anew, and that way
    // writes neither the Mode setting nor a usage post.
    if (m_controller->IsNavigationBusy() || m_viewKind == 1)
        return;
    m_deps.usage.Log(u"expmode"_s);
    m_viewKind = 1;
    m_deps.settings.WriteNumber(SettingIndex::Mode, 1);
    LayoutExpanded();
    RefreshDateCaption();
    if (QAction *action = MenuAction(ID_MINIMODE))
        action->setText(kMiniText);
}

void COrvoSyncDlg::ResizeWindow(int leftShift, QSize size)
{
    // geometry and setGeometry both leave out the window frame, so repeated calls do not make the
    // window drift. A shift of 100 together with a width smaller by 100 keeps the right edge in
    // place.
    const QRect frame = geometry();
    setGeometry(frame.x() + leftShift, frame.y(), size.width(), size.height());
}

// Changes the size and the frame type but not m_viewKind; the header row follows because its
// places depend on the width.
void COrvoSyncDlg::SetFrameSize(QSize size, int frameType, int xAdjust)
{
    SetDialogSize(CRect(0, 0, size.width(), size.height()), frameType, true, xAdjust);
    UpdateHeaderRow();
}

void COrvoSyncDlg::PlacePage(QRect rect)
{
    m_page->ShowPage(rect);
}

void COrvoSyncDlg::MoveMailLabels(QPoint label, QPoint count)
{
    m_mailLabel->move(label);
    m_mailCount->move(count);
}

void COrvoSyncDlg::PlaceCounter(Counter counter, QRect label, QRect count)
{
    const int i = int(counter);
    m_counterLabels[i]->setGeometry(label);
    m_counterCounts[i]->setGeometry(count);
    // The text stays the label's (the wide row shows it again, and it names the button); only the face
    // changes.
    if (label.width() <= kCounterIconSize)
        m_counterLabels[i]->SetImageList(
            CDrawHelper::LoadBitmapById(kCounterIcons[i], QSize(kCounterIconSize, kCounterIconSize)),
            kCounterIconSize);
    else
        m_counterLabels[i]->SetImageList(QImage(), 0);
}

void COrvoSyncDlg::SetCounterLabelText(Counter counter, const QString &text)
{
    m_counterLabels[int(counter)]->setText(text);
}

void COrvoSyncDlg::RunScript(const QString &script)
{
    m_page->RunScript(script);
}

void COrvoSyncDlg::SendUsageEvent(const QString &event)
{
    m_deps.usage.Log(event);
    // The bridge counts "input" (event, anniversary) and "write" (to-do) exactly when an editor ended with
    // OK, from the page and from the menu alike. The alarms are read once the page has been told to update.
    if (event == kInputUsage || event == kWriteUsage)
        QTimer::singleShot(0, this, [this] { m_controller->OnEditorSaved(); });
}

void COrvoSyncDlg::EnableEditorMenuItems(bool enable)
{
    SetMenuEnabled(ID_NEWTODO, enable);
    SetMenuEnabled(ID_NEWEVENT, enable);
}

void COrvoSyncDlg::ShowMainWindow()
{
    show();
}

QPoint COrvoSyncDlg::CursorPos() const
{
    return QCursor::pos();
}

void COrvoSyncDlg::OnDocumentComplete()
{
    // Ends the busy state that makes MiniMode, ExpandedMode and the logout command refuse.
    m_controller->SetNavigationBusy(false);
    m_controller->RefreshDateCaption();
}

// ---------------------------------------------------------------------------------------------------------
// What the session controller asks for

bool COrvoSyncDlg::CreateSignInPanes()
{
    auto *pane = new CDlgBG(m_deps.session, m_deps.settings, m_deps.accounts, *m_controller, this);
    // Stored before the login pane is tried, so it stays set if that fails. This is why StartLogin
    // and LoginUserName test LoginPane() as well as m_background.
    m_background = pane;
    pane->move((kSignedOutSize.width() - pane->width()) / 2, 55);
    // The lock pane is made by the first lock (ShowOnlyLockPane), not with the login pane.
    if (!pane->CreateLoginPane()) {
        QMessageBox::warning(this, kTitle, u"Error BG createing Dialog"_s);
        return false;
    }
    pane->show();
    return true;
}

void COrvoSyncDlg::ShowPane(SignInPane pane)
{
    // Handled ahead of the null test and the switch; HideBackgroundPane does its own check, so
    // asking for no pane works even before the panes exist.
    if (pane == SignInPane::None) {
        HideBackgroundPane();
        return;
    }
    if (!m_background)
        return;
    switch (pane) {
    case SignInPane::Login:
        m_background->show();
        m_background->ShowOnlyLoginPane();
        break;
    case SignInPane::Failure:
        m_background->CreateFailurePane();
        m_background->ShowOnlyFailurePane();
        break;
    case SignInPane::Lock:
        m_background->show();
        m_background->ShowOnlyLockPane();
        break;
    case SignInPane::None:
        break;
    }
}

// True says that the login pane was told to sign in, not that the sign-in succeeded.
bool COrvoSyncDlg::StartLogin(bool automatic)
{
    if (!m_background || !m_background->LoginPane())
        return false;
    m_background->LoginPane()->DoLogin(automatic);
    return true;
}

QString COrvoSyncDlg::LoginUserName() const
{
    if (!m_background || !m_background->LoginPane())
        return QString();
    return m_background->LoginPane()->UserName();
}

void COrvoSyncDlg::ApplyLayout(::ViewKind kind, bool reload)
{
    // The signed-out case must keep the mini layout first: KeepMiniLayout reads the size and
    // positions that the lines after it overwrite, and its condition reads the m_viewKind about to
    // become 0. Logout discards what was kept.
    switch (kind) {
    case ::ViewKind::SignedOut:
        if (!reload && (m_viewKind == 2 || m_viewKind == 3))
            KeepMiniLayout();
        else
            m_keptMini.reset();
        m_viewKind = 0;
        if (!reload)
            m_dateCaption->show();
        // Logout and lock keep the corner the mode switches keep, so the next sign-in or the unlock puts the
        // window back where it was; a window that kept its top-left here would walk up and left with every
        // automatic re-login.
        SetDialogSize(CRect(0, 0, kSignedOutSize.width(), kSignedOutSize.height()), 0, false);
        SetMode(0, false);
        m_page->HidePage();
        if (reload)
            m_page->Release();
        UpdateHeaderRow();
        return;
    case ::ViewKind::Expanded:
        m_viewKind = 1;
        LayoutExpanded();
        if (QAction *action = MenuAction(ID_MINIMODE))
            action->setText(kMiniText);
        return;
    case ::ViewKind::Mini:
    case ::ViewKind::MiniSingle:
        // On a reload MiniMode chooses between 2 and 3 from the OpenURL setting, so kind counts
        // only for an unlock, where its number becomes m_viewKind directly.
        if (reload) {
            m_viewKind = 0;
            MiniMode();
        } else {
            m_viewKind = int(kind);
            RestoreMiniLayout();
        }
        return;
    }
}

// Records what a lock is about to overwrite. The label texts are included because the single-list
// layout empties them.
void COrvoSyncDlg::KeepMiniLayout()
{
    KeptMiniLayout kept;
    kept.size = size();
    kept.page = m_page->geometry();
    kept.mailLabel = m_mailLabel->pos();
    kept.mailCount = m_mailCount->pos();
    for (int i = 0; i < 3; ++i) {
        kept.labels[i] = m_counterLabels[i]->geometry();
        kept.counts[i] = m_counterCounts[i]->geometry();
        kept.labelTexts[i] = m_counterLabels[i]->text();
    }
    m_keptMini = kept;
}

void COrvoSyncDlg::RestoreMiniLayout()
{
    // The mini layout comes back over the page as it was: the page may have narrowed the window, and the
    // page still shows that layout.
    const KeptMiniLayout kept = m_keptMini.value_or(KeptMiniLayout{});
    // Used once: the next lock takes a fresh copy, and an unlock without one falls back to the
    // default values.
    m_keptMini.reset();
    SetDialogSize(CRect(0, 0, kept.size.width(), kept.size.height()), m_viewKind, false);
    SetMode(m_viewKind, true);
    PlacePage(kept.page);
    MoveMailLabels(kept.mailLabel, kept.mailCount);
    // A default QRect is not valid, so this tells a kept counter row from the fallback, where the
    // bridge places the row instead.
    if (kept.labels[0].isValid()) {
        for (int i = 0; i < 3; ++i) {
            PlaceCounter(Counter(i), kept.labels[i], kept.counts[i]);
            SetCounterLabelText(Counter(i), kept.labelTexts[i]);
        }
    } else {
        m_bridge->PlaceCounterRow(true);
    }
    UpdateHeaderRow();
    ShowMailLinksAgain();
}

void COrvoSyncDlg::HidePage()
{
    m_page->HidePage();
}

void COrvoSyncDlg::ShowCaption(const QString &text)
{
    m_dateCaption->SetWindowText(text);
}

void COrvoSyncDlg::ShowServiceBand(const QString &text)
{
    m_serviceBand->ShowText(text);
}

void COrvoSyncDlg::OnViewTimer(int id)
{
    if (id == kTrayMenuTimer) {
        // Stopped at its first tick, so one right click opens the menu once. Ids other than the
        // two handled here are ignored.
        m_deps.timers.Stop(id);
        ShowTrayMenu();
    } else if (id == kTrayAnimationTimer) {
        m_tray->Step();
    }
}

void COrvoSyncDlg::EnableSignedInItems(int items, bool enabled)
{
    // items is a set of bits and a missing bit leaves its item untouched: kItemLogout |
    // kItemEditors, 1 + 4 = 5, changes logout and the two editors but not lock.
    if (items & kItemLogout)
        SetMenuEnabled(ID_LOGOUT, enabled);
    if (items & kItemLock)
        SetMenuEnabled(ID_LOCK, enabled);
    if (items & kItemEditors)
        EnableEditorMenuItems(enabled);
}

void COrvoSyncDlg::ShowMailLinks()
{
    m_mailLabel->show();
    m_mailCount->show();
}

void COrvoSyncDlg::ShowMailCount(const QString &text)
{
    m_mailCount->setText(text);
}

void COrvoSyncDlg::ShowNavigationCounts(const QString &schedule, const QString &share,
                                        const QString &invitation)
{
    m_counterCounts[0]->setText(schedule);
    m_counterCounts[1]->setText(share);
    m_counterCounts[2]->setText(invitation);
}

QRect COrvoSyncDlg::Monitor() const
{
    // The window's centre decides, so a window across two monitors belongs to the one holding its
    // middle; docking in moveEvent goes by the corner instead.
    return Screens().NearestTo(frameGeometry().center()).monitor;
}

void COrvoSyncDlg::ShowError(const QString &text)
{
    QMessageBox::warning(this, kTitle, text);
}
