#pragma once

#include <QColor>
#include <QCursor>
#include <QDate>
#include <QFont>
#include <QRect>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <vector>

// A month grid: header with the year and month and four arrows (previous and next year and month), the
// day-of-week names "일" to "토", six weeks of day numbers from Sunday, today in bold, a marked date
// and a selection. A click on a day ends with notify(id, NM_CLICK); the parent then reads the selection.
class CFPSMiniCalendarCtrl : public QWidget
{
    Q_OBJECT
public:
    static constexpr int NM_CLICK = -2;
    static constexpr unsigned kStyleSizeToContent = 0x400;
    enum TimerId : int { TimerHoldDelay = 1000, TimerRepeat = 2000 };
    enum Arrow : int { ArrowNone = -1, PrevMonth = 1, NextMonth = 2, PrevYear = 3, NextYear = 4 };

    // `today` sets the month shown at first and the day drawn as today. The week starts on Sunday
    // whatever the locale says: the names are always "일" to "토" and the web pages agree.
    explicit CFPSMiniCalendarCtrl(QWidget *parent = nullptr, const QDate &today = QDate::currentDate());
    ~CFPSMiniCalendarCtrl() override;

    // Places the control in its parent with a window style (0x400: size to content) and an id.
    bool Create(QWidget *parent, const QRect &rect, unsigned style, int id);
    int GetDlgCtrlID() const { return m_id; }

    // Selects the date (start = end); an invalid date clears the selection.
    void SetDate(const QDate &date);
    QDate GetSelectionStart() const { return m_selStart; }
    QDate GetSelectionEnd() const { return m_selEnd; }

    void SetCurrentMonthAndYear(int month, int year);
    int GetCurrentMonth() const { return m_month; }
    int GetCurrentYear() const { return m_year; }
    void SetRowsAndColumns(int down, int across);
    void SetMarkedDate(const QDate &date);
    QDate GetMarkedDate() const { return m_marked; }
    void SetShowSelection(bool on);
    void Set3DBorder(bool on);
    void SetShowNonMonthDays(bool on);
    // 1..7 with 1 = Sunday (the default).
    void SetFirstDayOfWeek(int day);
    int GetFirstDayOfWeek() const { return m_firstDayOfWeek; }

    // Recomputes the cell sizes from the fonts; with size to content, resizes the control.
    void Layout();
    QSize ComputeSize();

    // The day cells drawn last, in grid order, and the arrows' rectangles.
    struct DayCell
    {
        QRect rect;
        QDate date;
        bool inMonth = false;
        bool today = false;
        QColor color;
    };
    const std::vector<DayCell> &DayCells();
    QRect ArrowRect(Arrow arrow);
    // The names in column order with their colours, as drawn.
    QStringList DayNames() const;
    QColor DayNameColor(int column) const;
    QDate FirstGridDate() const;

    // The timers' work, reachable so the hold-to-repeat behaviour can be driven step by step.
    void OnTimer(int id);
    bool IsTimerRunning(int id) const;

    static QStringList SundayFirstNames();

Q_SIGNALS:
    void notify(int id, int code);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void EnsureLayout();
    void Scroll(Arrow arrow);
    Arrow ArrowAt(const QPoint &p);
    const DayCell *DayAt(const QPoint &p);
    void BuildCells();
    QColor DayColor(const QDate &date, int column, bool inMonth) const;

    int m_id = 0;
    int m_month = 1;
    int m_year = 2000;
    int m_monthsAcross = 1;
    int m_monthsDown = 1;
    QDate m_today;
    QDate m_marked;
    QDate m_selStart;
    QDate m_selEnd;
    int m_firstDayOfWeek = 1;
    QStringList m_dayNames;
    QStringList m_monthNames;
    QFont m_headerFont;
    QFont m_dayNameFont;
    QFont m_dayFont;
    QFont m_specialFont;
    QColor m_headerColor = QColor(0x7D, 0x7B, 0x7B);
    bool m_showSelection = true;
    bool m_3dBorder = true;
    bool m_sizeToContent = false;
    bool m_showNonMonthDays = true;

    std::vector<DayCell> m_cells;
    QRect m_arrowRects[4];
    QRect m_headerRect;
    QRect m_namesRect;
    int m_cellWidth = 0;
    int m_cellHeight = 0;
    int m_headerHeight = 0;
    int m_namesHeight = 0;
    QPoint m_origin;

    Arrow m_pressedArrow = ArrowNone;
    bool m_dayTracking = false;
    bool m_overHot = false;
    QCursor m_handCursor;
    QTimer m_holdTimer;
    QTimer m_repeatTimer;
    bool m_layoutValid = false;
};
