/*
 * Builds the options page from the stored settings and writes it back when told to. Check boxes,
 * radio buttons and the lock time hold their edits until Store; the transparency slider instead
 * acts on the main window at once, so Restore has to undo it. m_currentTrans follows the slider
 * while m_storedTrans keeps the value to go back to. Links and the help button arrive in OnCommand
 * by control id, and the work outside the page goes through callbacks in m_deps, which are tested
 * before use.
 */
#include "account/optiondlg.h"

#include "orvokit/widgets/controlext.h"
#include "orvokit/widgets/koreanfonts.h"
#include "service/settingsstore.h"
#include "skin/lumslider.h"
#include "skin/orvobutton.h"
#include "skin/orvostatic.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QPainter>
#include <QRadioButton>

using namespace Qt::StringLiterals;

const QString COptionDlg::kCategoryCaption = u"카테고리와 할일 순서 정하기"_s;
const QString COptionDlg::kCategoryText =
    u"웹 캘린더의 우측 하단 [카테고리]항목에 체크된 일정만 보여집니다.\r\n따라서 보고 싶지 않은 카테고리는 체크를 해제하세요. \r\n또한 할일 정렬 순서도 환경설정에서 선택이 가능한데요.\r\n이 설정들은 Orvoplan에도 똑같이 적용된답니다.\r\n단, 변경 후에 Orvoplan를 ‘새로고침’ 하거나 \r\n다시 로그인 했을 때 반영됩니다.\r\n\n지금 환경설정으로 이동 하시겠습니까?\r\n"_s;
const QString COptionDlg::kLockCaption = u"캘린더 잠금"_s;
const QString COptionDlg::kLockText =
    u"공공장소에서 캘린더 이용 시 혹은 잠시 자리를 비울 때, 개인정보 보호를\r\n위해 제작한 기능입니다.\r\n\n단축키 Ctrl+L로 이용할 수 있으며, 다시 캘린더를 이용하려면 비밀번호를\r\n입력하시면 됩니다.\r\n\n잠금 상태에서도 아웃룩 자동 싱크 기능은 정상작동 합니다.\r\n"_s;

namespace {

const QString kSoundSet = u"[소리설정]"_s;
const QString kSoundOn = u"알림이 뜰 때 소리를 들려줍니다"_s;
const QColor kLinkColor(0xFB, 0x81, 0x02);
const QColor kCaptionColor(0x55, 0x55, 0x55);
constexpr int kWidth = 354;
constexpr int kHeight = 330;

// Gives a control its object name, dialog id and the page font, and returns it with its own type,
// so a new widget can be wrapped and assigned in one expression.
template<typename W> W *Named(W *w, int id, const char *name)
{
    w->setObjectName(QLatin1String(name));
    CControlExt::SetDlgCtrlID(w, id);
    w->setFont(KoreanFonts::Make(KoreanFonts::Dotum(), 12));
    return w;
}

} // namespace

COptionDlg::COptionDlg(OptionPageDeps deps, QWidget *parent)
    : COrvoDlg(kTemplateId, parent)
    , m_deps(std::move(deps))
{
    setObjectName(u"optionDlg"_s);
    setWindowFlags(Qt::Widget);
    // The same key that ReadTransSetting and WriteTransSetting get below. Set before Build(),
    // whose closing OnHScroll call already reaches the frame.
    SetSettingsKey(m_deps.settings.Key());
    resize(kWidth, kHeight);
    SetMove(false);
    Build();
}

void COptionDlg::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), Qt::white);
}

