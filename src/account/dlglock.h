#pragma once

#include <QWidget>

#include <functional>

class QLabel;
class QLineEdit;
class LoginHost;
class TimerDriver;

// The lock pane (dialog 251): asks for the password of the signed-in account and unlocks the calendar
// when it matches exactly.
class CDlgLock : public QWidget
{
    Q_OBJECT
public:
    enum ControlId : int {
        kDialogId = 251,
        StateLine = 1255,
        Explanation = 1256,
        Band = 1257,
        PasswordLabel = 1258,
        PasswordBox = 1004,
        Unlock = 1089,
        SignUpLink = 1047,
        Separator = 1260,
        FindIdLink = 1261,
        MonthCalendar = 32998,
    };
    enum TimerId : int { kBlinkTimer = 1000 };
    static constexpr int kBlinkMs = 500;

    // `password` answers the password of the last successful sign-in.
    CDlgLock(LoginHost &host, TimerDriver &timers, std::function<QString()> password,
             QWidget *parent = nullptr);
    ~CDlgLock() override;

    // Button 1089.
    void OnUnlock();
    void FocusPassword();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void OnTimer(int id);
    void SetStateLine(const QString &text);

    LoginHost &m_host;
    TimerDriver &m_timers;
    std::function<QString()> m_password;
    QLabel *m_stateLine = nullptr;
    QLineEdit *m_passwordBox = nullptr;
    int m_blink = 0;
};
