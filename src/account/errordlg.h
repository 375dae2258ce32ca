#pragma once

#include <QWidget>

class LoginHost;

// The login-failure pane (dialog 155): always the same two texts, whatever failed.
class CErrorDlg : public QWidget
{
    Q_OBJECT
public:
    enum ControlId : int { kDialogId = 155, Title = 1044, Message = 1045, Confirm = 1000, FindIdLink = 1047 };

    explicit CErrorDlg(LoginHost &host, QWidget *parent = nullptr);

Q_SIGNALS:
    // The confirm button: back to the login pane.
    void Confirmed();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    LoginHost &m_host;
};