void COptionDlg::Build()
{
    SettingsStore &s = m_deps.settings;
    auto *background = new COrvoStatic(this);
    background->setObjectName(u"optionBackground"_s);
    CControlExt::SetDlgCtrlID(background, IDC_BACKGROUND);
    background->SetDrawPopupBkgnd(0);
    background->setGeometry(0, 0, kWidth, kHeight);
    background->lower();

    auto caption = [this](const QString &text, int id, int x, int y) {
        auto *c = new COrvoStatic(text, this);
        c->setObjectName(u"optionCaption%1"_s.arg(id));
        CControlExt::SetDlgCtrlID(c, id);
        c->SetFont(KoreanFonts::Dotum(), 11, kCaptionColor, 1, 0);
        c->setGeometry(x, y, 120, 14);
    };
    auto check = [this](const QString &text, int id, const char *name, bool on, int x, int y, int w) {
        auto *c = Named(new QCheckBox(text, this), id, name);
        c->setChecked(on);
        c->setGeometry(x, y, w, 18);
        return c;
    };
    // The id passed to RouteCommand is the one OnCommand switches on, so a new link needs a case
    // there.
    auto link = [this](const QString &text, int id, const char *name, int x, int y) {
        auto *b = Named(new COrvoButton(text, this), id, name);
        b->SetDrawLink(nullptr, kLinkColor);
        b->SizeToContent();
        b->setCursor(Qt::PointingHandCursor);
        b->move(x, y);
        RouteCommand(b, id);
        return b;
    };

    caption(u"기본 설정"_s, IDC_CAPTION_BASIC, 12, 10);
    m_autoStart = check(u"윈도우  시작 시 자동 실행  ( "_s, IDC_AUTOSTART, "optAutoStart",
                        s.ReadNumber(SettingIndex::AutoStart) != 0, 20, 28, 180);
    m_hideInTray = check(u"트레이에서 시작 )"_s, IDC_HIDEINTRAY, "optHideInTray",
                         s.ReadNumber(SettingIndex::HideInTray) != 0, 200, 28, 140);
    // Set by hand because the toggled connections are made only at the end of Build(), after the
    // stored ticks are in place. The lock time box below is treated the same way.
    m_hideInTray->setEnabled(m_autoStart->isChecked());
    m_taskBar = check(u"작업 표시줄에 나타내지 않기"_s, IDC_TASKBAR, "optTaskBar",
                      s.ReadNumber(SettingIndex::TaskBar) != 0, 20, 48, 300);
    m_exitHide = check(u"종료버튼(X) 클릭 시 트레이로 가기"_s, IDC_EXITHIDE, "optExitHide",
                       s.ReadNumber(SettingIndex::ExitHide) != 0, 20, 68, 300);
    m_lock = check(u"다음 시간 자리 비울 때 캘린더 잠금"_s, IDC_LOCK, "optLock",
                   s.ReadNumber(SettingIndex::IsLock) != 0, 20, 88, 210);
    m_lockTime = Named(new QComboBox(this), IDC_LOCKTIME, "optLockTime");
    m_lockTime->addItems(
        {u"5 분"_s, u"10 분"_s, u"30 분"_s, u"1 시간"_s, u"2 시간"_s, u"4 시간"_s, u"6 시간"_s});
    // The setting holds the position in the list, not minutes: 2 means 30 minutes. Values outside
    // the seven entries are pulled in, so 9 selects the last one and -1 the first. Reordering the
    // entries would change what stored settings mean.
    m_lockTime->setCurrentIndex(qBound(0, s.ReadNumber(SettingIndex::LockTime), 6));
    m_lockTime->setGeometry(232, 87, 74, 20);
    m_lockTime->setEnabled(m_lock->isChecked());
    auto *lockHelp = Named(new COrvoButton(this), IDC_LOCK_HELP, "optLockHelp");
    lockHelp->SetDrawBitmap(3016, 5);
    lockHelp->move(314, 90);
    RouteCommand(lockHelp, IDC_LOCK_HELP);

    caption(u"알림 설정"_s, IDC_CAPTION_ALARM, 12, 116);
    caption(u"일정"_s, IDC_CAPTION_EVENT, 20, 136);
    m_alarmMode = new QButtonGroup(this);
    auto *popup = Named(new QRadioButton(u"팝업으로 알림 받기"_s, this), IDC_ALARM_POPUP, "optAlarmPopup");
    auto *alert = Named(new QRadioButton(u"알림창으로 알림 받기"_s, this), IDC_ALARM_ALERT, "optAlarmAlert");
    popup->setGeometry(60, 134, 130, 18);
    alert->setGeometry(195, 134, 150, 18);
    // The ids 0 and 1 are the values of the AlarmMode setting, and Store reads them back through
    // checkedId(). When loading, 0 selects the popup and every other number the alert window, so a
    // stored 2 would be saved as 1.
    m_alarmMode->addButton(popup, 0);
    m_alarmMode->addButton(alert, 1);
    (s.ReadNumber(SettingIndex::AlarmMode) == 0 ? popup : alert)->setChecked(true);
    m_alarmSound = check(kSoundOn, IDC_ALARM_SOUND, "optAlarmSound",
                         s.ReadNumber(SettingIndex::AlarmSound) != 0, 60, 154, 200);
    link(kSoundSet, IDC_ALARM_SOUND_SET, "optAlarmSoundSet", 262, 156);
    m_noFullscreen = check(u"전체화면/게임 시 알림 받지 않기"_s, IDC_NOALARM_FULLSCREEN, "optNoFullscreen",
                           s.ReadNumber(SettingIndex::NoAlarmInFullscreen) != 0, 60, 174, 260);
    caption(u"메일"_s, IDC_CAPTION_MAIL, 20, 198);
    m_mailAlarm = check(u"Quillo 도착 알림 받기"_s, IDC_MAIL_ALARM, "optMailAlarm",
                        s.ReadNumber(SettingIndex::IsMailAlarm) != 0, 60, 196, 260);
    m_mailSound = check(kSoundOn, IDC_MAIL_SOUND, "optMailSound",
                        s.ReadNumber(SettingIndex::IsMailSound) != 0, 60, 216, 200);
    link(kSoundSet, IDC_MAIL_SOUND_SET, "optMailSoundSet", 262, 218);
    caption(u"알림"_s, IDC_CAPTION_NOTICE, 12, 244);
    link(u"보여줄 카테고리 선택 및 할일 정렬순서 설정하기"_s, IDC_CATEGORY, "optCategory", 60, 244);

    caption(u"투명도 설정"_s, IDC_CAPTION_TRANS, 12, 274);
    auto *clear = new COrvoStatic(u"투명"_s, this);
    clear->SetFont(KoreanFonts::Dotum(), 11, QColor(100, 100, 100), 0, 0);
    clear->setGeometry(60, 294, 30, 14);
    auto *solid = new COrvoStatic(u"불투명"_s, this);
    solid->SetFont(KoreanFonts::Dotum(), 11, QColor(100, 100, 100), 0, 0);
    solid->setGeometry(210, 294, 50, 14);
    // Bounded to the slider's range, so a stored 20 becomes 40. Restore goes back to this bounded
    // value, not to the raw one.
    m_storedTrans = qBound(40, COrvoDlg::ReadTransSetting(m_deps.settings.Key()), 100);
    m_currentTrans = m_storedTrans;
    m_slider = new CLumSlider(this);
    m_slider->setObjectName(u"optTrans"_s);
    CControlExt::SetDlgCtrlID(m_slider, IDC_TRANS);
    m_slider->setGeometry(90, 292, 110, 16);
    m_slider->SetRange(40, 100);
    m_slider->SetPageSize(10);
    m_slider->setValue(m_storedTrans);
    m_slider->LoadBitmaps(195, 196, 196, 196, 5);
    // The slider passes only code and position; the lambda adds the widget, which OnHScroll
    // compares with m_slider.
    connect(m_slider, &CLumSlider::hScroll, this,
            [this](int code, int position) { OnHScroll(code, position, m_slider); });
    // The stored value is applied once, as if the slider had moved there.
    OnHScroll(CLumSlider::TB_LINEUP, m_storedTrans, m_slider);

    // Unticking automatic start only disables the tray box. Its tick stays, and Store writes it as
    // it stands.
    connect(m_autoStart, &QCheckBox::toggled, m_hideInTray, &QWidget::setEnabled);
    connect(m_lock, &QCheckBox::toggled, m_lockTime, &QWidget::setEnabled);
}

