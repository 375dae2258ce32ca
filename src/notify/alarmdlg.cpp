/*
 * Shows one alarm as a pop-up that can open its link or put the alarm off. The constructor builds
 * the controls and their routing, while Create reads the record, second line and sound choice, so
 * these must be set before it is called. Clicks come together in OnCommand, and OK with the snooze
 * box ticked writes a copy of the record into the snooze list. Closing the window also deletes it.
 */
#include "notify/alarmdlg.h"

#include "notify/notifydeps.h"
#include "notify/snooze.h"
#include "orvokit/qttimerdriver.h"
#include "orvokit/soundplayer.h"
#include "orvokit/widgets/controlext.h"
#include "orvokit/widgets/drawhelper.h"
#include "orvokit/widgets/koreanfonts.h"
#include "service/settingsstore.h"
#include "skin/orvobutton.h"
#include "skin/orvostatic.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>

using namespace Qt::StringLiterals;

const QString CAlarmDlg::kTitle = u"Orvo 캘린더 알림 서비스"_s;
const QString CAlarmDlg::kDefaultSecondLine = u"알림을 요청하셨습니다."_s;
// The leading space matters, as Create appends this directly to the second line.
const QString CAlarmDlg::kSecondLineSuffix = u" 스케줄 입니다."_s;
const QString CAlarmDlg::kSnoozeLabel = u"후 다시 알림"_s;

namespace {
constexpr int kWidth = 272;
constexpr int kHeight = 168;
const QColor kGrey(136, 136, 136);
const QColor kTitleRed(218, 44, 31);
const QColor kLinkGrey(167, 167, 167);
} // namespace

