/*
 * Collects the id and password, signs in through the session and keeps the stored account in step
 * with the check boxes. The constructor builds the controls, then LoadAccount fills them from the
 * settings and the saved accounts. DoLogin runs the sign-in, tells the host the outcome, and
 * writes settings and account only after a success. The boxes themselves are the working state:
 * SaveAccount reads them directly, so they must still be filled when it runs.
 */
#include "account/logindlg.h"

#include "account/loginhost.h"
#include "account/panelayout.h"
#include "account/savedaccounts.h"
#include "orvokit/widgets/drawhelper.h"
#include "orvokit/widgets/palette.h"
#include "service/servicesession.h"
#include "service/settingsstore.h"
#include "skin/orvobutton.h"
#include "skin/orvostatic.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>

using PaneLayout::Dlu;
using PaneLayout::MakePicture;

namespace {
const QColor &kGreyText = Palette::GreyText;
} // namespace

CLoginDlg::CLoginDlg(ServiceSession &session, SettingsStore &settings, SavedAccounts &accounts,
                     LoginHost &host, QWidget *parent)
    : COrvoDlg(kDialogId, parent)
    , m_session(session)
    , m_settings(settings)
    , m_accounts(accounts)
    , m_host(host)
{
    setObjectName(QStringLiteral("LoginDlg"));
    PaneLayout::Embed(this);
    SetMove(false);
    // LoadAccount writes into the controls, so they have to exist first.
    BuildControls();
    LoadAccount();

    // The check boxes follow the flags the account load left; the flags are then the settings again.
    if (m_saveFlag) {
        m_savePassword->setChecked(true);
        m_autoLogin->setChecked(m_automaticFlag);
    } else {
        m_savePassword->setChecked(false);
        m_autoLogin->setChecked(false);
    }
    // Secure sign-in shows its setting even when no account is stored, so the next sign-in neither goes in
    // the clear against the user's choice nor turns the setting off unasked.
    m_secure->setChecked(m_secureFlag);
    m_automaticFlag = m_settings.ReadNumber(SettingIndex::AutoLogin) != 0;
    m_saveFlag = m_settings.ReadNumber(SettingIndex::SavePW) != 0;
    // The first recent id steps in when the stored id is empty. setCurrentIndex does not emit
    // activated, so a loaded password is kept.
    if (m_idBox->count() > 0 && m_idBox->currentText().isEmpty())
        m_idBox->setCurrentIndex(0);
}

CLoginDlg::~CLoginDlg() = default;

void CLoginDlg::BuildControls()
{
    const QCursor hand = CDrawHelper::LoadCursorById(PaneLayout::kHandCursor, QPoint(6, 0));

    MakePicture(this, 131, Dlu(63, 6, 146, 21));
    MakePicture(this, 132, Dlu(9, 32, 233, 1));

    m_idBox = new QComboBox(this);
    m_idBox->setObjectName(QStringLiteral("IdBox"));
    m_idBox->setEditable(true);
    m_idBox->setInsertPolicy(QComboBox::NoInsert);
    m_idBox->lineEdit()->setMaxLength(kTextLimit);
    const QRect idRect = Dlu(10, 42, 71, 30);
    // The height of 30 in idRect is not used; the box gets the password box's height of 12,
    // converted by Dlu, plus 2.
    m_idBox->setGeometry(idRect.x(), idRect.y(), idRect.width(), Dlu(0, 0, 0, 12).height() + 2);

    m_passwordBox = new QLineEdit(this);
    m_passwordBox->setObjectName(QStringLiteral("PasswordBox"));
    m_passwordBox->setEchoMode(QLineEdit::Password);
    m_passwordBox->setMaxLength(kTextLimit);
    m_passwordBox->setGeometry(Dlu(10, 57, 70, 12));

    // Only the user's own changes to the id empty the password; loading an account does not.
    connect(m_idBox->lineEdit(), &QLineEdit::textEdited, m_passwordBox, &QLineEdit::clear);
    connect(m_idBox, qOverload<int>(&QComboBox::activated), m_passwordBox, &QLineEdit::clear);
    connect(m_passwordBox, &QLineEdit::returnPressed, this, [this]() { DoLogin(false); });
    connect(m_idBox->lineEdit(), &QLineEdit::returnPressed, this, [this]() { DoLogin(false); });

    auto makeCheck = [this](const char *name, const QString &text, const QRect &rect) {
        auto *box = new QCheckBox(text, this);
        box->setObjectName(QLatin1String(name));
        box->setGeometry(rect);
        return box;
    };
    m_savePassword = makeCheck("SavePassword", QStringLiteral("비밀번호 저장"), Dlu(10, 77, 68, 10));
    m_autoLogin = makeCheck("AutoLogin", QStringLiteral("다음 접속 시 자동 로그인"), Dlu(10, 89, 104, 10));
    m_secure = makeCheck("Secure", QStringLiteral("보안 접속"), Dlu(10, 101, 50, 10));

    m_signIn = new COrvoButton(this);
    m_signIn->setObjectName(QStringLiteral("SignIn"));
    m_signIn->SetDrawBitmap(134, 5);
    m_signIn->move(Dlu(86, 41, 50, 28).topLeft());
    m_signIn->setCursor(hand);
    connect(m_signIn, &QAbstractButton::clicked, this, [this]() { DoLogin(false); });

    PaneLayout::AddAccountLinks(this, m_session, m_host, hand, kGreyText);
    PaneLayout::AddMonthCalendar(this, MonthCalendar, m_host);
}

