#pragma once

#include <QDate>

class QWidget;

// The date box a month pop-up opens under. The editors' date box implements it; the pop-up only reads
// the box's state and hands results back, then closes.
class MonthOwner
{
public:
    virtual ~MonthOwner() = default;

    // The box itself: the pop-up opens at its lower-left corner.
    virtual QWidget *MonthOwnerWidget() = 0;
    // The box's mode; 0 hides the "마감일 없음" button.
    virtual int MonthOwnerMode() const = 0;
    // The box's date; invalid when it holds none (the pop-up then opens on today).
    virtual QDate MonthOwnerDate() const = 0;

    // A day was clicked: the box takes the date and runs its pop-up callback with mode 0 (show the date).
    virtual void OnMonthDayPicked(const QDate &date) = 0;
    // "마감일 없음": the box shows that text and sends command 1000 to its parent.
    virtual void OnMonthNoDate() = 0;
    // The keyboard button: the box turns to typing (caret after a leading year, focus) and sends
    // itself command 10000.
    virtual void OnMonthKeyboard() = 0;
};