// Records and previews a slider position. A position from another scroll bar, or on a system
// before Windows XP, changes nothing here but is still passed to the frame. Without a main window
// the value is recorded all the same, so Store can save it.
void COptionDlg::OnHScroll(int code, int position, QWidget *scrollBar)
{
    if (scrollBar == m_slider && GetWinVersion() >= WinXP) {
        m_currentTrans = position;
        if (m_deps.mainWindow)
            m_deps.mainWindow->SetTransparency(position);
    }
    COrvoDlg::OnHScroll(code, position, scrollBar);
}

// Returns true for the ids of this page even when the callback for them is empty, so the frame
// gets only ids not listed here. Both sound links share one callback, whose argument is true for
// mail and false for events.
bool COptionDlg::OnCommand(int id)
{
    switch (id) {
    case IDC_ALARM_SOUND_SET:
    case IDC_MAIL_SOUND_SET:
        if (m_deps.openSound)
            m_deps.openSound(id == IDC_MAIL_SOUND_SET);
        return true;
    case IDC_CATEGORY:
        OpenCategoryPage();
        return true;
    case IDC_LOCK_HELP:
        if (m_deps.message)
            m_deps.message(kLockCaption, kLockText, 0, nullptr);
        return true;
    default:
        return COrvoDlg::OnCommand(id);
    }
}