CAlarmDlg::CAlarmDlg(const NotifyWindowsDeps &deps, QWidget *owner)
    // A window of its own rather than the owner's child: an editor modal to the owner would block a child
    // of the owner, and the pop-up must stay clickable while an editor is open. It still goes with the owner.
    : COrvoDlg(kDialogId, nullptr)
    , m_deps(deps)
    , m_timers(deps.makeTimers ? deps.makeTimers() : std::make_unique<QtTimerDriver>())
{
    setObjectName(u"CAlarmDlg"_s);
    if (owner)
        connect(owner, &QObject::destroyed, this, &QWidget::close);
    // Closing schedules deletion, so the dialog must live on the heap and nobody may keep using a
    // pointer to it after it closes.
    setAttribute(Qt::WA_DeleteOnClose);
    // Shown over what the user is doing, but the keys they type stay where they were.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setModal(false);
    resize(kWidth, kHeight);
    setStyleSheet(u"CAlarmDlg { background: white; } QCheckBox { background: white; }"_s);
    if (deps.screens)
        SetScreenGeometry(deps.screens);
    // The handler is in place before Create starts the timer, so no tick is lost.
    m_timers->SetHandler([this](int id) { OnTimer(id); });

    m_panel = new COrvoStatic(this);
    m_panel->setObjectName(u"IDC_PANEL"_s);
    CControlExt::SetDlgCtrlID(m_panel, IDC_PANEL);
    m_panel->setGeometry(8, 32, kWidth - 16, kHeight - 72);

    auto *icon = new QLabel(this);
    icon->setObjectName(u"IDC_ICON"_s);
    icon->setPixmap(QPixmap::fromImage(CDrawHelper::LoadBitmapById(kIconBitmap, QSize(16, 16))));
    icon->setGeometry(18, 44, 16, 16);

    const QCursor hand = CDrawHelper::LoadCursorById(184, QPoint(6, 0));
    m_titleLink = new COrvoButton(this);
    m_titleLink->setObjectName(u"IDC_TITLE_LINK"_s);
    CControlExt::SetDlgCtrlID(m_titleLink, IDC_TITLE_LINK);
    // The link ends at 40 + (272 - 58) = 254, leaving 18 pixels on the right to match the icon's
    // left margin.
    m_titleLink->setGeometry(40, 44, kWidth - 58, 16);
    m_titleLink->SetHoverCursor(hand);
    RouteCommand(m_titleLink, IDC_TITLE_LINK);

    m_secondLink = new COrvoButton(kDefaultSecondLine, this);
    m_secondLink->setObjectName(u"IDC_SECOND_LINE"_s);
    CControlExt::SetDlgCtrlID(m_secondLink, IDC_SECOND_LINE);
    m_secondLink->setGeometry(40, 64, kWidth - 58, 16);
    m_secondLink->SetHoverCursor(hand);
    RouteCommand(m_secondLink, IDC_SECOND_LINE);

    m_static1056 = new COrvoStatic(this);
    m_static1056->setObjectName(u"IDC_STATIC_1056"_s);
    CControlExt::SetDlgCtrlID(m_static1056, IDC_STATIC_1056);
    m_static1056->SetFont(KoreanFonts::Dotum(), 11, kGrey);
    m_static1056->setGeometry(40, 82, kWidth - 58, 4);

    m_separator = new COrvoStatic(this);
    m_separator->setObjectName(u"IDC_SEPARATOR_LINE"_s);
    CControlExt::SetDlgCtrlID(m_separator, IDC_SEPARATOR_LINE);
    {
        auto *skin = new QLabel(m_separator);
        skin->setPixmap(QPixmap::fromImage(CDrawHelper::LoadBitmapById(kSeparatorBitmap, QSize(164, 1))));
        skin->setScaledContents(true);
        // The picture is wider than its parent on purpose: the parent clips it, and Create widens
        // the parent later.
        skin->setGeometry(0, 0, kWidth - 10, 1);
    }
    m_separator->setGeometry(16, 92, 164, 1);

    m_snooze = new QCheckBox(this);
    m_snooze->setObjectName(u"IDC_SNOOZE"_s);
    CControlExt::SetDlgCtrlID(m_snooze, IDC_SNOOZE);
    m_snooze->setGeometry(18, 102, 18, 18);
    // Toggled also fires when code changes the box, so the list's enabled state follows the tick
    // either way.
    connect(m_snooze, &QCheckBox::toggled, this, [this] { OnCommand(IDC_SNOOZE); });

    m_snoozeChoice = new QComboBox(this);
    m_snoozeChoice->setObjectName(u"IDC_SNOOZE_LIST"_s);
    CControlExt::SetDlgCtrlID(m_snoozeChoice, IDC_SNOOZE_LIST);
    // The position in the list is what OnOK hands to Snooze::DelayMinutes, so the order of these
    // texts must match the delays there.
    for (const char16_t *text : Snooze::kChoiceTexts)
        m_snoozeChoice->addItem(QString::fromUtf16(text));
    m_snoozeChoice->setEnabled(false);
    m_snoozeChoice->setFocusPolicy(Qt::ClickFocus);
    m_snoozeChoice->setGeometry(38, 101, 72, 20);

    m_snoozeLabel = new COrvoStatic(kSnoozeLabel, this);
    m_snoozeLabel->setObjectName(u"IDC_SNOOZE_LABEL"_s);
    CControlExt::SetDlgCtrlID(m_snoozeLabel, IDC_SNOOZE_LABEL);
    m_snoozeLabel->SetFont(KoreanFonts::Dotum(), 12, kGrey);
    m_snoozeLabel->setGeometry(116, 104, 100, 15);

    m_ok = new COrvoButton(u"확인"_s, this);
    m_ok->setObjectName(u"IDOK"_s);
    CControlExt::SetDlgCtrlID(m_ok, IDOK);
    m_ok->setGeometry((kWidth - 67) / 2, kHeight - 32, 67, 19);
    RouteCommand(m_ok, IDOK);
}

CAlarmDlg::~CAlarmDlg() = default;

