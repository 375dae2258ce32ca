/*
 * Shows missed alarms in a popup of fixed width whose height follows the number of rows. The
 * constructor creates the lasting controls without placing them; AddAlarms appends to the list and
 * has Rebuild recreate the rows and lay everything out. A row's control id is its index in
 * m_alarms plus IDC_FIRST_ROW, and OnCommand reverses that sum, so the list must keep the order
 * the rows were built in. The dependencies are held by reference and must outlive the window.
 */
#include "notify/missedalarmsdlg.h"

#include "notify/notifydeps.h"
#include "orvokit/widgets/controlext.h"
#include "orvokit/widgets/drawhelper.h"
#include "orvokit/widgets/koreanfonts.h"
#include "skin/orvobutton.h"
#include "skin/orvostatic.h"

#include <QLocale>

using namespace Qt::StringLiterals;

const QString CMissedAlarmsDlg::kTitle = u"놓친 알림"_s;
const QString CMissedAlarmsDlg::kDismissAll = u"모두 닫기"_s;
const QString CMissedAlarmsDlg::kMoreFormat = u"외 %1건"_s;

namespace {
constexpr int kWidth = 300;
constexpr int kTop = 40;
constexpr int kRowHeight = 20;
const QColor kGrey(136, 136, 136);
const QColor kTitleRed(218, 44, 31);
} // namespace

CMissedAlarmsDlg::CMissedAlarmsDlg(const NotifyWindowsDeps &deps)
    : COrvoDlg(0, nullptr)
    , m_deps(deps)
{
    setObjectName(u"CMissedAlarmsDlg"_s);
    // close() therefore also destroys the object, which must have been created with new.
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setModal(false);
    setStyleSheet(u"CMissedAlarmsDlg { background: white; }"_s);
    if (deps.screens)
        SetScreenGeometry(deps.screens);

    m_panel = new COrvoStatic(this);
    m_panel->setObjectName(u"IDC_PANEL"_s);
    CControlExt::SetDlgCtrlID(m_panel, IDC_PANEL);
    m_panel->SetDrawPopupBkgnd(0);

    m_more = new COrvoStatic(this);
    m_more->setObjectName(u"IDC_MORE"_s);
    m_more->SetFont(KoreanFonts::Dotum(), 11, kGrey);

    m_dismiss = new COrvoButton(kDismissAll, this);
    m_dismiss->setObjectName(u"IDC_DISMISS"_s);
    CControlExt::SetDlgCtrlID(m_dismiss, IDC_DISMISS);
    m_dismiss->SetDrawNormal();
    RouteCommand(m_dismiss, IDC_DISMISS);
}

CMissedAlarmsDlg::~CMissedAlarmsDlg() = default;

QString CMissedAlarmsDlg::TimeText(const dataAlarm &alarm)
{
    if (!alarm.caption.isEmpty())
        return alarm.caption;
    // 7 March, 14:05 reads "03월07일 오후02시05분": with AP in the format, hh counts twelve hours.
    return QLocale(QLocale::Korean).toString(alarm.alarmAt, u"MM월dd일 APhh시mm분"_s);
}

QString CMissedAlarmsDlg::AddressOf(const dataAlarm &alarm) const
{
    // An event's link carries its id, as in "/#event_edit:42"; anything else opens the to-do view
    // as a whole.
    if (alarm.isEvent)
        return m_deps.calendarRoot + u"/#event_edit:"_s + QString::number(alarm.id);
    return m_deps.calendarRoot + u"/#todo_view"_s;
}

void CMissedAlarmsDlg::AddAlarms(const QList<dataAlarm> &alarms)
{
    m_alarms += alarms;
    Rebuild();
}

void CMissedAlarmsDlg::Rebuild()
{
    qDeleteAll(m_rowWidgets);
    m_rowWidgets.clear();
    const int shown = std::min<int>(int(m_alarms.size()), kMaxRows);
    const QCursor hand = CDrawHelper::LoadCursorById(184, QPoint(6, 0));
    for (int i = 0; i < shown; ++i) {
        const dataAlarm &alarm = m_alarms[i];
        const int y = kTop + 6 + kRowHeight * i;
        auto *time =
            new COrvoStatic(TimeText(alarm), this, COrvoStatic::SS_NOPREFIX | COrvoStatic::SS_CENTERIMAGE);
        time->setObjectName(u"time%1"_s.arg(i));
        time->SetFont(KoreanFonts::Dotum(), 11, kGrey);
        time->setGeometry(18, y, 132, 16);
        auto *title = new COrvoButton(alarm.title, this);
        title->setObjectName(u"title%1"_s.arg(i));
        CControlExt::SetDlgCtrlID(title, IDC_FIRST_ROW + i);
        // Qt turns an ampersand in a button's text into a keyboard shortcut; an alarm title must
        // not create one, so it is cleared after the text is set.
        title->setShortcut(QKeySequence());
        title->SetDrawLink(nullptr, kTitleRed);
        title->SetHoverCursor(hand);
        title->setGeometry(156, y, kWidth - 156 - 18, 16);
        RouteCommand(title, IDC_FIRST_ROW + i);
        for (QWidget *w : {static_cast<QWidget *>(time), static_cast<QWidget *>(title)}) {
            // Qt does not show children added to a parent that is already visible, as happens when
            // alarms arrive while the window is open.
            w->show();
            m_rowWidgets << w;
        }
    }
    // Ten alarms show 8 rows, so bottom is 40 + 6 + 160 = 206; the line for the 2 hidden ones sits
    // there and moves bottom to 226, which makes the height 272.
    int bottom = kTop + 6 + kRowHeight * shown;
    const int hidden = int(m_alarms.size()) - shown;
    m_more->setVisible(hidden > 0);
    if (hidden > 0) {
        m_more->SetWindowText(kMoreFormat.arg(hidden));
        m_more->setGeometry(18, bottom, 120, 16);
        bottom += kRowHeight;
    }
    const int height = bottom + 6 + 40;
    resize(kWidth, height);
    m_panel->setGeometry(8, kTop - 8, kWidth - 16, bottom - kTop + 14);
    // The panel's rectangle covers the rows, so it goes to the back to keep them visible and
    // clickable.
    m_panel->lower();
    m_dismiss->setGeometry((kWidth - 67) / 2, height - 32, 67, 19);
    InitHelper(1, kTitle, 1);
}

bool CMissedAlarmsDlg::OnCommand(int id)
{
    if (id == IDC_DISMISS || id == IDC_CLOSE) {
        close();
        return true;
    }
    // Id 2003 gives row 3; an id below IDC_FIRST_ROW gives a negative row and falls through to the
    // base class.
    const int row = id - IDC_FIRST_ROW;
    if (row >= 0 && row < m_alarms.size() && row < kMaxRows) {
        if (m_deps.openLink)
            m_deps.openLink(AddressOf(m_alarms[row]));
        return true;
    }
    return COrvoDlg::OnCommand(id);
}
