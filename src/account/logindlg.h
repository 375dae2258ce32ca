#pragma once

#include "skin/orvodlg.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class COrvoButton;
class LoginHost;
class SavedAccounts;
class ServiceSession;
class SettingsStore;

// The login pane (dialog 130): account id with the five recent ids, password, the save-password,
// automatic sign-in and secure sign-in check boxes, the sign-in button, the sign-up and find-id links and
// this month's calendar.
class CLoginDlg : public COrvoDlg
{
    Q_OBJECT
public:
    enum ControlId : int {
        kDialogId = 130,
        IdBox = 1003,
        PasswordBox = 1004,
        SavePassword = 1006,
        AutoLogin = 1007,
        Secure = 1226,
        SignIn = 1002,
        SignUpLink = 1048,
        Separator = 1050,
        FindIdLink = 1047,
        MonthCalendar = 32999,
    };
    static constexpr int kTextLimit = 33;

    CLoginDlg(ServiceSession &session, SettingsStore &settings, SavedAccounts &accounts, LoginHost &host,
              QWidget *parent = nullptr);
    ~CLoginDlg() override;

    // Signs in with the id and password in the boxes and reports the outcome to the host. `automatic` is
    // false for the button and the start-up sign-in, true for the re-login timer.
    void DoLogin(bool automatic);
    void LoadAccount();
    void SaveAccount();

    // The id shown in the id box.
    QString UserName() const;
    // The password of the last successful sign-in (memory only).
    const QString &LastPassword() const { return m_lastPassword; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void BuildControls();
    void SetIdText(const QString &id);
    void ReloadRecentIds();

    ServiceSession &m_session;
    SettingsStore &m_settings;
    SavedAccounts &m_accounts;
    LoginHost &m_host;
    QComboBox *m_idBox = nullptr;
    QLineEdit *m_passwordBox = nullptr;
    QCheckBox *m_savePassword = nullptr;
    QCheckBox *m_autoLogin = nullptr;
    QCheckBox *m_secure = nullptr;
    COrvoButton *m_signIn = nullptr;
    bool m_automaticFlag = false;
    bool m_saveFlag = false;
    bool m_secureFlag = false;
    QString m_lastPassword;
};
