#pragma once

#include "notify/tooltiprecord.h"
#include "skin/orvotooltip.h"

#include <QList>

#include <memory>

class COrvoStatic;
class TimerDriver;
struct NotifyWindowsDeps;

// The day tool tip of the calendar page (template 268): up to ten rows of a coloured label and a title,
// beside the pointer. It closes when the pointer has been away from it for a second, when it loses
// activation, or when the page says so; it deletes itself.
class CCalToolTip : public COrvoToolTip
{
    Q_OBJECT
public:
    enum DialogId : int { kDialogId = 268 };
    enum TimerId : int { kLeaveTimer = 1000 };
    static constexpr int kLeaveMs = 1000;
    static constexpr int kRowHeight = 20;

    explicit CCalToolTip(const NotifyWindowsDeps &deps);
    ~CCalToolTip() override;

    // The records to show; set before Open.
    QString m_strText;

    // Reads the records and shows the window with its top-left corner at (x, y), or 235 pixels further left
    // with the mirrored frame when it would pass the work area's right edge.
    bool Open(QWidget *owner, int x, int y);

    const QList<dataTooltip> &Rows() const { return m_rows; }
    TimerDriver &Timers() const { return *m_timers; }

    static const QString kWindowTitle;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    const NotifyWindowsDeps &m_deps;
    std::unique_ptr<TimerDriver> m_timers;
    QList<dataTooltip> m_rows;
    QList<COrvoStatic *> m_left;
    QList<COrvoStatic *> m_right;
    bool m_wasActive = false;
};
