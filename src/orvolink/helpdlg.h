#pragma once

#include "skin/orvodlg.h"

#include <QString>
#include <QStringList>

class COrvoButton;
class COrvoStatic;
class QCheckBox;
class QFontMetrics;

// The general message dialog: a caption, a message (and an optional detail text) in a skinned frame.
//   SetMode(0, 1)  notice: OK only
//   SetMode(1, 1)  question: OK and cancel
//   SetMode(1, 0)  notice the user may suppress: OK and "다시 보지 않기"; the answer is in m_nNotShowAgain
// DoModal answers 1 for OK; anything else is cancel.
class CHelpDlg : public COrvoDlg
{
    Q_OBJECT
public:
    enum ControlId : int {
        IDOK = 1,
        IDCANCEL = 2,
        IDC_PANEL = 1051,
        IDC_MESSAGE = 1052,
        IDC_DETAIL = 1053,
        IDC_NOTSHOWAGAIN = 1054,
    };
    enum Layout { Notice, Question, SuppressibleNotice };

    static constexpr int kTemplateId = 3100;

    explicit CHelpDlg(QWidget *parent = nullptr);
    ~CHelpDlg() override;

    void SetMode(int first, int second);
    Layout GetLayout() const { return m_layout; }

    // Builds the window from the texts and runs it.
    int DoModal();

    QString m_strTitle;      // caption
    QString m_strMessage;    // message
    QString m_strDetail;     // optional smaller text under the message
    int m_nNotShowAgain = 0; // 1 when the user asked not to see the notice again

    // Builds the window from the texts without running it (DoModal does this itself).
    void Build();

    // Breaks `text` into lines no wider than `width`, only at blanks and the text's own line breaks,
    // so no Korean word is cut between its syllables; a single word wider than `width` is cut where
    // it must be.
    static QStringList WrapAtBlanks(const QString &text, const QFontMetrics &metrics, int width);

protected:
    bool OnCommand(int id) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    Layout m_layout = Notice;
    bool m_built = false;
    COrvoStatic *m_panel = nullptr;
    COrvoStatic *m_message = nullptr;
    COrvoStatic *m_detail = nullptr;
    COrvoButton *m_ok = nullptr;
    COrvoButton *m_cancel = nullptr;
    QCheckBox *m_notShowAgain = nullptr;
};
