#include "mainwindow/orvosyncdlg.h"

#include "account/dlgbg.h"
#include "account/logindlg.h"
#include "service/settingsstore.h"
#include "mainwindow/alarmclock.h"
#include "mainwindow/datecaption.h"
#include "mainwindow/mainwindowrules.h"
#include "orvokit/timerdriver.h"
#include "mainwindow/trayicons.h"
#include "mainwindow/usagestats.h"
#include "notify/missedalarms.h"
#include "notify/net/deskns.h"
#include "orvokit/cookie.h"
#include "orvokit/httpclient.h"
#include "orvokit/markupstl.h"
#include "orvokit/platform/connectionstate.h"
#include "orvokit/platform/fullscreenwindow.h"
#include "orvokit/platform/idletime.h"
#include "orvokit/platform/powernotify.h"
#include "orvokit/platform/screensaver.h"
#include "orvokit/widgets/drawhelper.h"
#include "orvokit/widgets/menuxp.h"
#include "pagehost/explorer.h"
#include "pagehost/navigationbridge.h"
#include "service/alarmrequests.h"
#include "service/servicesession.h"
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

const QString COrvoSyncDlg::kHideText = u"프로그램 숨기기 (&H)"_s;
const QString COrvoSyncDlg::kShowText = u"프로그램 열기 (&H)"_s;
const QString COrvoSyncDlg::kMiniText = u"미니모드 (&M)"_s;
const QString COrvoSyncDlg::kExpandText = u"확대모드 (&M)"_s;
const QString COrvoSyncDlg::kTitle = u"Orvo Orvoplan"_s;

namespace {

const QString kFont = u"돋움"_s;
const QColor kGrey(136, 136, 136);
const QColor kCountRed(216, 46, 30);

const QString kPageExpanded = u"/messenger/?todo_visible=1"_s;
const QString kPageMiniCombined = u"/messenger/?size=small&todo_visible=1"_s;
const QString kPageMiniEvents = u"/messenger/?size=small&mode=EventView"_s;
const QString kPageMiniTodos = u"/messenger/?size=small&mode=TodoView"_s;
const QString kMiniLoading = u"miniLoading();"_s;
const QString kEventReload = u"event_reload();"_s;
const QString kTodoReload = u"todo_reload();"_s;

const QString kExitCaption = u"경고"_s;
const QString kExitQuestion = u"Orvoplan를 종료하시겠습니까?"_s;

constexpr int kCounterY = 30;
constexpr int kMailLabelY = 30;
constexpr int kMailCountY = 28;
constexpr int kReloginAfterFailureMs = 10000;
constexpr int kReloginRetryMs = 2000;
constexpr int kReloginAfterResumeMs = 100;
constexpr int kMaxReloginRetries = 4;
constexpr int kKeepAliveAttempts = 6;

struct MenuItem
{
    int id;
    const char16_t *text;
    int image; // index in the menu's image list, -1 none
};

// Menu 149 in order; id 0 is a separator.
const MenuItem kMenuItems[] = {
    {COrvoSyncDlg::ID_LOGOUT, u"로그 아웃", 0},
    {0, nullptr, -1},
    {COrvoSyncDlg::ID_TOPMOST, u"항상 위 (&A)", -1},
    {COrvoSyncDlg::ID_OPTIONS, u"환경설정 (&C)", 1},
    {0, nullptr, -1},
    {COrvoSyncDlg::ID_OUTLOOKSYNC, u"아웃룩 싱크 (&O)", 2},
    {COrvoSyncDlg::ID_MINIMODE, u"미니모드 (&M)", -1},
    {0, nullptr, -1},
    {COrvoSyncDlg::ID_WEBCALENDAR, u"웹 Orvo캘린더 (&W)", 3},
    {COrvoSyncDlg::ID_NEWEVENT, u"일정등록하기 (&Q)", -1},
    {COrvoSyncDlg::ID_NEWTODO, u"할일등록하기 (&T)", -1},
    {0, nullptr, -1},
    {COrvoSyncDlg::ID_BLOG, u"캘린더 공식블로그 (&B)", -1},
    {COrvoSyncDlg::ID_HELP, u"도움말/문의 (&Z)", 4},
    {0, nullptr, -1},
    {COrvoSyncDlg::ID_ABOUT, u"프로그램 정보 (&F)", 5},
    {COrvoSyncDlg::ID_LOCK, u"캘린더 잠그기 (&L)", -1},
    {COrvoSyncDlg::ID_HIDESHOW, u"프로그램 숨기기 (&H)", -1},
    {COrvoSyncDlg::ID_EXIT, u"프로그램 종료 (&X)", -1},
};

QString CounterText(Counter counter)
{
    return CNavigationBridge::CounterLabelText(counter);
}

} // namespace

COrvoSyncDlg::COrvoSyncDlg(const MainWindowDeps &deps, QWidget *parent)
    : COrvoDlg(kDialogId, parent)
    , m_deps(deps)
    , m_requests(std::make_unique<AlarmRequests>(deps.session))
    , m_caption(std::make_unique<DateCaption>())
{
    setObjectName(u"COrvoSyncDlg"_s);
    SetSettingsKey(m_deps.settings.Key());
    if (m_deps.screens)
        SetScreenGeometry(m_deps.screens);
    m_deps.timers.SetHandler([this](int id) { OnTimer(id); });
    InitDialog();
}

COrvoSyncDlg::~COrvoSyncDlg()
{
    // The destroy handler: the tray icon goes first, then the power notification.
    m_deps.timers.SetHandler({});
    if (m_tray)
        m_tray->hide();
    m_deps.power.UnregisterNotification();
    if (m_page)
        m_page->SetBeforeNavigate({});
}

// ---------------------------------------------------------------------------------------------------------
// Set-up

