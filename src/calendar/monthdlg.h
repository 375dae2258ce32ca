#pragma once

#include <QDate>
#include <QDialog>
#include <QPointer>

class CFPSMiniCalendarCtrl;
class COrvoButton;
class MonthOwner;

// The small date-picking window under a date box: one month, a button that clears the date
// ("마감일 없음") and one that hands the box over to typing. It closes as soon as it loses activation.
class CMonthDlg : public QDialog
{
    Q_OBJECT
public:
    enum ControlId : int { IDD = 181, IDC_CALENDAR = 32998, IDC_KEYBOARD = 1235, IDC_NODATE = 1120 };
    static constexpr int kSize = 167;

    explicit CMonthDlg(MonthOwner *owner, QWidget *parent = nullptr);
    ~CMonthDlg() override;

    void SetMode(int mode) { m_mode = mode; }
    int GetMode() const { return m_mode; }
    // "Today" for a box that holds no date; the system date unless set.
    void SetToday(const QDate &today) { m_today = today; }

    // Builds the window for the box's date, places it under the box and shows it.
    void Open();
    QDate GetDate() const { return m_date; }
    CFPSMiniCalendarCtrl *Calendar() const { return m_calendar; }

    // The pop-up that is open now, if any; a date box clears it when it is made.
    static CMonthDlg *Current();
    static void ClearCurrent();

protected:
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;

private:
    void OnCalendarNotify(int id, int code);
    void Finish();

    MonthOwner *m_owner;
    int m_mode = 1;
    QDate m_date;
    QDate m_today;
    CFPSMiniCalendarCtrl *m_calendar = nullptr;
    COrvoButton *m_keyboard = nullptr;
    COrvoButton *m_noDate = nullptr;
    bool m_finished = false;
};
