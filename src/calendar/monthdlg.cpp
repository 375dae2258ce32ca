/*
 * Runs a one-shot date pop-up whose result goes to its MonthOwner. Open reads the owner's date,
 * builds the buttons and the calendar, and shows the window. A picked day, the no-date button and
 * the keyboard button each call the owner and then Finish, while losing activation calls Finish
 * alone. m_finished makes later clicks and notifications do nothing, and closing deletes the
 * dialog.
 */
#include "calendar/monthdlg.h"

#include "calendar/fpsminicalendarctrl.h"
#include "calendar/monthowner.h"
#include "orvokit/widgets/controlext.h"
#include "orvokit/widgets/drawhelper.h"
#include "skin/orvobutton.h"

#include <QEvent>
#include <QPainter>

namespace {

// QPointer turns null when its dialog is destroyed, so Current() does not return a dangling
// pointer.
QPointer<CMonthDlg> &CurrentPopup()
{
    static QPointer<CMonthDlg> current;
    return current;
}

const QColor kBackground(0xF6, 0xF6, 0xF6);
const QColor kFrame(0xE4, 0xE4, 0xE4);

} // namespace

CMonthDlg::CMonthDlg(MonthOwner *owner, QWidget *parent)
    : QDialog(parent, Qt::Tool | Qt::FramelessWindowHint)
    , m_owner(owner)
{
    setObjectName(QStringLiteral("monthDlg"));
    setAttribute(Qt::WA_DeleteOnClose);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, kBackground);
    pal.setColor(QPalette::Base, kBackground);
    setPalette(pal);
    // The owner's mode replaces the default here, so SetMode has effect on the button only between
    // construction and Open.
    if (owner)
        m_mode = owner->MonthOwnerMode();
    CurrentPopup() = this;
}

CMonthDlg::~CMonthDlg()
{
    // A newer pop-up may have registered itself since, and its entry must stay.
    if (CurrentPopup() == this)
        CurrentPopup() = nullptr;
}

CMonthDlg *CMonthDlg::Current()
{
    return CurrentPopup();
}

void CMonthDlg::ClearCurrent()
{
    CurrentPopup() = nullptr;
}

// Call once per dialog, since each call creates a new set of child controls.
void CMonthDlg::Open()
{
    const QDate today = m_today.isValid() ? m_today : QDate::currentDate();
    m_date = m_owner ? m_owner->MonthOwnerDate() : QDate();
    if (!m_date.isValid())
        m_date = today;

    const QCursor hand = CDrawHelper::LoadCursorById(184, QPoint(6, 0));
    auto makeButton = [&](int id, int bitmap, const char *name) {
        auto *b = new COrvoButton(this);
        b->setObjectName(QLatin1String(name));
        CControlExt::SetDlgCtrlID(b, id);
        b->SetDrawBitmap(bitmap, 5);
        b->SetHoverCursor(hand);
        b->setFocusPolicy(Qt::NoFocus);
        return b;
    };
    m_keyboard = makeButton(IDC_KEYBOARD, 259, "monthKeyboard");
    m_noDate = makeButton(IDC_NODATE, 260, "monthNoDate");
    connect(m_keyboard, &QAbstractButton::clicked, this, [this] {
        if (m_finished)
            return;
        if (m_owner)
            m_owner->OnMonthKeyboard();
        Finish();
    });
    connect(m_noDate, &QAbstractButton::clicked, this, [this] {
        if (m_finished)
            return;
        if (m_owner)
            m_owner->OnMonthNoDate();
        Finish();
    });
    if (m_mode == 0)
        m_noDate->hide();

    // Under the box, left edges aligned.
    QPoint topLeft(0, 0);
    if (m_owner && m_owner->MonthOwnerWidget()) {
        QWidget *box = m_owner->MonthOwnerWidget();
        topLeft = box->mapToGlobal(QPoint(0, box->height()));
    }
    setGeometry(topLeft.x(), topLeft.y(), kSize, kSize);
    // The buttons' tops are 15 pixels above the bottom, in the strip under the calendar.
    m_noDate->move(18, kSize - 15);
    m_keyboard->move(100, kSize - 15);

    m_calendar = new CFPSMiniCalendarCtrl(nullptr, today);
    m_calendar->setObjectName(QStringLiteral("monthCalendar"));
    // QRect built from two corners includes both, so this is 163 wide and 143 high, the limits
    // checked below.
    m_calendar->Create(this, QRect(QPoint(2, 2), QPoint(164, 144)), 0x50000400, IDC_CALENDAR);
    m_calendar->setPalette(palette());
    m_calendar->SetCurrentMonthAndYear(m_date.month(), m_date.year());
    m_calendar->SetDate(m_date);
    m_calendar->SetRowsAndColumns(1, 1);
    m_calendar->SetMarkedDate(m_date);
    m_calendar->Set3DBorder(false);
    m_calendar->SetShowNonMonthDays(true);
    // Runs after the settings above so that the size tested next is the final one.
    m_calendar->Layout();
    // Size to content must not grow past the room the pop-up gives it.
    if (m_calendar->width() > 163 || m_calendar->height() > 143)
        m_calendar->setGeometry(2, 2, 163, 143);
    // Connected last, so nothing emitted during set-up can reach the handler and close the dialog.
    connect(m_calendar, &CFPSMiniCalendarCtrl::notify, this, &CMonthDlg::OnCalendarNotify);

    show();
    raise();
    activateWindow();
}

void CMonthDlg::OnCalendarNotify(int, int code)
{
    if (code != CFPSMiniCalendarCtrl::NM_CLICK || m_finished)
        return;
    const QDate picked = m_calendar->GetSelectionStart();
    if (picked.isValid() && m_owner)
        m_owner->OnMonthDayPicked(picked);
    Finish();
}

void CMonthDlg::Finish()
{
    // Set before close(), because hiding the window can deliver WindowDeactivate, and event()
    // would otherwise enter Finish again. The current entry is also dropped first, so Current() no
    // longer reports a dialog that is closing.
    m_finished = true;
    if (CurrentPopup() == this)
        CurrentPopup() = nullptr;
    close();
}

void CMonthDlg::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), kBackground);
    p.setPen(kFrame);
    // A one-pixel pen draws the right and bottom edges at left + width and top + height. With a
    // side of 167 the lines run at 1 and 165, leaving one pixel of background outside.
    p.drawRect(rect().adjusted(1, 1, -2, -2));
}

bool CMonthDlg::event(QEvent *event)
{
    // Losing activation is a cancel: the box stays as it was.
    if (event->type() == QEvent::WindowDeactivate && isVisible() && !m_finished) {
        Finish();
        return true;
    }
    return QDialog::event(event);
}