void CLoginDlg::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    PaneLayout::DrawCalendarFrame(painter);
}

void CLoginDlg::SetIdText(const QString &id)
{
    m_idBox->setEditText(id);
}

void CLoginDlg::ReloadRecentIds()
{
    // clear() empties the edit text and addItems on an empty box selects the first entry, so the
    // current id is put aside and set back last.
    const QString current = m_idBox->currentText();
    m_idBox->clear();
    m_idBox->addItems(m_accounts.Load().recentIds);
    SetIdText(current);
}

void CLoginDlg::LoadAccount()
{
    m_automaticFlag = m_settings.ReadNumber(SettingIndex::AutoLogin) != 0;
    m_saveFlag = m_settings.ReadNumber(SettingIndex::SavePW) != 0;
    m_secureFlag = m_settings.ReadNumber(SettingIndex::IsSecure) != 0;

    m_idBox->clear();
    const SavedAccounts::Loaded saved = m_accounts.Load();
    // With no stored account the check boxes are not touched here; the constructor still applies
    // the flags read above.
    if (!saved.present)
        return;
    m_secure->setChecked(m_secureFlag);
    if (m_saveFlag) {
        m_savePassword->setChecked(true);
        m_autoLogin->setChecked(m_automaticFlag);
        m_passwordBox->setText(saved.password);
    } else {
        m_savePassword->setChecked(false);
        m_autoLogin->setChecked(false);
        m_passwordBox->clear();
    }
    m_idBox->setFocus();
    m_idBox->addItems(saved.recentIds);
    // Set after addItems, which would otherwise leave the first recent id showing.
    SetIdText(saved.userId);
}

void CLoginDlg::SaveAccount()
{
    const QString id = m_idBox->currentText();
    const QString password = m_passwordBox->text();
    if (id.isEmpty() || password.isEmpty())
        return;
    m_settings.WriteNumber(SettingIndex::SavePW, m_savePassword->isChecked() ? 1 : 0);
    if (m_accounts.Save(id, password))
        ReloadRecentIds();
}

void CLoginDlg::DoLogin(bool automatic)
{
    const QString typedId = m_idBox->currentText();
    const QString password = m_passwordBox->text();
    if (typedId.isEmpty() || password.isEmpty())
        return;

    // Only the id is lowered, "UserA" becoming "usera"; the password keeps its case. The box shows
    // the lowered id from here on, even if the sign-in fails, and SaveAccount later stores that
    // form.
    const QString id = typedId.toLower();
    SetIdText(id);
    const bool secure = m_secure->isChecked();
    bool ok = m_session.Login(m_session.ToSystem(id), m_session.ToSystem(password), secure);
    // The sign-in counts only when the notification server is found too. A failed lookup is
    // recorded as Unreachable before OnLoginResult, so that a failure pane opened from there reads
    // the right reason.
    if (ok) {
        ok = m_host.LookupNotificationServer(id);
        if (!ok)
            m_session.SetLoginFailure(ServiceSession::LoginFailure::Unreachable);
    }

    m_host.OnLoginResult(ok, automatic);
    if (!ok)
        return;

    // Kept as typed, not in the ToSystem form, because the lock pane compares it with the text of
    // its own box. A failed sign-in has returned above, so the earlier password stays.
    m_lastPassword = password;
    if (m_savePassword->isChecked()) {
        m_settings.WriteNumber(SettingIndex::SavePW, 1);
        SaveAccount();
        m_settings.WriteNumber(SettingIndex::AutoLogin, m_autoLogin->isChecked() ? 1 : 0);
    } else {
        m_settings.WriteNumber(SettingIndex::SavePW, 0);
        // Automatic sign-in relies on the stored password, so it goes off together with saving.
        // Once the boxes are emptied, UserName() returns an empty string until the id box is
        // filled again.
        m_settings.WriteNumber(SettingIndex::AutoLogin, 0);
        SetIdText(QString());
        m_passwordBox->clear();
    }
    // Stores the value this login used, and only after it succeeded.
    m_settings.WriteNumber(SettingIndex::IsSecure, secure ? 1 : 0);
}

QString CLoginDlg::UserName() const
{
    return m_idBox->currentText();
}