// Opens the category settings in the signed-in browser, asking first unless OneViewHelpSet is
// already nonzero. Declining, or having no message callback, returns before anything is written,
// so a "not again" tick counts only together with a yes.
void COptionDlg::OpenCategoryPage()
{
    const QString page = u"/sharp/calendar_setting"_s;
    if (m_deps.settings.ReadNumber(SettingIndex::OneViewHelpSet) != 0) {
        if (m_deps.openSignedIn)
            m_deps.openSignedIn(page);
        return;
    }
    bool notAgain = false;
    if (!m_deps.message || !m_deps.message(kCategoryCaption, kCategoryText, 2, &notAgain))
        return;
    // A yes without the tick writes 0, so the question comes up again next time.
    m_deps.settings.WriteNumber(SettingIndex::OneViewHelpSet, notAgain ? 1 : 0);
    if (m_deps.openSignedIn)
        m_deps.openSignedIn(page);
}

// Writes the whole page to the settings. m_storedTrans moves up to the current value first, so a
// later Restore returns to what was saved here and not to the value from when the page was built.
void COptionDlg::Store()
{
    SettingsStore &s = m_deps.settings;
    m_storedTrans = m_currentTrans;
    const bool autoStart = m_autoStart->isChecked();
    s.WriteNumber(SettingIndex::AutoStart, autoStart ? 1 : 0);
    s.WriteNumber(SettingIndex::HideInTray, m_hideInTray->isChecked() ? 1 : 0);
    s.WriteNumber(SettingIndex::TaskBar, m_taskBar->isChecked() ? 1 : 0);
    // checkedId() is -1 when no button is checked; the comparison turns that into 0, the popup.
    s.WriteNumber(SettingIndex::AlarmMode, m_alarmMode->checkedId() == 1 ? 1 : 0);
    s.WriteNumber(SettingIndex::AlarmSound, m_alarmSound->isChecked() ? 1 : 0);
    s.WriteNumber(SettingIndex::NoAlarmInFullscreen, m_noFullscreen->isChecked() ? 1 : 0);
    s.WriteNumber(SettingIndex::ExitHide, m_exitHide->isChecked() ? 1 : 0);
    s.WriteNumber(SettingIndex::SetTrans, m_currentTrans);
    s.WriteNumber(SettingIndex::IsMailSound, m_mailSound->isChecked() ? 1 : 0);
    s.WriteNumber(SettingIndex::IsMailAlarm, m_mailAlarm->isChecked() ? 1 : 0);
    s.WriteNumber(SettingIndex::IsLock, m_lock->isChecked() ? 1 : 0);
    // With the lock off the time is left as stored, so a choice made in the disabled box's earlier
    // state is not saved.
    if (m_lock->isChecked())
        s.WriteNumber(SettingIndex::LockTime, m_lockTime->currentIndex());
    // The AutoStart number only feeds the check box on this page; the start command itself is set
    // or removed here, so both must change together.
    if (autoStart)
        s.SetAutoStart(m_deps.autoStartCommand);
    else
        s.RemoveAutoStart();
    if (m_deps.postStatistics)
        m_deps.postStatistics(m_alarmMode->checkedId() == 1 ? 1 : 0);
}

// Takes back the transparency alone, since the check boxes, radio buttons and lock time write
// nothing before Store. With 80 stored and the slider dragged to 55, the setting, m_currentTrans
// and the main window all return to 80. The slider's own position is not moved.
void COptionDlg::Restore()
{
    // The frame wrote SetTrans at every step of the slider; cancel takes that back too.
    COrvoDlg::WriteTransSetting(m_deps.settings.Key(), m_storedTrans);
    m_currentTrans = m_storedTrans;
    if (m_deps.mainWindow)
        m_deps.mainWindow->SetTransparency(m_storedTrans);
}
