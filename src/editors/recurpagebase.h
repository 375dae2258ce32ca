#pragma once

#include <QRect>
#include <QString>

class QCheckBox;
class QLineEdit;
class QRadioButton;
class QWidget;

// What the four recurrence pages share: white faces, grey labels, the interval box.
namespace RecurPage {

inline constexpr int kWidth = 346;

void MakeWhite(QWidget *page);
void Label(QWidget *page, const QString &text, const QRect &rect);
QLineEdit *IntervalBox(QWidget *page, int id, const QRect &rect);
QCheckBox *Check(QWidget *page, int id, const QString &text, const QRect &rect);
QRadioButton *Radio(QWidget *page, int id, const QString &text, const QRect &rect);
QString IdName(int id);

} // namespace RecurPage
