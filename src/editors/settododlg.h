#pragma once

#include "editors/smsalarmtexts.h"
#include "service/todorequests.h"
#include "skin/orvodlg.h"

#include <QString>

#include <functional>

class CBitmapSlider;
class CMyEdit;
class COrvoButton;
class COrvoStatic;
class QCheckBox;
class QComboBox;
class QLineEdit;
class ServiceSession;
class WindowOpener;

// The to-do editor: writes a to-do or a sub to-do, changes it, marks it done or not done, deletes it.
class CSetTodoDlg : public COrvoDlg
{
    Q_OBJECT

public:
    enum ControlId : int {
        IDD = 164,
        IDOK = 1,
        IDCANCEL = 2,
        IDC_BACKGROUND = 1072,
        IDC_TITLE_EDIT = 1074,
        IDC_IMPORTANCE = 1110,
        IDC_DUE_DATE = 1078,
        IDC_ALARM_PROGRAM = 1264,
        IDC_ALARM_SMS = 1265,
        IDC_ALARM_LEAD = 1093,
        IDC_SAVE = 1075,
        IDC_CANCEL = 1096,
        IDC_DELETE = 1097,
        IDC_DONE = 1076,
        // Posted by the month pop-up when the user removes the due date.
        ID_NODATE = 1000,
    };
    static constexpr int kSaveBitmap = 188;
    static constexpr int kCancelBitmap = 189;
    static constexpr int kDeleteBitmap = 191;
    static constexpr int kDoneBitmap = 199;
    static constexpr int kNotDoneBitmap = 200;

    // Page signed in, in the user's browser.
    using LinkOpener = std::function<void(const QString &address)>;

    CSetTodoDlg(ServiceSession &session, WindowOpener &messages, QWidget *parent = nullptr);
    ~CSetTodoDlg() override;

    // Before Init: the to-do id (empty for a new one), the sub flag and the parent of a sub to-do.
    void SetInput(const QString &id, bool sub, const QString &parentId);
    void SetLinkOpener(LinkOpener opener) { m_openLink = std::move(opener); }

    // Reads the to-do (and the parent of a sub to-do) and fills the controls (OnInitDialog).
    void Init();
    int DoModal();

    const TodoRecord &Record() const { return m_record; }
    QString Caption() const { return m_caption; }

    static const QString kDueConflict;
    static const QString kImportanceConflict;
    static const QString kNoDueForAlarm;
    static inline const QString &kSmsQuestion = SmsAlarmTexts::kQuestion;
    static inline const QString &kSmsCaption = SmsAlarmTexts::kCaption;

protected:
    bool OnCommand(int id) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void BuildControls();
    void ShowRecord();
    void ShowAlarm();
    bool HasDue() const;
    QString DueText() const;
    void SetDueText(const QString &text);
    void OpenDuePopup();
    // An alarm goes off a due date: without one, both boxes are cleared and the date's calendar opens.
    bool AlarmHasDue();
    void OnProgramBox(bool checked);
    void OnSmsBox(bool checked);
    void OnNoDueDate();
    void OnSave();
    void OnDone();
    void OnDelete();
    // The controls into a copy of the record as it is to be sent.
    TodoRecord Collect() const;
    void Message(const QString &caption, const QString &text);

    ServiceSession &m_session;
    WindowOpener &m_messages;
    TodoRequests m_requests;
    TodoRecord m_record;
    LinkOpener m_openLink;
    QString m_caption;
    bool m_initialised = false;

    COrvoStatic *m_background = nullptr;
    QLineEdit *m_title = nullptr;
    CBitmapSlider *m_importance = nullptr;
    CMyEdit *m_due = nullptr;
    QCheckBox *m_program = nullptr;
    QCheckBox *m_sms = nullptr;
    QComboBox *m_lead = nullptr;
    COrvoButton *m_save = nullptr;
    COrvoButton *m_cancel = nullptr;
    COrvoButton *m_delete = nullptr;
    COrvoButton *m_done = nullptr;
};
