#pragma once

#include "calendar/monthowner.h"

#include <QDate>
#include <QLineEdit>
#include <QPointer>

class CMonthDlg;

// The editors' date box: shows "%4d년 %02d월 %02d일" and opens the month pop-up under itself when clicked.
// A picked day is written into the box; the pop-up's "마감일 없음" writes that text and sends command 1000 to
// the box's owner; its keyboard button hands the box over to typing.
//
// Writes the box makes itself (a picked day, SetDate) are announced at once through dateWritten(); what the
// user types is announced only when the typing is finished (Enter or leaving the box), so an editor checks
// a complete date, never a half-typed one.
class CMyEdit : public QLineEdit, public MonthOwner
{
    Q_OBJECT
public:
    enum CommandId : int { ID_NODATE = 1000, ID_REFOCUS = 10000 };

    explicit CMyEdit(QWidget *parent = nullptr);
    ~CMyEdit() override;

    // Handed to the month pop-up: 0 hides its "마감일 없음" button.
    void SetMode(int mode) { m_mode = mode; }
    int Mode() const { return m_mode; }

    // The date the box holds; invalid when none.
    QDate Date() const { return m_date; }
    // Writes the date into the box as "%4d년 %02d월 %02d일" and announces it.
    void SetDate(const QDate &date);
    // Writes a text as the program's own write (announced, the typing flag cleared).
    void WriteText(const QString &text);

    // Set while the user types into the box; the editor ignores change notifications meanwhile.
    bool IsTyping() const { return m_typing != 0; }
    void SetTyping(bool typing) { m_typing = typing ? 1 : 0; }

    // "Today" for a box that holds no date: the system date unless set (tests).
    void SetToday(const QDate &today) { m_today = today; }

    // Opens the month pop-up as a click does.
    void OpenPopup();
    CMonthDlg *Popup() const;

    // Command 10000: focus to the owner and back, so the caret shows where the keyboard button put it.
    void OnCommand(int id);

    // MonthOwner
    QWidget *MonthOwnerWidget() override { return this; }
    int MonthOwnerMode() const override { return m_mode; }
    QDate MonthOwnerDate() const override { return m_popupDate; }
    void OnMonthDayPicked(const QDate &date) override;
    void OnMonthNoDate() override;
    void OnMonthKeyboard() override;

    static QString NoDateText();

Q_SIGNALS:
    // The box holds a new text that is complete: written by the program or the pop-up, or typed and done.
    void dateWritten();
    // A command for the box's owner (1000 after "마감일 없음").
    void command(int id);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void FinishTyping();
    // Pop-up callback: mode 0 shows the box's date.
    void PopupCallback(int mode);

    QDate m_date;
    QDate m_popupDate;
    QDate m_today;
    int m_mode = 0;
    int m_typing = 0;
    QPointer<CMonthDlg> m_popup;
};
