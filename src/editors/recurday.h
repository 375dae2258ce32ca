#pragma once

#include "editors/ruletext.h"

#include <QWidget>

class QLineEdit;

// Day page of the recurrence editor: "매 [n] 일 마다 반복설정".
class CRecurDay : public QWidget
{
    Q_OBJECT
public:
    enum ControlId : int { IDD = 221, IDC_INTERVAL = 1129 };

    explicit CRecurDay(QWidget *parent = nullptr);

    // Set before the page is built.
    RepeatKind m_kind = RepeatKind::Daily;
    QString m_interval = QStringLiteral("1");

    void FillControls(RepeatKind kind);
    void ReadControls();
    QLineEdit *IntervalBox() const { return m_intervalBox; }

private:
    QLineEdit *m_intervalBox = nullptr;
};
