#pragma once

#include "editors/editordeps.h"
#include "service/calendarrequests.h"
#include "skin/orvodlg.h"

#include <QPointer>

class CButtonExt;
class CCategoryList;
class CMyEdit;
class COrvoButton;
class COrvoStatic;
class CPhoneToolTip;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

// The event editor: writes a new event or changes, completes or deletes an existing one on the service.
// Ends with 1 after a successful save, delete, done or take-back, 2 on cancel, and 5 when it hands back to
// the anniversary editor that opened it. A write that fails leaves the dialog open with what was typed.
class CSetAppointmentDlg : public COrvoDlg
{
    Q_OBJECT
public:
    enum ControlId : int {
        IDD = 162,
        IDC_STARTDATE = 1078,
        IDC_STARTHALF = 1048,
        IDC_STARTTIME = 1081,
        IDC_ENDDATE = 1082,
        IDC_ENDHALF = 1083,
        IDC_ENDTIME = 1086,
        IDC_ALLDAY = 1088,
        IDC_TITLE = 1084,
        IDC_CATEGORY = 1085,
        IDC_ALARMLEAD = 1093,
        IDC_ALARMPROGRAM = 1264,
        IDC_ALARMPHONE = 1265,
        IDC_DESCTOGGLE = 1090,
        IDC_DESCRIPTION = 1091,
        IDC_LINKOPEN = 1235,
        IDC_LINKEDIT = 1236,
        IDC_LINKGO = 1237,
        IDC_LINKCLOSE = 1238,
        IDC_LINKLABEL = 1240,
        IDC_REPEAT = 1224,
        IDC_REPEATON = 1225,
        IDC_SAVE = 1089,
        IDC_CANCEL = 1047,
        IDC_DELETE = 1094,
        IDC_DONE = 1249,
        IDC_UNDONE = 1250,
        IDC_SWITCH = 1096,
        IDC_TIP = 1263,
        IDC_BACKGROUND = 1076,
        IDC_DECORATION = 1095,
    };
    enum CommandId : int { ID_TIPCLOSED = 10000 };
    enum EndCode : int { kEndOk = 1, kEndCancel = 2, kEndToAnniversary = 5 };

    static constexpr int kDescriptionGrowth = 100;
    static constexpr int kTitleLimit = 80;
    static constexpr int kDescriptionLimit = 8190;
    static constexpr int kUrlLimit = 1024;

    explicit CSetAppointmentDlg(const EditorDeps &deps, QWidget *parent = nullptr);
    ~CSetAppointmentDlg() override;

    // Set before Build/DoModal, each only when not empty.
    QString m_presetDate; // YYYYMMDD, new events
    QString m_eventId;
    QString m_occurrenceStart; // only with the end
    QString m_occurrenceEnd;
    // Opened by the anniversary editor: the switch button hands back with end code 5.
    bool m_fromAnniversary = false;
    QString m_handBackTitle;
    void SetTitleText(const QString &title);

    // Reads from the service and fills the controls (DoModal does it itself).
    void Build();
    int DoModal();

    // The steps a user triggers, also reached by tests.
    void Save();
    void Delete();
    void ToggleDescription();
    void OpenLinkRow();
    void CloseLinkRow();

    const EventValues &Values() const { return m_values; }
    const CalendarList &Calendars() const { return m_calendars; }
    bool IsShared() const { return m_shared; }
    bool IsDescriptionOpen() const { return m_values.descriptionOpen; }
    bool IsLinkRowOpen() const;
    CPhoneToolTip *Hint() const;
    void OpenHint();

    static const QString kNewTitle;
    static const QString kEditTitle;

protected:
    bool OnCommand(int id) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void BuildControls();
    void FillFromValues();
    void ApplyAllDay();
    void ApplySharedLimits();
    void Relayout();
    void SelectCategory(int index);
    void OnCategoryChosen(int index);
    void ApplyCalendarAlarm(const _comboItem &calendar);
    void OnProgramBox();
    void OnPhoneBox();
    void OnStartTimeChosen(int index);
    void OnEndTimeChosen(int index);
    void OnStartHalfFocused();
    void OnEndHalfFocused();
    void OnStartDateWritten();
    void OnEndDateWritten();
    // The start (or end) box was written: applies its rule to the other box. False when the text is
    // refused or left alone.
    bool ApplyDateRule(bool startWritten);
    void OnRepeat();
    void OnRepeatIndicator();
    void OnDone(bool done);
    void OnSwitch();
    void OnTipClosed();
    void WarnBadDate();
    void UpdateRepeatIndicator();
    void RunQuickEntry();
    bool Message(const QString &caption, const QString &text, int mode = 0, int *notShowAgain = nullptr);
    const _comboItem *SelectedCalendar() const;
    // An existing event of a calendar the user may only read: nothing of it may be written.
    bool ReadOnlyEvent() const;
    bool StartAfternoon() const;
    bool EndAfternoon() const;
    void SetStartAfternoon(bool afternoon);
    void SetEndAfternoon(bool afternoon);
    void SetTimeBox(QComboBox *box, const QString &text);
    QDate Today() const;

    EditorDeps m_deps;
    CalendarRequests m_requests;
    CalendarList m_calendars;
    EventValues m_values;
    bool m_built = false;
    bool m_useEventUrl = false;
    bool m_shared = false;
    QString m_sharedTitle;
    QString m_sharedDescription;
    bool m_skipScope = false;
    bool m_applyingDates = false;
    QString m_startTimeRemembered;
    QString m_endTimeRemembered;
    int m_closedHeight = 0;
    QPointer<QWidget> m_focusBeforeHint;
    QPointer<CPhoneToolTip> m_hint;

    COrvoStatic *m_background = nullptr;
    QLabel *m_decoration = nullptr;
    CMyEdit *m_startDate = nullptr;
    QLineEdit *m_startHalf = nullptr;
    QComboBox *m_startTime = nullptr;
    CMyEdit *m_endDate = nullptr;
    QLineEdit *m_endHalf = nullptr;
    QComboBox *m_endTime = nullptr;
    QCheckBox *m_allDay = nullptr;
    QLineEdit *m_title = nullptr;
    CCategoryList *m_category = nullptr;
    QComboBox *m_alarmLead = nullptr;
    QCheckBox *m_alarmProgram = nullptr;
    QCheckBox *m_alarmPhone = nullptr;
    COrvoButton *m_descToggle = nullptr;
    QPlainTextEdit *m_description = nullptr;
    COrvoButton *m_linkOpen = nullptr;
    QLineEdit *m_linkEdit = nullptr;
    COrvoButton *m_linkGo = nullptr;
    COrvoButton *m_linkClose = nullptr;
    COrvoStatic *m_linkLabel = nullptr;
    COrvoButton *m_repeat = nullptr;
    COrvoButton *m_repeatOn = nullptr;
    COrvoButton *m_save = nullptr;
    COrvoButton *m_cancel = nullptr;
    COrvoButton *m_delete = nullptr;
    COrvoButton *m_done = nullptr;
    COrvoButton *m_undone = nullptr;
    COrvoButton *m_switch = nullptr;
    COrvoButton *m_tip = nullptr;
};
