/*
 * Covers the calendar until the password of the last sign-in is typed again. Enter and the button
 * both lead to OnUnlock, which asks the m_password callback for the expected text, then either
 * hides the pane and tells the host or starts a blinking error line. The blink runs on a timer
 * driver the caller owns; OnUnlock and OnTimer share the tick counter m_blink and the state line.
 */
#include "account/dlglock.h"

#include "account/loginhost.h"
#include "account/panelayout.h"
#include "orvokit/timerdriver.h"
#include "orvokit/widgets/drawhelper.h"
#include "orvokit/widgets/koreanfonts.h"
#include "orvokit/widgets/palette.h"
#include "service/servicesession.h"
#include "skin/orvobutton.h"
#include "skin/orvostatic.h"

#include <QLabel>
#include <QLineEdit>
#include <QPainter>

using PaneLayout::Dlu;
using PaneLayout::MakePicture;

namespace {
const QColor &kGreyText = Palette::GreyText;
const QColor kBand(241, 241, 241);
} // namespace

QString CDlgLock::LockedText()
{
    return QStringLiteral("캘린더 잠금 상태");
}

QString CDlgLock::WrongPasswordText()
{
    return QStringLiteral("비밀번호가 틀렸습니다!");
}

CDlgLock::CDlgLock(ServiceSession &session, LoginHost &host, TimerDriver &timers,
                   std::function<QString()> password, QWidget *parent)
    : COrvoDlg(kDialogId, parent)
    , m_session(session)
    , m_host(host)
    , m_timers(timers)
    , m_password(std::move(password))
{
    setObjectName(QStringLiteral("DlgLock"));
    PaneLayout::Embed(this);
    SetMove(false);
    m_timers.SetHandler([this](int id) { OnTimer(id); });
    const QCursor hand = CDrawHelper::LoadCursorById(PaneLayout::kHandCursor, QPoint(6, 0));

    MakePicture(this, 131, Dlu(63, 6, 146, 21));
    MakePicture(this, 132, Dlu(10, 32, 233, 1));
    MakePicture(this, 252, Dlu(12, 43, 8, 9));

    m_stateLine = new COrvoStatic(LockedText(), this);
    m_stateLine->setObjectName(QStringLiteral("StateLine"));
    m_stateLine->SetFont(KoreanFonts::Gulim(), 12, QColor(253, 127, 1));
    m_stateLine->setGeometry(Dlu(26, 44, 102, 8));

    auto *explanation = new COrvoStatic(
        QStringLiteral("잠금 기능이 작동하고 있습니다.\r\n비밀번호를 입력하면 해제됩니다."), this);
    explanation->setObjectName(QStringLiteral("Explanation"));
    explanation->SetTextColor(kGreyText);
    explanation->setGeometry(Dlu(13, 56, 124, 18));

    auto *label = new COrvoStatic(QStringLiteral("비밀번호 "), this);
    label->setObjectName(QStringLiteral("PasswordLabel"));
    label->setGeometry(Dlu(14, 88, 34, 8));

    m_passwordBox = new QLineEdit(this);
    m_passwordBox->setObjectName(QStringLiteral("PasswordBox"));
    m_passwordBox->setEchoMode(QLineEdit::Password);
    // Same limit as kTextLimit in the login pane, so a password that could be typed there fits
    // here as well.
    m_passwordBox->setMaxLength(33);
    m_passwordBox->setGeometry(Dlu(50, 86, 59, 12));
    connect(m_passwordBox, &QLineEdit::returnPressed, this, &CDlgLock::OnUnlock);

    auto *unlock = new COrvoButton(this);
    unlock->setObjectName(QStringLiteral("Unlock"));
    unlock->SetDrawBitmap(253, 5);
    unlock->move(Dlu(113, 85, 28, 12).topLeft());
    unlock->setCursor(hand);
    connect(unlock, &QAbstractButton::clicked, this, &CDlgLock::OnUnlock);

    PaneLayout::AddAccountLinks(this, m_session, m_host, hand, kGreyText);
    PaneLayout::AddMonthCalendar(this, MonthCalendar, m_host);
}

// The driver outlives the pane and its handler captures this. A tick after destruction would call
// into a dead object, so the timer is stopped and the handler emptied.
CDlgLock::~CDlgLock()
{
    m_timers.Stop(kBlinkTimer);
    m_timers.SetHandler({});
}

void CDlgLock::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    painter.fillRect(Dlu(9, 81, 137, 21), kBand);
    PaneLayout::DrawCalendarFrame(painter);
}

QString CDlgLock::StateText() const
{
    return m_stateLine->GetWindowText();
}

void CDlgLock::FocusPassword()
{
    m_passwordBox->setFocus();
}

void CDlgLock::OnUnlock()
{
    // Ends a blink still running from an earlier wrong entry, so that a new one counts from zero
    // again.
    m_timers.Stop(kBlinkTimer);
    m_blink = 0;
    m_stateLine->SetWindowText(LockedText());

    // Exact comparison: case and every character count.
    if (m_passwordBox->text() == m_password()) {
        // Emptied before hiding, as the same pane comes back at the next lock and would still hold
        // the old entry.
        m_passwordBox->clear();
        hide();
        m_host.OnUnlock();
        return;
    }
    m_passwordBox->clear();
    m_stateLine->SetWindowText(WrongPasswordText());
    // The error text is already showing, so the first tick, 500 ms later, blanks it.
    m_timers.Start(kBlinkTimer, kBlinkMs);
}

void CDlgLock::OnTimer(int id)
{
    if (id != kBlinkTimer)
        return;
    // Off and on three times in half-second steps; the state line is back on the seventh tick.
    if (m_blink > 5) {
        m_timers.Stop(kBlinkTimer);
        m_blink = 0;
        m_stateLine->SetWindowText(LockedText());
        return;
    }
    // Counts 0, 2 and 4 blank the line; 1, 3 and 5 show the text. The seventh tick finds 6 and
    // takes the branch above, about 3.5 seconds after the wrong entry.
    m_stateLine->SetWindowText(m_blink % 2 == 0 ? QString() : WrongPasswordText());
    ++m_blink;
}