void COrvoSyncDlg::InitDialog()
{
    m_deps.power.RegisterNotification(0);
    connect(&m_deps.power, &CPowerNotify::PowerBroadcast, this, &COrvoSyncDlg::OnPowerEvent);

    setWindowIcon(QIcon(QPixmap::fromImage(TrayIcons::Image(kIconSignedIn))));
    if (m_deps.publish)
        m_deps.publish();

    BuildControls();
    resize(kSignedOutSize);
    InitHelper(2, kTitle, 1);
    CreateTransCtrl();
    for (int id : {int(IDC_CLOSE), int(IDC_HIDE), int(IDC_MINIMODE), int(IDC_EXPANDMODE), int(IDC_REFRESH),
                   int(IDC_TRANSSLIDER)})
        if (QWidget *control = Control(id))
            control->setToolTip(ToolTipText(id));
    m_idle = m_deps.loadIdleTime ? m_deps.loadIdleTime() : nullptr;

    BuildMenu();
    BuildTray();

    ApplyTaskBarPresence();
    // Written only when it changed: every write goes to the store at once.
    const qint32 autoStart = m_deps.settings.AutoStartPresent() ? 1 : 0;
    if (m_deps.settings.ReadNumber(SettingIndex::AutoStart) != autoStart)
        m_deps.settings.WriteNumber(SettingIndex::AutoStart, autoStart);
    setWindowTitle(kTitle);
    SetDialogSize(CRect(0, 0, kSignedOutSize.width(), kSignedOutSize.height()), 0, false);
    SetMode(0, false);
    RestorePosition();

    FirstRunBookkeeping();
    m_deskNS = std::make_unique<CDeskNS>(*this, m_deps.netTimers);

    RefreshDateCaption();
    m_deps.timers.Start(kStartupTimer, 100);
    m_deps.timers.Start(kCaptionTimer, 10000);
    m_deps.timers.Start(kStartHiddenTimer, 100);
    m_deps.timers.Start(kUsageMinuteTimer, 60000);
    m_deps.timers.Start(kVersionTimer, 3600000);
    // The first version check runs as soon as the window is up rather than before it: the request may
    // take up to its time-out, and the window should not wait for it.
    QTimer::singleShot(0, this, [this] { VersionCheck(); });
    m_initialised = true;
}

void COrvoSyncDlg::BuildControls()
{
    const QCursor hand = CDrawHelper::LoadCursorById(184, QPoint(6, 0));

    m_menuButton = new COrvoButton(this);
    m_menuButton->setObjectName(u"menuButton"_s);
    m_menuButton->setProperty("controlId", int(MenuButton));
    m_menuButton->SetDrawBitmap(136, 5);
    m_menuButton->move(8, 27);
    m_menuButton->setToolTip(ToolTipText(MenuButton));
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
    m_syncButton->hide();
    connect(m_syncButton, &QAbstractButton::clicked, this, [this] { OnCommand(SyncButton); });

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
    for (int i = 0; i < 3; ++i) {
        m_counterLabels[i] = makeLink(labelIds[i], CounterText(Counter(i)), Qt::black, false);
        m_counterCounts[i] = makeLink(countIds[i], u"0"_s, kCountRed, true);
    }
    ShowCounters(false);

    m_page = new CExplorer(m_deps.http.Cookies(), this);
    m_page->setObjectName(u"page"_s);
    if (!m_deps.programDir.isEmpty())
        m_page->SetProgramDir(m_deps.programDir);
    m_page->HidePage();
    m_bridge = std::make_unique<CNavigationBridge>(*this, m_deps.settings, m_deps.session.Hosts());
    m_page->SetBeforeNavigate([this](const QString &address, bool mainFrame) {
        return m_bridge->BeforeNavigate(address, mainFrame);
    });
    connect(m_page, &CExplorer::DocumentComplete, this, [this] { OnDocumentComplete(); });
}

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
    m_menu = new QMenu(this);
    m_menu->setObjectName(u"popupMenu"_s);
    QList<QImage> strips;
    for (int id : {151, 153, 154, 254, 152, 150})
        strips << CDrawHelper::LoadBitmapById(id, QSize(15, 15));
    const QList<QImage> images = CMenuXP::ImageList(strips, 15);
    for (const MenuItem &item : kMenuItems) {
        if (item.id == 0) {
            m_menu->addSeparator();
            continue;
        }
        QAction *action = m_menu->addAction(QString::fromUtf16(item.text));
        action->setData(item.id);
        action->setObjectName(u"menu%1"_s.arg(item.id));
        if (item.id == ID_TOPMOST)
            action->setCheckable(true);
        if (item.image >= 0)
            CMenuXP::SetMenuItemImage(action, images, item.image);
        const int id = item.id;
        connect(action, &QAction::triggered, this, [this, id] {
            OnCommand(id);
            m_menuFromButton = false;
        });
    }
    CMenuXP::SetXPLookNFeel(m_menu);
    for (int id : {int(ID_LOGOUT), int(ID_LOCK), int(ID_NEWTODO), int(ID_NEWEVENT)})
        SetMenuEnabled(id, false);
}

QAction *COrvoSyncDlg::MenuAction(int id) const
{
    if (!m_menu)
        return nullptr;
    for (QAction *action : m_menu->actions())
        if (action->data().toInt() == id && !action->isSeparator())
            return action;
    return nullptr;
}

void COrvoSyncDlg::SetMenuEnabled(int id, bool enabled)
{
    if (QAction *action = MenuAction(id))
        action->setEnabled(enabled);
}

void COrvoSyncDlg::BuildTray()
{
    m_tray = new QSystemTrayIcon(this);
    m_tray->setObjectName(u"trayIcon"_s);
    m_tray->setToolTip(u"Orvo 캘린더"_s);
    SetTrayIcon(kIconSignedOut);
    connect(m_tray, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger)
            OnTrayLeftClick();
        else if (reason == QSystemTrayIcon::Context)
            OnTrayRightClick(QCursor::pos());
    });
    if (m_deps.showTrayIcon && QSystemTrayIcon::isSystemTrayAvailable())
        m_tray->show();
}

