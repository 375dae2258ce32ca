#pragma once

#include "skin/orvodlg.h"

class COrvoButton;
class LoginHost;

// The login-failure pane (dialog 155): always the same two texts, whatever failed.
class CErrorDlg : public COrvoDlg
{
    Q_OBJECT
public:
    enum ControlId : int { kDialogId = 155, Title = 1044, Message = 1045, Confirm = 1000, FindIdLink = 1047 };

    CErrorDlg(LoginHost &host, const QString &findIdAddress, QWidget *parent = nullptr);

Q_SIGNALS:
    // The confirm button: back to the login pane.
    void Confirmed();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    LoginHost &m_host;
    QString m_findIdAddress;
    COrvoButton *m_confirm = nullptr;
};
