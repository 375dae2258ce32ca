#pragma once

#include <QWidget>

#include <memory>

class CDlgLock;
class CErrorDlg;
class CLoginDlg;
class LoginHost;
class ServiceSession;
class SettingsStore;
class SavedAccounts;
class TimerDriver;

// The background pane of the signed-out and locked window (dialog 177): holds the login pane, the
// login-failure pane and the lock pane, and switches between them for the main window.
class CDlgBG : public QWidget
{
    Q_OBJECT
public:
    enum DialogId : int { kDialogId = 177 };

    // `lockTimers` runs the lock pane's blink timer; null: timers of its own.
    CDlgBG(ServiceSession &session, SettingsStore &settings, SavedAccounts &accounts, LoginHost &host,
           QWidget *parent = nullptr, TimerDriver *lockTimers = nullptr);
    ~CDlgBG() override;

    bool CreateLoginPane();   // visible
    bool CreateLockPane();    // hidden
    bool CreateFailurePane(); // created on the first call, shown again on later ones

    void ShowOnlyFailurePane(); // hides the login and lock panes
    void ShowOnlyLoginPane();   // hides the lock and failure panes
    void ShowOnlyLockPane();    // hides the login and failure panes; focus on the password box
    void HideAllPanes();

    CLoginDlg *LoginPane() const { return m_login; }
    CDlgLock *LockPane() const { return m_lock; }
    CErrorDlg *FailurePane() const { return m_failure; }

    // The password of the last successful sign-in, kept in memory only; the lock pane checks against it.
    QString LastPassword() const;

private:
    ServiceSession &m_session;
    SettingsStore &m_settings;
    SavedAccounts &m_accounts;
    LoginHost &m_host;
    std::unique_ptr<TimerDriver> m_ownTimers;
    TimerDriver *m_lockTimers = nullptr;
    CLoginDlg *m_login = nullptr;
    CDlgLock *m_lock = nullptr;
    CErrorDlg *m_failure = nullptr;
};