void COrvoSyncDlg::SetTrayIcon(int id)
{
    m_trayIconId = id;
    if (m_tray)
        m_tray->setIcon(QIcon(QPixmap::fromImage(TrayIcons::Image(id))));
}

void COrvoSyncDlg::RestoreTrayIcon()
{
    SetTrayIcon(m_loggedIn ? kIconSignedIn : kIconSignedOut);
}

void COrvoSyncDlg::ApplyTaskBarPresence()
{
    // On: an application window in the task bar; off: a tool window that stays out of it.
    const bool taskBar = m_deps.settings.ReadNumber(SettingIndex::TaskBar) != 0;
    const bool wasVisible = isVisible();
    Qt::WindowFlags flags = windowFlags();
    flags.setFlag(Qt::Tool, !taskBar);
    flags.setFlag(Qt::Window, true);
    if (flags != windowFlags()) {
        setWindowFlags(flags);
        if (wasVisible)
            show();
    }
}

void COrvoSyncDlg::RestorePosition()
{
    const std::optional<QPoint> saved = m_deps.settings.ReadPosition();
    if (!saved)
        return;
    const ScreenGeometry::Monitor monitor = Screens().NearestTo(*saved);
    if (const auto pos = MainWindowRules::RestoredPosition(*saved, monitor.monitor, Screens().PrimarySize()))
        move(*pos);
}

void COrvoSyncDlg::FirstRunBookkeeping()
{
    SettingsStore &settings = m_deps.settings;
    const bool firstStart = settings.ReadNumber(SettingIndex::Install) == 0;
    if (firstStart)
        settings.WriteNumber(SettingIndex::Install, 1);
    if (settings.ReadNumber(SettingIndex::TmpInstall) == 0) {
        if (settings.ReadNumber(SettingIndex::AutoSyncTime) == 0)
            settings.WriteNumber(SettingIndex::AutoSyncTime, -1);
        settings.WriteNumber(SettingIndex::TmpInstall, 1);
    }
    // The usage posts are requests of their own; they go out once the window is up, not before it.
    QTimer::singleShot(0, this, [this, firstStart] {
        if (firstStart)
            m_deps.usage.Log(u"ins"_s);
        m_deps.usage.Log(u"exe"_s);
    });
}

// ---------------------------------------------------------------------------------------------------------
// Commands

bool COrvoSyncDlg::OnCommand(int id)
{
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
        if (m_loggedIn && !m_navigationBusy)
            Logout();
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
        if (QAction *action = MenuAction(ID_MINIMODE); action && action->text() == kMiniText)
            MiniMode();
        else
            ExpandedMode();
        return true;
    default:
        return COrvoDlg::OnCommand(id);
    }
}

void COrvoSyncDlg::ApplyMenuEnabling()
{
    const bool enabled = m_loggedIn && !m_locked;
    for (int id : {int(ID_NEWTODO), int(ID_NEWEVENT), int(ID_OUTLOOKSYNC), int(ID_MINIMODE)})
        SetMenuEnabled(id, enabled);
}

void COrvoSyncDlg::OnMenuButton()
{
    m_menuFromButton = true;
    ApplyMenuEnabling();
    m_menu->popup(QCursor::pos());
}

void COrvoSyncDlg::OnTrayLeftClick()
{
    BringForward();
    update();
}

void COrvoSyncDlg::OnTrayRightClick(const QPoint &cursor)
{
    m_trayCursor = cursor;
    m_deps.timers.Start(kTrayMenuTimer, 300);
}

void COrvoSyncDlg::ShowTrayMenu()
{
    m_menuFromButton = false;
    ApplyMenuEnabling();
    activateWindow();
    m_menu->popup(m_trayCursor);
}

void COrvoSyncDlg::BringForward()
{
    RenameHideShow(false);
    if (isMinimized())
        showNormal();
    show();
    // A raise that keeps the window's own topmost state, whatever it was.
    raise();
    activateWindow();
}

bool COrvoSyncDlg::IsHiddenRecord() const
{
    const QAction *action = MenuAction(ID_HIDESHOW);
    return action && action->text() == kShowText;
}

void COrvoSyncDlg::RenameHideShow(bool hidden)
{
    if (QAction *action = MenuAction(ID_HIDESHOW))
        action->setText(hidden ? kShowText : kHideText);
}

void COrvoSyncDlg::HideToTray()
{
    RenameHideShow(true);
    hide();
}

void COrvoSyncDlg::ToggleTopmost()
{
    QAction *action = MenuAction(ID_TOPMOST);
    const bool topmost = !(windowFlags() & Qt::WindowStaysOnTopHint);
    const bool visible = isVisible();
    setWindowFlag(Qt::WindowStaysOnTopHint, topmost);
    if (visible)
        show();
    if (action)
        action->setChecked(topmost);
}

void COrvoSyncDlg::OpenOptions()
{
    SetMenuEnabled(ID_OPTIONS, false);
    const bool ok = m_deps.opener.OpenOptions(this, 0);
    SetMenuEnabled(ID_OPTIONS, true);
    if (!ok)
        return;
    hide();
    ApplyTaskBarPresence();
    show();
    raise();
    activateWindow();
    ArmLockTimer();
}

void COrvoSyncDlg::OpenSyncPrompt()
{
    m_deps.usage.Log(u"sink"_s);
    if (!m_deps.opener.OpenSyncPrompt(this))
        return;
    RunScript(kTodoReload);
    RunScript(kEventReload);
    m_deps.opener.Message(this, u"싱크"_s, u"싱크가 정상적으로 완료되었습니다"_s, 0);
}

