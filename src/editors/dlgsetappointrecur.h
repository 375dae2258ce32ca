#pragma once

#include "editors/ruletext.h"
#include "skin/orvodlg.h"

#include <QDate>

#include <array>
#include <functional>

class CButtonExt;
class CMyEdit;
class COrvoButton;
class COrvoStatic;
class CRecurDay;
class CRecurMonth;
class CRecurWeek;
class CRecurYear;
class QCheckBox;

// The recurrence editor shared by the event and anniversary editors: seven kind buttons, a detail panel
// with the page of the chosen kind, and the end date. 저장 (IDOK) hands back RepeatOn = 1 and the new rule
// text; any other end leaves the caller's rule alone.
class CDlgSetAppointRecur : public COrvoDlg
{
    Q_OBJECT
public:
    enum ControlId : int {
        IDD = 220,
        IDOK = 1,
        IDC_SAVE = 1121,
        IDC_CANCEL = 1122,
        IDC_DAILY = 1123,
        IDC_WEEKLY = 1128,
        IDC_MONTHLY = 1129,
        IDC_YEARLY = 1130,
        IDC_WEEKDAYS = 1131,
        IDC_WEEKENDS = 1132,
        IDC_EVERY100 = 1133,
        IDC_ENDDATE = 1117,
        IDC_NOEND = 1125,
        IDC_DETAIL = 1126,
        IDC_FRAME = 1127,
        IDC_DETAILLABEL = 1134,
        IDC_ENDLABEL = 1135,
        IDC_PERIODLABEL = 1136,
    };
    enum TimerId : int { ID_TIMER_PAGES = 1 };

    // Message boxes of the editor: caption, text; true for OK.
    using Messenger = std::function<bool(const QString &caption, const QString &text)>;

    explicit CDlgSetAppointRecur(QWidget *parent = nullptr);
    ~CDlgSetAppointRecur() override;

    // Inputs (and RepeatOn/RuleText outputs), set before DoModal.
    QDate m_StartDate;
    int m_RepeatOn = 0;
    QString m_RuleText;
    int m_LunarOnly = 0;
    RepeatKind m_InitialKind = RepeatKind::Daily;

    void SetMessenger(Messenger messenger) { m_messenger = std::move(messenger); }
    // "Today" for the end-date pop-up (tests).
    void SetToday(const QDate &today) { m_today = today; }

    // Builds the window (DoModal does it itself); the pages follow on the first timer tick.
    void Build();
    int DoModal();
    // Makes the pages now instead of waiting for the timer (tests, pictures).
    void CreatePages();
    bool PagesCreated() const { return m_day != nullptr; }

    RepeatKind SelectedKind() const { return m_rule.kind; }
    bool DetailOpen() const { return m_detailOpen; }
    void ChooseKind(RepeatKind kind);
    void ToggleDetail();

    CRecurDay *DayPage() const { return m_day; }
    CRecurWeek *WeekPage() const { return m_week; }
    CRecurMonth *MonthPage() const { return m_month; }
    CRecurYear *YearPage() const { return m_year; }
    CMyEdit *EndDateBox() const { return m_endDate; }
    QCheckBox *NoEndBox() const { return m_noEnd; }

    static const QString kTitle;
    static const QString kLunarOnlyMessage;

protected:
    bool OnCommand(int id) override;
    void timerEvent(QTimerEvent *event) override;

private:
    void OnSave();
    void OnNoEnd();
    void Layout();
    bool Message(const QString &caption, const QString &text);
    static QString RecurPageName(int id);

    bool m_built = false;
    Messenger m_messenger;
    QDate m_today;
    RecurrenceRule m_rule;
    bool m_detailOpen = false;
    QSize m_closedSize;
    int m_timerId = 0;

    COrvoStatic *m_frame = nullptr;
    COrvoStatic *m_detailLabel = nullptr;
    COrvoStatic *m_endLabel = nullptr;
    CMyEdit *m_endDate = nullptr;
    QCheckBox *m_noEnd = nullptr;
    COrvoButton *m_save = nullptr;
    COrvoButton *m_cancel = nullptr;
    CButtonExt *m_detail = nullptr;
    std::array<COrvoButton *, 7> m_kindButtons{};
    CRecurDay *m_day = nullptr;
    CRecurWeek *m_week = nullptr;
    CRecurMonth *m_month = nullptr;
    CRecurYear *m_year = nullptr;
};
