#pragma once

#include "editors/ruletext.h"

#include <QWidget>

#include <array>

class QCheckBox;
class QLineEdit;

// Week page of the recurrence editor: "매 [n] 주 마다" and the seven weekday boxes, Monday first.
class CRecurWeek : public QWidget
{
    Q_OBJECT
public:
    enum ControlId : int { IDD = 222, IDC_INTERVAL = 1136, IDC_MONDAY = 1600 };

    explicit CRecurWeek(QWidget *parent = nullptr);

    // Set before the page is built.
    RepeatKind m_kind = RepeatKind::Weekly;
    QString m_interval = QStringLiteral("1");
    QString m_weekdays;
    QDate m_startDate;

    void FillControls(RepeatKind kind, bool resetInterval);
    void ReadControls();

    QLineEdit *IntervalBox() const { return m_intervalBox; }
    QCheckBox *DayBox(int i) const { return m_days[std::size_t(i)]; }

private:
    QLineEdit *m_intervalBox = nullptr;
    std::array<QCheckBox *, 7> m_days{};
};