void COrvoSyncDlg::RunAutomaticSync(bool closeAfterwards)
{
    StartTrayAnimation();
    const int result = m_deps.opener.RunSync(!IsHiddenRecord());
    if (result == 100)
        m_deps.opener.OpenOptions(this, 1);
    StopTrayAnimation();
    RestoreTrayIcon();
    if (closeAfterwards)
        CloseWindow();
}

void COrvoSyncDlg::StartTrayAnimation()
{
    m_trayAnimation = 0;
    SetTrayIcon(kTrayFrames[0]);
    m_deps.timers.Start(kTrayAnimationTimer, 200);
}

void COrvoSyncDlg::StopTrayAnimation()
{
    m_deps.timers.Stop(kTrayAnimationTimer);
}

void COrvoSyncDlg::AnimateTray()
{
    ++m_trayAnimation;
    SetTrayIcon(kTrayFrames[m_trayAnimation % 4]);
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
        LoadMailCount();
        OpenInBrowser(m_deps.session.Url(HostRole::MailHost,
                                         u"/quillo/Goto.orvo?url=%2Fquillo%2FIndex.orvo%3FCOMMAND%3Dlist"_s));
        return;
    case ScheduleLabel:
    case ScheduleCount:
        LoadNavigationCounts();
        OpenInBrowser(CalendarUrl(u"/sharp/today_schedule"_s));
        return;
    case ShareLabel:
    case ShareCount:
        LoadNavigationCounts();
        OpenInBrowser(CalendarUrl(u"/sharp/share_receive_invitation"_s));
        return;
    case InvitationLabel:
    case InvitationCount:
        LoadNavigationCounts();
        OpenInBrowser(CalendarUrl(u"/sharp/receive_invitation"_s));
        return;
    default:
        return;
    }
}

void COrvoSyncDlg::OpenInBrowser(const QString &address)
{
    m_deps.session.NavigateLoggedIn(address);
}

void COrvoSyncDlg::NavigateLoggedIn(const QString &address)
{
    m_deps.session.NavigateLoggedIn(address);
}

// ---------------------------------------------------------------------------------------------------------
// Exit paths

void COrvoSyncDlg::Exit()
{
    if (IsHiddenRecord() || isMinimized()) {
        SendUsageTime();
        CloseWindow();
        return;
    }
    if (m_menuFromButton && !m_deps.opener.Message(this, kExitCaption, kExitQuestion, 1))
        return;
    SignOffNotification();
    SaveAndClose();
}

