#pragma once

#include "skin/orvodlg.h"

class COrvoButton;
class COrvoStatic;
class LoginHost;

// The login-failure pane (dialog 155): asks for the id and password again when the service refused them,
// and says the service could not be reached when no answer came (typing the password again would not help).
class CErrorDlg : public COrvoDlg
{
    Q_OBJECT
public:
    enum ControlId : int { kDialogId = 155, Title = 1044, Message = 1045, Confirm = 1000, FindIdLink = 1047 };

    CErrorDlg(LoginHost &host, const QString &findIdAddress, QWidget *parent = nullptr);

    // Where the find-id link leads (the hosts may move between sign-ins).
    void SetFindIdAddress(const QString &address) { m_findIdAddress = address; }

    // The texts for a sign-in that found no service (true) or was refused (false, the default).
    void SetUnreachable(bool unreachable);

Q_SIGNALS:
    // The confirm button: back to the login pane.
    void Confirmed();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    LoginHost &m_host;
    QString m_findIdAddress;
    COrvoButton *m_confirm = nullptr;
    COrvoStatic *m_title = nullptr;
    COrvoStatic *m_message = nullptr;
};
