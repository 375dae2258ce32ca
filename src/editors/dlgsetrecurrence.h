#pragma once

#include "service/changescope.h"
#include "skin/orvodlg.h"

class COrvoButton;
class COrvoStatic;
class QRadioButton;

// Asks how far a change or deletion of one occurrence of a repeating item reaches. OK (1) leaves the
// choice in m_nScope; cancel (2) means the caller sends nothing.
class CDlgSetRecurrence : public COrvoDlg
{
    Q_OBJECT
public:
    enum ControlId : int {
        IDD = 192,
        IDOK = 1089,
        IDCANCEL = 1047,
        IDC_BACKGROUND = 1100,
        IDC_SENTENCE1 = 1101,
        IDC_SENTENCE2 = 1102,
        IDC_SENTENCE3 = 1103,
        IDC_CHOOSE = 1104,
        IDC_PANEL = 1106,
        IDC_ONEDAY = 1029,
        IDC_AFTER = 1030,
        IDC_ALL = 1031,
    };
    static constexpr int kPictureId = 193;

    explicit CDlgSetRecurrence(QWidget *parent = nullptr);
    ~CDlgSetRecurrence() override;

    // Set before DoModal.
    bool m_bDeleteMode = false;
    bool m_bFirstOccurrence = false;
    // The chosen scope, 1 after construction.
    int m_nScope = 1;

    ChangeScope Scope() const { return ChangeScope(m_nScope); }

    // Builds the window from the two flags (DoModal does it itself).
    void Build();
    int DoModal();

    static const QString kTitle;

protected:
    bool OnCommand(int id) override;
    // OK is the default button: Enter confirms, Escape cancels.
    void keyPressEvent(QKeyEvent *event) override;

private:
    bool m_built = false;
    COrvoStatic *m_sentence1 = nullptr;
    QRadioButton *m_radios[3] = {};
};
