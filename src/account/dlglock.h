#pragma once

#include "skin/orvodlg.h"

#include <functional>

class QLineEdit;
class COrvoStatic;
class LoginHost;
class ServiceSession;
class TimerDriver;

// The lock pane (dialog 251): asks for the password of the signed-in account and unlocks the calendar
// when it matches exactly.
class CDlgLock : public COrvoDlg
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

    // `password` answers the password of the last successful sign-in; `timers` runs the blink timer.
    CDlgLock(ServiceSession &session, LoginHost &host, TimerDriver &timers, std::function<QString()> password,
             QWidget *parent = nullptr);
    ~CDlgLock() override;

    // Button 1089 (and Enter in the password box).
    void OnUnlock();
    void FocusPassword();
    QString StateText() const;

    static QString LockedText();        // "캘린더 잠금 상태"
    static QString WrongPasswordText(); // "비밀번호가 틀렸습니다!"

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void OnTimer(int id);

    ServiceSession &m_session;
    LoginHost &m_host;
    TimerDriver &m_timers;
    std::function<QString()> m_password;
    COrvoStatic *m_stateLine = nullptr;
    QLineEdit *m_passwordBox = nullptr;
    int m_blink = 0;
};
