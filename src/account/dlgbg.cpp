#include "account/dlgbg.h"

#include "account/dlglock.h"
#include "account/errordlg.h"
#include "account/logindlg.h"
#include "account/panelayout.h"
#include "orvokit/qttimerdriver.h"
#include "service/servicesession.h"

CDlgBG::CDlgBG(ServiceSession &session, SettingsStore &settings, SavedAccounts &accounts, LoginHost &host,
               QWidget *parent, TimerDriver *lockTimers)
    : QWidget(parent)
    , m_session(session)
    , m_settings(settings)
    , m_accounts(accounts)
    , m_host(host)
    , m_lockTimers(lockTimers)
{
    setObjectName(QStringLiteral("DlgBG"));
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);
    resize(PaneLayout::kPaneWidth, PaneLayout::kPaneHeight);
    // Without a driver from the caller the pane makes and owns one, and m_lockTimers then points
    // to it. CreateLockPane dereferences the pointer, so it must be set by the end of the
    // constructor.
    if (!m_lockTimers) {
        m_ownTimers = std::make_unique<QtTimerDriver>();
        m_lockTimers = m_ownTimers.get();
    }
}

// Members such as m_ownTimers are destroyed before ~QWidget deletes the children, so leaving the
// lock pane to its parent would be too late.
CDlgBG::~CDlgBG()
{
    // The lock pane stops its timer on its driver, which must outlive it.
    delete m_lock;
    m_lock = nullptr;
}

bool CDlgBG::CreateLoginPane()
{
    if (!m_login)
        m_login = new CLoginDlg(m_session, m_settings, m_accounts, m_host, this);
    m_login->move(0, 0);
    m_login->show();
    return true;
}

bool CDlgBG::CreateLockPane()
{
    if (!m_lock) {
        m_lock = new CDlgLock(
            m_session, m_host, *m_lockTimers, [this]() { return LastPassword(); }, this);
        m_lock->move(0, 0);
    }
    m_lock->hide();
    return true;
}

bool CDlgBG::CreateFailurePane()
{
    if (!m_failure) {
        m_failure = new CErrorDlg(m_host, QString(), this);
        m_failure->move(0, 0);
        connect(m_failure, &CErrorDlg::Confirmed, this, &CDlgBG::ShowOnlyLoginPane);
    }
    m_failure->SetFindIdAddress(
        m_session.Url(HostRole::AccountHost, QLatin1String(PaneLayout::kFindIdPath), QStringLiteral("https")));
    m_failure->SetUnreachable(m_session.LastLoginFailure() == ServiceSession::LoginFailure::Unreachable);
    m_failure->show();
    m_failure->raise();
    return true;
}

void CDlgBG::ShowOnlyFailurePane()
{
    if (m_login)
        m_login->hide();
    if (m_lock)
        m_lock->hide();
    if (CreateFailurePane())
        m_failure->show();
}

void CDlgBG::ShowOnlyLoginPane()
{
    if (m_lock)
        m_lock->hide();
    if (m_failure)
        m_failure->hide();
    CreateLoginPane();
}

void CDlgBG::ShowOnlyLockPane()
{
    if (m_login)
        m_login->hide();
    if (m_failure)
        m_failure->hide();
    if (!m_lock)
        CreateLockPane();
    m_lock->show();
    m_lock->raise();
    m_lock->FocusPassword();
}

void CDlgBG::HideAllPanes()
{
    for (QWidget *pane :
         {static_cast<QWidget *>(m_login), static_cast<QWidget *>(m_lock), static_cast<QWidget *>(m_failure)})
        if (pane)
            pane->hide();
    // Qt leaves the focus on a hidden line edit when no other control takes it, and its cursor then blinks
    // every 500 ms for as long as the program runs signed in, also hidden to the tray.
    QWidget *focus = window()->focusWidget();
    // The focus widget is that of the whole window, so focus held outside this pane's children is
    // left alone.
    if (focus && isAncestorOf(focus))
        focus->clearFocus();
}

QString CDlgBG::LastPassword() const
{
    return m_login ? m_login->LastPassword() : QString();
}
