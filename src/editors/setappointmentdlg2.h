#pragma once

#include "editors/smsalarmtexts.h"
#include "service/changescope.h"
#include "service/memorialrequests.h"
#include "skin/orvodlg.h"

#include <QString>

#include <functional>

class CComboBoxSuper;
class CMyEdit;
class COrvoButton;
class COrvoStatic;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class ServiceSession;
class WindowOpener;

// The anniversary editor: writes, changes and deletes a memorial (a yearly item on a solar or a lunar date).
class CSetAppointmentDlg2 : public COrvoDlg
{
    Q_OBJECT

public:
    enum ControlId : int {
        IDD = 209,
        IDOK = 1,
        IDCANCEL = 2,
        // Ends the editor so that the event editor takes over (and the other way round).
        IDSWITCH = 5,
        IDC_BACKGROUND = 1072,
        IDC_SOLAR_DATE = 1078,
        IDC_LUNAR_YEAR = 1048,
        IDC_LUNAR_MONTH = 1049,
        IDC_LUNAR_DAY = 1050,
        IDC_LEAP = 1116,
        IDC_LUNAR = 1114,
        IDC_LUNAR_DETAIL = 1115,
        IDC_TITLE_EDIT = 1084,
        IDC_KIND = 1112,
        IDC_ALARM_PROGRAM = 1264,
        IDC_ALARM_SMS = 1265,
        IDC_ALARM_LEAD = 1093,
        IDC_DESCRIPTION_TOGGLE = 1235,
        IDC_DESCRIPTION = 1241,
        IDC_LINK_VIEW = 1242,
        IDC_LINK_EDIT_BUTTON = 1243,
        IDC_LINK_EDIT = 1244,
        IDC_LINK_OPEN = 1245,
        IDC_LINK_CLOSE = 1246,
        IDC_REPEAT = 1247,
        IDC_REPEAT_EDIT = 1248,
        IDC_SAVE = 1089,
        IDC_CANCEL = 1047,
        IDC_DELETE = 1094,
        IDC_TO_EVENT = 1113,
        IDC_COMPLETE = 1096,
        IDC_UNCOMPLETE = 1251,
        // Not in the template: this and next year's solar dates of a lunar date.
        IDC_LUNAR_CAPTION = 1300,
    };

    // Opens the event editor for the switch: the title typed so far and the date shown; answers its end code
    // and, for 5, the title typed there.
    using EventEditorOpener =
        std::function<int(QWidget *owner, const QString &title, const QString &date, QString &titleBack)>;
    // Page signed in, in the user's browser.
    using LinkOpener = std::function<void(const QString &address)>;

    CSetAppointmentDlg2(ServiceSession &session, WindowOpener &messages, QWidget *parent = nullptr);
    ~CSetAppointmentDlg2() override;

    // Inputs, before Init: the memorial id (empty for a new one), the calendar (empty: the first writable
    // calendar for a new memorial, any for one read by id) and the clicked occurrence (YYYYMMDD or
    // YYYY-MM-DD; for a new memorial the day to start on).
    void SetInput(const QString &calendarId, const QString &memorialId, const QString &occurrenceDate);
    void SetTitleText(const QString &title); // the title carried over from the event editor
    void SetOpenedFromEventEditor(bool fromEvent) { m_fromEvent = fromEvent; }
    void SetEventEditorOpener(EventEditorOpener opener) { m_openEvent = std::move(opener); }
    void SetLinkOpener(LinkOpener opener) { m_openLink = std::move(opener); }
    // "Today" for a new memorial and the caption's "this year" (the system date unless set).
    void SetToday(const QDate &today) { m_today = today; }

    // Reads what the editor needs from the service and fills the controls (OnInitDialog).
    void Init();
    int DoModal();

    QString TitleText() const;
    const MemorialValues &Values() const { return m_values; }
    int LastReadError() const { return m_readError; }

    static const QString kTitle;
    static const QString kBadDate;
    static inline const QString &kSmsQuestion = SmsAlarmTexts::kQuestion;
    static inline const QString &kSmsCaption = SmsAlarmTexts::kCaption;
    static const QString kSaveFailed;
    static const QString kReadFailed;

protected:
    bool OnCommand(int id) override;

private:
    void BuildControls();
    void Relayout();
    void ShowValues();
    void SetLunarShown(bool lunar);
    void OnLunarToggled(bool checked);
    void OnLunarDetail();
    void OnProgramBox(bool checked);
    void OnSmsBox(bool checked);
    void OnToggleDescription();
    void ShowLinkEdit(bool edit);
    void OnOpenLink();
    void EditRule();
    void OnSave(bool fromCompletion);
    void OnDelete();
    void OnSwitchToEvent();
    void UpdateLunarCaption();
    void UpdateCompletionButtons();
    // The editor's controls into m_values; false (with the message) when the date cannot be sent.
    bool CollectValues();
    bool AskScope(bool deleting, ChangeScope &scope);
    QDate ShownSolarDate() const;

    ServiceSession &m_session;
    WindowOpener &m_messages;
    MemorialRequests m_requests;
    MemorialValues m_values;
    EventEditorOpener m_openEvent;
    LinkOpener m_openLink;
    QDate m_today;
    QString m_initialTitle;
    bool m_fromEvent = false;
    bool m_initialised = false;
    bool m_runAgain = false; // the event editor handed back: show again
    bool m_linkEnabled = true;
    int m_readError = 0;
    QString m_storedStart; // the solar date text the memorial was read with

    COrvoStatic *m_background = nullptr;
    QLineEdit *m_title = nullptr;
    CComboBoxSuper *m_kind = nullptr;
    CMyEdit *m_solarDate = nullptr;
    QComboBox *m_lunarYear = nullptr;
    QComboBox *m_lunarMonth = nullptr;
    QComboBox *m_lunarDay = nullptr;
    QCheckBox *m_leap = nullptr;
    QCheckBox *m_lunar = nullptr;
    COrvoButton *m_lunarDetail = nullptr;
    COrvoStatic *m_lunarCaption = nullptr;
    QCheckBox *m_repeat = nullptr;
    COrvoButton *m_repeatEdit = nullptr;
    QCheckBox *m_program = nullptr;
    QCheckBox *m_sms = nullptr;
    QComboBox *m_lead = nullptr;
    COrvoButton *m_descriptionToggle = nullptr;
    QPlainTextEdit *m_description = nullptr;
    COrvoButton *m_linkView = nullptr;
    COrvoButton *m_linkEditButton = nullptr;
    QLineEdit *m_linkEdit = nullptr;
    COrvoButton *m_linkOpen = nullptr;
    COrvoButton *m_linkClose = nullptr;
    COrvoButton *m_save = nullptr;
    COrvoButton *m_cancel = nullptr;
    COrvoButton *m_delete = nullptr;
    COrvoButton *m_toEvent = nullptr;
    COrvoButton *m_complete = nullptr;
    COrvoButton *m_uncomplete = nullptr;
    QList<QWidget *> m_labels;
};