void COrvoSyncDlg::TitleClose()
{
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
    SendUsageTime();
    SavePosition();
    const int start = m_deps.settings.ReadNumber(SettingIndex::StartSyncTime);
    if (m_deps.settings.ReadNumber(SettingIndex::IsAutoSync) != 0 && (start == 1 || start == 2 || start == 4))
        RunAutomaticSync(true);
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

void COrvoSyncDlg::OnTerminate()
{
    m_idle.reset();
    m_closing = true;
    // An installer waits for the program to end: dialogs still open are cancelled, and once their own loops
    // have returned the window's loop ends too.
    for (QWidget *top : QApplication::topLevelWidgets()) {
        auto *dialog = qobject_cast<QDialog *>(top);
        if (dialog && dialog != this && dialog->isVisible() && dialog->isModal())
            QMetaObject::invokeMethod(dialog, &QDialog::reject, Qt::QueuedConnection);
    }
    EndDialog(1);
    Q_EMIT closed();
}

int COrvoSyncDlg::RunModal()
{
    if (m_closing)
        return result();
    QEventLoop loop;
    connect(this, &COrvoSyncDlg::closed, &loop, &QEventLoop::quit);
    show();
    loop.exec();
    return result();
}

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

void COrvoSyncDlg::SendUsageTime()
{
    m_deps.usage.SendUsageTime(m_usageMinutes);
}

void COrvoSyncDlg::SignOffNotification()
{
    if (!m_deskNS)
        return;
    if (m_deskNS->IsConnected())
        m_deskNS->SignOff();
    // Also while not connected: a connect or reconnect still pending would otherwise announce the signed-out
    // user later, with the old cookies.
    m_deskNS->CloseSocket();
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
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) {
        event->accept();
        return;
    }
    // The editor keys need a signed-in calendar, as their menu items do.
    if (m_loggedIn && !m_locked) {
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
    if (pageLayout)
        m_menuButton->move(width() >= 300 ? width() - 140 : width() - 104, 7);
    else
        m_menuButton->move(8, 30);
    m_menuButton->raise();
}

void COrvoSyncDlg::ShowCounters(bool show)
{
    for (int i = 0; i < 3; ++i) {
        m_counterLabels[i]->setVisible(show);
        m_counterCounts[i]->setVisible(show);
    }
    const bool mail = show && !m_requests->MailServerHost().isEmpty();
    m_mailLabel->setVisible(mail);
    m_mailCount->setVisible(mail);
}

void COrvoSyncDlg::MiniMode()
{
    if (m_navigationBusy)
        return;
    m_deps.usage.Log(u"minimode"_s);
    m_mailLabel->hide();
    m_mailCount->hide();
    HideBackgroundPane();

    const QString openUrl = m_deps.settings.ReadText(SettingIndex::OpenURL);
    const bool singleList = openUrl == CalendarUrl(kPageMiniEvents) ||
                            openUrl == CalendarUrl(kPageMiniTodos) || openUrl == kPageMiniEvents ||
                            openUrl == kPageMiniTodos;
    m_viewKind = singleList ? 3 : 2;
    m_deps.settings.WriteNumber(SettingIndex::Mode, m_viewKind);

    SetDialogSize(CRect(0, 0, kMiniSize.width(), kMiniSize.height()), m_viewKind, m_firstLayout);
    m_firstLayout = false;
    SetMode(m_viewKind, m_loggedIn);

    RunScript(kMiniLoading);
    PlacePage(QRect(5, 52, 365, 195));
    MoveMailLabels(QPoint(295, kMailLabelY), QPoint(345, kMailCountY));
    for (int i = 0; i < 3; ++i) {
        m_counterLabels[i]->show();
        m_counterCounts[i]->show();
    }
    if (m_viewKind == 3) {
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
}

void COrvoSyncDlg::LayoutExpanded()
{
    SetDialogSize(CRect(0, 0, kExpandedSize.width(), kExpandedSize.height()), 1, m_firstLayout);
    m_firstLayout = false;
    SetMode(1, m_loggedIn);
    // The counter row against the right edge.
    const int right = kExpandedSize.width();
    m_syncButton->move(right - 5 - m_syncButton->width(), 30);
    const int mailRight = right - 10 - (m_syncButton->isVisible() ? m_syncButton->width() : 0);
    MoveMailLabels(QPoint(mailRight - 75, kMailLabelY), QPoint(mailRight - 30, kMailCountY));
    m_bridge->PlaceCounterRow(true);
    if (m_loggedIn) {
        RunScript(kMiniLoading);
        PlacePage(QRect(5, 52, 538, 355));
        m_page->Navigate(CalendarUrl(kPageExpanded));
    }
    UpdateHeaderRow();
}

void COrvoSyncDlg::ExpandedMode()
{
    if (m_navigationBusy || m_viewKind == 1)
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
    const QRect frame = geometry();
    setGeometry(frame.x() + leftShift, frame.y(), size.width(), size.height());
}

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
    m_counterLabels[int(counter)]->setGeometry(label);
    m_counterCounts[int(counter)]->setGeometry(count);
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
    m_navigationBusy = false;
    RefreshDateCaption();
}

void COrvoSyncDlg::RefreshDateCaption()
{
    m_dateCaption->SetWindowText(m_caption->Text(m_deps.now()));
}

// ---------------------------------------------------------------------------------------------------------
// Sign-in, sign-out, lock

void COrvoSyncDlg::OnLoginResult(bool success, bool automatic)
{
    if (m_navigationBusy)
        return;
    if (!success) {
        if (!automatic && m_background) {
            m_background->CreateFailurePane();
            m_background->ShowOnlyFailurePane();
        }
        m_loggedIn = false;
        m_deps.session.SetSignedIn(false);
        for (int id : {int(ID_LOGOUT), int(ID_LOCK), int(ID_NEWTODO), int(ID_NEWEVENT)})
            SetMenuEnabled(id, false);
        ShowCounters(false);
        m_page->HidePage();
        StopPollingTimers(true);
        RestoreTrayIcon();
        return;
    }

    m_deps.usage.Log(u"log"_s);
    HideBackgroundPane();
    m_loggedIn = true;
    // Links opened from now on hand the browser this sign-in.
    m_deps.session.SetSignedIn(true);
    for (int id : {int(ID_LOGOUT), int(ID_LOCK), int(ID_NEWTODO), int(ID_NEWEVENT)})
        SetMenuEnabled(id, true);
    ShowCounters(true);
    if (m_background && m_background->LoginPane())
        m_userName = m_background->LoginPane()->UserName();

    int kind = m_deps.settings.ReadNumber(SettingIndex::Mode);
    if (kind == 0)
        kind = m_deps.settings.ReadNumber(SettingIndex::Mode2);
    if (kind == 2 || kind == 3) {
        m_viewKind = 0;
        MiniMode();
    } else {
        m_viewKind = 1;
        LayoutExpanded();
        if (QAction *action = MenuAction(ID_MINIMODE))
            action->setText(kMiniText);
        if (!m_loggedIn)
            return; // the alarm fetch failed and logged out
        FetchAlarmsAndFire();
        if (!m_loggedIn)
            return;
    }
    StartPollingTimers();
    m_deps.timers.Start(kKeepAliveTimer, 20 * 60000);
    SyncAtLogin();
    ArmLockTimer();
    RestoreTrayIcon();
}

void COrvoSyncDlg::FetchAlarmsAndFire()
{
    if (LoadAlarmList()) {
        FireDueAlarms();
        return;
    }
    Logout();
    m_deps.timers.Start(kReloginTimer, kReloginAfterFailureMs);
}

void COrvoSyncDlg::StartPollingTimers()
{
    m_deps.timers.Start(kAlarmListTimer, 5 * 60000);
    m_deps.timers.Start(kAlarmFireTimer, 30000);
    m_deps.timers.Start(kPageRefreshTimer, 30 * 60000);
}

void COrvoSyncDlg::StopPollingTimers(bool withSync)
{
    m_deps.timers.Stop(kAlarmListTimer);
    m_deps.timers.Stop(kAlarmFireTimer);
    m_deps.timers.Stop(kPageRefreshTimer);
    if (withSync)
        m_deps.timers.Stop(kPeriodicSyncTimer);
}

void COrvoSyncDlg::Logout()
{
    if (!m_loggedIn)
        return;
    ShowCounters(false);
    SignOffNotification();
    m_loggedIn = false;
    m_deps.session.SetSignedIn(false);
    m_deps.settings.WriteNumber(SettingIndex::Mode2, m_viewKind);
    m_viewKind = 0;
    resize(420, 287);
    SetDialogSize(CRect(0, 0, kSignedOutSize.width(), kSignedOutSize.height()), 0, true);
    SetMode(0, false);
    SetMenuEnabled(ID_LOGOUT, false);
    SetMenuEnabled(ID_LOCK, false);
    m_page->HidePage();
    // The engine goes with the page, so a signed-out window runs no web engine process.
    m_page->Release();
    if (m_background) {
        m_background->show();
        m_background->ShowOnlyLoginPane();
    }
    RestoreTrayIcon();
    StopPollingTimers(true);
    m_deps.timers.Stop(kKeepAliveTimer);
    m_deps.timers.Stop(kIdleTimer);
    m_deps.timers.Stop(kLoginSyncTimer);
    RefreshDateCaption();
    UpdateHeaderRow();
}

void COrvoSyncDlg::Lock()
{
    if (!m_loggedIn || m_locked)
        return;
    ShowCounters(false);
    m_dateCaption->show();
    m_locked = true;
    m_deps.settings.WriteNumber(SettingIndex::Mode2, m_viewKind);
    m_viewKind = 0;
    SetDialogSize(CRect(0, 0, kSignedOutSize.width(), kSignedOutSize.height()), 0, true);
    SetMode(0, false);
    for (int id : {int(ID_LOCK), int(ID_NEWTODO), int(ID_NEWEVENT)})
        SetMenuEnabled(id, false);
    m_page->HidePage();
    if (m_background) {
        m_background->show();
        m_background->ShowOnlyLockPane();
    }
    RestoreTrayIcon();
    StopPollingTimers(false);
    RefreshDateCaption();
    UpdateHeaderRow();
}

void COrvoSyncDlg::OnUnlock()
{
    m_locked = false;
    if (!m_loggedIn) {
        if (m_background)
            m_background->ShowOnlyLoginPane();
        return;
    }
    m_deps.usage.Log(u"log"_s);
    HideBackgroundPane();
    SetMenuEnabled(ID_LOCK, true);
    EnableEditorMenuItems(true);
    ShowCounters(true);
    const int kind = m_deps.settings.ReadNumber(SettingIndex::Mode2);
    if (kind == 2 || kind == 3) {
        // The mini layout comes back with the page left as it was.
        m_viewKind = kind;
        SetDialogSize(CRect(0, 0, kMiniSize.width(), kMiniSize.height()), m_viewKind, false);
        SetMode(m_viewKind, true);
        PlacePage(QRect(5, 52, 365, 195));
        MoveMailLabels(QPoint(295, kMailLabelY), QPoint(345, kMailCountY));
        UpdateHeaderRow();
    } else {
        m_viewKind = 1;
        FetchAlarmsAndFire();
        if (!m_loggedIn)
            return;
        LayoutExpanded();
    }
    StartPollingTimers();
    RestoreTrayIcon();
}

void COrvoSyncDlg::ArmLockTimer()
{
    m_deps.timers.Stop(kIdleTimer);
    if (m_deps.settings.ReadNumber(SettingIndex::IsLock) == 0)
        return;
    m_lockThresholdMs = MainWindowRules::LockThresholdMs(m_deps.settings.ReadNumber(SettingIndex::LockTime));
    m_deps.timers.Start(kIdleTimer, 10000);
}

void COrvoSyncDlg::IdleCheck()
{
    if (m_locked || !m_idle)
        return;
    const quint32 last = m_idle->LastInputTick();
    if (last == 0)
        return;
    const quint32 idle = m_idle->TickCount() - last; // wraps like the tick count
    if (idle >= quint32(m_lockThresholdMs))
        Lock();
}

// ---------------------------------------------------------------------------------------------------------
// Timers

void COrvoSyncDlg::OnTimer(int id)
{
    switch (id) {
    case kStartupTimer:
        m_deps.timers.Stop(id);
        StartBackgroundPane();
        break;
    case kCaptionTimer:
        RefreshDateCaption();
        break;
    case kTrayMenuTimer:
        m_deps.timers.Stop(id);
        ShowTrayMenu();
        break;
    case kStartHiddenTimer:
        m_deps.timers.Stop(id);
        StartHidden();
        break;
    case kAlarmListTimer:
        if (m_suspended)
            break;
        if (!LoadAlarmList()) {
            Logout();
            m_deps.timers.Start(kReloginTimer, kReloginAfterFailureMs);
        }
        break;
    case kAlarmFireTimer:
        FireDueAlarms();
        break;
    case kReloginTimer:
        m_deps.timers.Stop(id);
        OnRelogin();
        break;
    case kKeepAliveTimer:
        KeepAlive();
        break;
    case kPageRefreshTimer:
        ReloadPageData();
        break;
    case kUsageMinuteTimer:
        ++m_usageMinutes;
        break;
    case kTrayAnimationTimer:
        AnimateTray();
        break;
    case kPeriodicSyncTimer:
        PeriodicSync();
        break;
    case kLoginSyncTimer:
        m_deps.timers.Stop(id);
        RunAutomaticSync(false);
        break;
    case kCounterTimer:
        LoadNavigationCounts();
        LoadMailCount();
        break;
    case kIdleTimer:
        IdleCheck();
        break;
    case kVersionTimer:
        VersionCheck();
        break;
    default:
        break;
    }
}

void COrvoSyncDlg::StartBackgroundPane()
{
    auto *pane = new CDlgBG(m_deps.session, m_deps.settings, m_deps.accounts, *this, this);
    if (!pane) {
        QMessageBox::warning(this, kTitle, u"Error BG creating Dialog Object"_s);
        return;
    }
    m_background = pane;
    pane->move((kSignedOutSize.width() - pane->width()) / 2, 55);
    if (!pane->CreateLoginPane() || !pane->CreateLockPane()) {
        QMessageBox::warning(this, kTitle, u"Error BG createing Dialog"_s);
        return;
    }
    pane->show();
    if (m_deps.settings.ReadNumber(SettingIndex::AutoLogin) != 0 && pane->LoginPane())
        pane->LoginPane()->DoLogin(false);
    if (pane->LoginPane())
        m_userName = pane->LoginPane()->UserName();
}

void COrvoSyncDlg::StartHidden()
{
    if (m_deps.settings.ReadNumber(SettingIndex::AutoStart) != 0 &&
        m_deps.settings.ReadNumber(SettingIndex::HideInTray) != 0)
        HideToTray();
    if (m_deps.settings.ReadNumber(SettingIndex::Mode) != 0 && m_loggedIn && m_viewKind != 2 &&
        m_viewKind != 3)
        MiniMode();
}

void COrvoSyncDlg::OnRelogin()
{
    if (!m_background || !m_background->LoginPane())
        return;
    m_navigationBusy = false;
    m_background->LoginPane()->DoLogin(true);
    // A service that could not be reached gets a few quick retries; the count lasts until the next resume.
    if (!m_loggedIn && m_deps.session.LastError() == ServiceSession::kErrorRequest &&
        m_reloginRetries < kMaxReloginRetries) {
        ++m_reloginRetries;
        m_deps.timers.Start(kReloginTimer, kReloginRetryMs);
    }
}

void COrvoSyncDlg::KeepAlive()
{
    if (!m_loggedIn)
        return;
    const QString url = m_deps.session.Url(HostRole::TrackHost, u"/bin/orvotrans.gif"_s);
    int status = 0;
    bool reached = false;
    for (int attempt = 0; attempt < kKeepAliveAttempts && !reached; ++attempt) {
        CHttpClient client(m_deps.http);
        if (client.Open(u"GET"_s, url, CHttpClient::kRequestFlags) && client.Send()) {
            reached = true;
            status = client.GetStatusCode();
        }
    }
    if (!reached) {
        Logout();
        return;
    }
    if (status != 200)
        return;
    CCookie cookie;
    cookie.Parse(
        CHttpClient::GetCookie(m_deps.http, m_deps.session.Hosts().Root(HostRole::PortalHost) + u'/'));
    m_deps.session.SetCookieString(cookie.MakeString());
}

void COrvoSyncDlg::ReloadPageData()
{
    if (!WaitForConnection(10)) {
        Logout();
        m_deps.timers.Start(kReloginTimer, kReloginAfterFailureMs);
    }
    RunScript(kTodoReload);
    RunScript(kEventReload);
    if (m_loggedIn && !LoadAlarmList()) {
        Logout();
        m_deps.timers.Start(kReloginTimer, kReloginAfterFailureMs);
    }
    m_navigationBusy = false;
}

bool COrvoSyncDlg::WaitForConnection(int attempts)
{
    for (int i = 0; i < attempts; ++i) {
        if (m_deps.connection.IsConnected())
            return true;
        if (i + 1 < attempts && m_deps.sleep)
            m_deps.sleep(1000);
    }
    return false;
}

void COrvoSyncDlg::PeriodicSync()
{
    m_deps.timers.Stop(kPeriodicSyncTimer);
    if (m_deps.settings.ReadNumber(SettingIndex::IsAfterSync) == 0) {
        RestoreTrayIcon();
        return;
    }
    if (const auto period =
            MainWindowRules::SyncPeriodMs(m_deps.settings.ReadNumber(SettingIndex::AutoSyncTime)))
        m_deps.timers.Start(kPeriodicSyncTimer, *period);
    RunAutomaticSync(false);
}

void COrvoSyncDlg::SyncAtLogin()
{
    if (m_deps.settings.ReadNumber(SettingIndex::IsAutoSync) == 0) {
        RestoreTrayIcon();
    } else {
        const int start = m_deps.settings.ReadNumber(SettingIndex::StartSyncTime);
        if (start == 0 || start == 2)
            RunAutomaticSync(false);
        else
            m_deps.timers.Start(kLoginSyncTimer, 60000);
    }
    if (m_deps.settings.ReadNumber(SettingIndex::IsAfterSync) != 0) {
        if (const auto period =
                MainWindowRules::SyncPeriodMs(m_deps.settings.ReadNumber(SettingIndex::AutoSyncTime)))
            m_deps.timers.Start(kPeriodicSyncTimer, *period);
    }
}

void COrvoSyncDlg::VersionCheck()
{
    if (m_versionSeen)
        return;
    CMarkupSTL xml;
    if (!m_deps.session.RequestXml(u"GET"_s, CalendarUrl(u"/calmini_version.xml"_s), nullptr,
                                   CHttpClient::kCodePageUtf8, xml))
        return;
    if (!xml.FindElem() || !xml.FindChildElem(u"version"_s))
        return;
    const QString version = xml.GetChildData();
    if (version.isEmpty() || version == m_deps.settings.ReadText(SettingIndex::Version))
        return;

    // Seen once: no further check until the next start.
    m_versionSeen = true;
    m_deps.timers.Stop(kVersionTimer);
    const int result = m_deps.checkForUpdate ? m_deps.checkForUpdate() : 0;
    if (result == 2) {
        if (m_deps.launchUpdater)
            m_deps.launchUpdater();
        m_deps.settings.WriteText(SettingIndex::Version, version);
        SignOffNotification();
        SendUsageTime();
        SavePosition();
        CloseWindow();
        return;
    }
    RunScript(kEventReload);
    RunScript(kTodoReload);
    m_deps.settings.WriteText(SettingIndex::Version, version);
}

void COrvoSyncDlg::OnPowerEvent(PowerEvent event)
{
    auto suspend = [this] {
        if (m_loggedIn) {
            Logout();
            m_suspended = true;
        }
    };
    auto resume = [this] {
        if (!m_suspended)
            return;
        m_suspended = false;
        m_reloginRetries = 0;
        m_deps.timers.Start(kReloginTimer, kReloginAfterResumeMs);
    };
    switch (event) {
    case PowerEvent::Suspend:
        suspend();
        break;
    case PowerEvent::ResumeSuspend:
        resume();
        break;
    case PowerEvent::ResumeCritical:
        suspend();
        resume();
        break;
    }
}

// ---------------------------------------------------------------------------------------------------------
// Alarms

bool COrvoSyncDlg::IsScreenTaken() const
{
    const QPoint centre = frameGeometry().center();
    const ScreenGeometry::Monitor monitor = Screens().NearestTo(centre);
    if (m_deps.fullScreen.ForegroundCoversMonitor(monitor.monitor))
        return true;
    return m_deps.screenSaver.CheckScreenSaver();
}

bool COrvoSyncDlg::LoadAlarmList()
{
    QList<dataAlarm> alarms(m_alarms.begin(), m_alarms.end());
    const qsizetype held = alarms.size();
    if (!m_requests->LoadAlarmList(alarms))
        return false;
    for (qsizetype i = held; i < alarms.size(); ++i)
        m_alarms.push_back(alarms[i]);
    return true;
}

bool COrvoSyncDlg::CheckAlarmItem(int id)
{
    return m_requests->CheckAlarmItem(id);
}

void COrvoSyncDlg::FireDueAlarms()
{
    if (m_suspended || IsScreenTaken())
        return;
    const QDateTime now = m_deps.now();
    if (const QList<dataAlarm> missed = MissedAlarms::Take(m_alarms, m_snoozed, now); !missed.isEmpty())
        m_deps.opener.ShowMissedAlarms(missed);
    FireList(m_alarms, true, now);
    FireList(m_snoozed, false, now);
}

void COrvoSyncDlg::FireList(AlarmList &list, bool checkItem, const QDateTime &now)
{
    const double nowOle = AlarmClock::ToOleDate(now);
    for (auto it = list.begin(); it != list.end();) {
        const double at = AlarmClock::ToOleDate(it->alarmAt);
        const AlarmClock::AlarmStep step = AlarmClock::Decide(at, nowOle, it->fired);
        if (step == AlarmClock::AlarmStep::Drop) {
            it = list.erase(it);
            continue;
        }
        if (step != AlarmClock::AlarmStep::Fire) {
            ++it;
            continue;
        }
        if (checkItem && !CheckAlarmItem(it->id)) {
            it = list.erase(it);
            continue;
        }
        AlarmShowing showing;
        showing.id = it->id;
        showing.title = it->title;
        showing.caption = it->caption;
        showing.alarmTime = it->alarmAt;
        showing.isEvent = it->isEvent;
        showing.fired = it->fired;
        showing.openAddress = it->isEvent ? CalendarUrl(u"/#event_edit:"_s + QString::number(it->id))
                                          : CalendarUrl(u"/#todo_view"_s);
        showing.snoozeList = &m_snoozed;
        showing.entry = &*it;
        showing.fromSnooze = &list == &m_snoozed;
        // Mark first: the pop-up may snooze the entry into the snooze list before this pass goes on.
        it->fired = true;
        if (!m_locked && m_deps.settings.ReadNumber(SettingIndex::AlarmMode) != 0) {
            m_deps.opener.ShowAlarmAlert(showing);
        } else if (!m_deps.opener.ShowAlarmPopup(this, showing)) {
            // Not shown, so not fired: the next pass tries again while the alarm is still due.
            it->fired = false;
            QMessageBox::warning(this, kTitle, u"Error creating IDD_ALARM Dialog"_s);
            return;
        }
        ++it;
    }
}

// ---------------------------------------------------------------------------------------------------------
// Notification connection and counters

bool COrvoSyncDlg::MayAnnounceMail() const
{
    return !IsScreenTaken() && !m_suspended && m_deps.settings.ReadNumber(SettingIndex::IsMailAlarm) != 0;
}

bool COrvoSyncDlg::LookupNotificationServer(const QString &userId)
{
    NotificationServer server;
    if (!m_requests->LookupNotificationServer(userId, server))
        return false;
    m_deskNS->SetToken(m_deps.session.CookieString());
    m_deskNS->Connect(server.address, server.port, NotificationServer::kConnectTimeout);
    return true;
}

void COrvoSyncDlg::ShowCounts(const ::MailCount *mail, const NavigationCounts *navigation)
{
    if (mail) {
        m_mailCount->setText(mail->text);
        if (mail->announce)
            m_deps.opener.ShowMailCountAlert(mail->text, m_requests->MailListUrl());
    }
    if (navigation) {
        m_counterCounts[0]->setText(navigation->schedule);
        m_counterCounts[1]->setText(navigation->share);
        m_counterCounts[2]->setText(navigation->invitation);
    }
}

void COrvoSyncDlg::LoadMailCount()
{
    if (m_requests->MailServerHost().isEmpty())
        return;
    ::MailCount count;
    if (m_requests->LoadMailCount(MayAnnounceMail(), count))
        ShowCounts(&count, nullptr);
}

void COrvoSyncDlg::LoadNavigationCounts()
{
    NavigationCounts counts;
    if (m_requests->LoadNavigationCounts(counts))
        ShowCounts(nullptr, &counts);
}

void COrvoSyncDlg::SetMailServer(const QString &host)
{
    const CounterRefresh refresh = m_requests->SetMailServer(host, MayAnnounceMail());
    ShowCounts(refresh.mailRead ? &refresh.mail : nullptr,
               refresh.navigationRead ? &refresh.navigation : nullptr);
    if (m_loggedIn && !m_locked) {
        m_mailLabel->show();
        m_mailCount->show();
    }
}

void COrvoSyncDlg::NotifyMessengerUse(bool on)
{
    m_requests->NotifyMessengerUse(on);
}

void COrvoSyncDlg::StartCounterTimer(int periodMs)
{
    m_deps.timers.Start(kCounterTimer, periodMs);
}

void COrvoSyncDlg::StopCounterTimer()
{
    m_deps.timers.Stop(kCounterTimer);
}

void COrvoSyncDlg::OnNewMail(const QString &text, const QString &sender, const QString &word5,
                             const QString &messageId)
{
    if (m_locked || IsScreenTaken() || m_suspended ||
        m_deps.settings.ReadNumber(SettingIndex::IsMailAlarm) == 0)
        return;
    MailNotice notice;
    notice.texts[0] = text;
    notice.texts[1] = sender;
    notice.texts[2] = word5;
    notice.texts[3] = messageId;
    notice.openAddress = m_requests->MailListUrl();
    m_deps.opener.ShowMailAlert(notice);
}