bool CAlarmDlg::Create()
{
    InitHelper(0, kTitle, 1);
    m_panel->SetDrawPopupBkgnd(0);
    // The panel covers the area of the other controls and has to stay at the bottom of the stack,
    // or it would hide them and take their clicks.
    m_panel->lower();
    m_ok->SetDrawNormal();

    // With a window width of 272 the line becomes 272 - 10 - 16 = 246 pixels long and stops 10
    // pixels before the right edge.
    m_separator->resize(width() - 10 - m_separator->x(), 1);

    if (!m_record.title.isEmpty()) {
        // The text is drawn as it is, so "R&D" shows its ampersand; it only must not become a shortcut.
        m_titleLink->setText(m_record.title);
        m_titleLink->setShortcut(QKeySequence());
    }
    m_titleLink->SetDrawLink(nullptr, kTitleRed);

    m_secondLink->setText(m_secondLine.isEmpty() ? kDefaultSecondLine : m_secondLine + kSecondLineSuffix);
    // This has to follow setText, because Qt derives a shortcut from an ampersand each time the
    // text is set.
    m_secondLink->setShortcut(QKeySequence());
    m_secondLink->SetDrawLink(nullptr, kLinkGrey);

    m_snoozeChoice->setCurrentIndex(Snooze::kDefaultChoice);

    // Set before show, since changing a window flag hides a window that is already visible.
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    m_timers->Start(kTopmostTimer, kTopmostMs);

    // Both the caller's choice and the user's setting must allow the sound.
    if (m_playSound == 1 && m_deps.settings.ReadNumber(SettingIndex::AlarmSound) != 0) {
        m_deps.sound.Play(
            SoundFiles::Resolve(m_deps.settings.ReadText(SettingIndex::AlarmSoundFile), m_deps.programDir),
            SoundFallback::Alarm);
    }
    show();
    return true;
}

void CAlarmDlg::OnTimer(int id)
{
    if (id != kTopmostTimer)
        return;
    // Stopped at the first tick, so the pop-up gives up its place on top once and is not hidden
    // and shown again repeatedly.
    m_timers->Stop(kTopmostTimer);
    // Changing the flags hides the window; it comes back where it was, still without taking the keys.
    const QPoint at = pos();
    setWindowFlag(Qt::WindowStaysOnTopHint, false);
    move(at);
    show();
}

bool CAlarmDlg::OnCommand(int id)
{
    switch (id) {
    case IDOK:
        OnOK();
        return true;
    case IDC_TITLE_LINK:
    case IDC_SECOND_LINE:
        OpenLink();
        return true;
    case IDC_SNOOZE:
        m_snoozeChoice->setEnabled(m_snooze->isChecked());
        return true;
    // Closing this way never snoozes, even with the box ticked; only OK does.
    case IDC_CLOSE:
        close();
        return true;
    default:
        return COrvoDlg::OnCommand(id);
    }
}

void CAlarmDlg::OpenLink()
{
    // Without a handler or a link the click does nothing, and in either case the pop-up stays
    // open.
    if (m_deps.openLink && !m_link.isEmpty())
        m_deps.openLink(m_link);
}

void CAlarmDlg::OnOK()
{
    // The list belongs to someone else and is used only now, so it must outlive the pop-up.
    // Without a list or a tick, OK merely closes.
    if (m_snooze->isChecked() && m_snoozeList) {
        const QDateTime now = m_deps.now ? m_deps.now() : QDateTime::currentDateTime();
        dataAlarm snoozed = m_record;
        // The delay counts from the click, not from the alarm's own time: an alarm of 9:00
        // confirmed at 9:20 with a ten-minute delay is due at 9:30.
        snoozed.alarmAt = now.addSecs(qint64(Snooze::DelayMinutes(m_snoozeChoice->currentIndex())) * 60);
        // The copied record may already be marked as fired, and the new entry has to start as
        // pending.
        snoozed.fired = false;
        // The node is looked up rather than written through: the main window drops a snooze record five
        // minutes after it fired, and this pop-up may have stayed open much longer than that.
        auto node = m_snoozeList->end();
        if (m_fromSnooze) {
            for (auto it = m_snoozeList->begin(); it != m_snoozeList->end(); ++it) {
                // The stored pointer is only compared, never followed, because its node may be
                // gone. Id and time are checked as well, since a newer entry could occupy the same
                // address.
                if (&*it == m_snoozeNode && it->id == m_record.id && it->alarmAt == m_record.alarmAt) {
                    node = it;
                    break;
                }
            }
        }
        // Overwriting the found entry keeps one snooze per alarm when it is put off repeatedly. An
        // alarm from the main list, or one whose entry was dropped, is appended instead.
        if (node != m_snoozeList->end())
            *node = snoozed;
        else
            m_snoozeList->push_back(snoozed);
    }
    close();
}
