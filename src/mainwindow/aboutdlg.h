#pragma once

#include "skin/orvodlg.h"

class COrvoButton;
class COrvoStatic;

// The about box (dialog 100): the product logo, its version and date and the rights notice.
class CAboutDlg : public COrvoDlg
{
    Q_OBJECT
public:
    enum ControlId : int {
        kDialogId = 100,
        IDOK = 1,
        IDC_PANEL = 1038,
        IDC_VERSION = 1039,
        IDC_DATE = 1040,
        IDC_RIGHTS1 = 1041,
        IDC_RIGHTS2 = 1042,
    };

    explicit CAboutDlg(QWidget *parent = nullptr);

    static const QString kTitle;

protected:
    bool OnCommand(int id) override;
};
