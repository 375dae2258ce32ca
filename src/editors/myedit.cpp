/*
 * A line edit that keeps a date both as text and in m_date, and brings the two together at fixed
 * points. A click opens a month pop-up, which answers through the OnMonth callbacks, while typing
 * only raises m_typing until FinishTyping parses the text on Enter or focus loss. Writes by the
 * program go through WriteText, which lowers that flag before the text changes.
 */
#include "editors/myedit.h"

#include "calendar/monthdlg.h"
#include "editors/datetexts.h"
#include "service/datebox.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>

using namespace Qt::StringLiterals;

QString CMyEdit::NoDateText()
{
    return u"마감일 없음"_s;
}

CMyEdit::CMyEdit(QWidget *parent)
    : QLineEdit(parent)
{
    // One pop-up is current program-wide; a new box starts with none.
    CMonthDlg::ClearCurrent();
    // textEdited fires for the user's edits but not for setText(), so the box's own writes never
    // raise the flag.
    connect(this, &QLineEdit::textEdited, this, [this] { m_typing = 1; });
}

CMyEdit::~CMyEdit()
{
    if (m_popup)
        m_popup->close();
}

void CMyEdit::SetDate(const QDate &date)
{
    m_date = date;
    WriteText(date.isValid() ? DateBox::Format(date) : QString());
}

void CMyEdit::WriteText(const QString &text)
{
    m_typing = 0;
    // A text that does not read as a date leaves m_date as it was.
    if (const auto read = DateBox::Read(text))
        m_date = *read;
    setText(text);
    emit dateWritten();
}

void CMyEdit::mousePressEvent(QMouseEvent *event)
{
    QLineEdit::mousePressEvent(event);
    if (event->button() != Qt::LeftButton || !isEnabled() || isReadOnly())
        return;
    // The box gives up its caret: the pop-up is where the date is chosen.
    QTimer::singleShot(0, this, [this] {
        // This runs after the click is handled; if typing has begun by then, the caret must stay.
        if (!IsTyping())
            clearFocus();
    });
    OpenPopup();
}

CMonthDlg *CMyEdit::Popup() const
{
    return m_popup;
}

void CMyEdit::OpenPopup()
{
    if (CMonthDlg *current = CMonthDlg::Current())
        current->close();
    const QString shown = text();
    // Cleared first, so an empty or unreadable text does not hand the pop-up the date of an
    // earlier opening.
    m_popupDate = QDate();
    if (!shown.isEmpty() && shown != NoDateText())
        if (const auto read = DateBox::Read(shown))
            m_popupDate = *read;
    auto *popup = new CMonthDlg(this, window());
    if (m_today.isValid())
        popup->SetToday(m_today);
    m_popup = popup;
    popup->Open();
}

void CMyEdit::OnMonthDayPicked(const QDate &date)
{
    m_date = date;
    PopupCallback(0);
}

void CMyEdit::PopupCallback(int mode)
{
    if (mode == 0)
        SetDate(m_date);
}

void CMyEdit::OnMonthNoDate()
{
    m_typing = 0;
    m_date = QDate();
    setText(NoDateText());
    QTimer::singleShot(0, this, [this] { emit command(ID_NODATE); });
}

void CMyEdit::OnMonthKeyboard()
{
    m_typing = 1;
    const int year = text().left(4).toInt();
    if (year >= 1889 && year <= 3999)
        setSelection(4, 0);
    // "2024년 05월 01일" puts the caret at 4, right after the year; the no-date text reads as 0 and
    // keeps its caret.
    setCursorPosition(year >= 1889 && year <= 3999 ? 4 : cursorPosition());
    setFocus(Qt::OtherFocusReason);
    QTimer::singleShot(0, this, [this] { OnCommand(ID_REFOCUS); });
}

void CMyEdit::OnCommand(int id)
{
    if (id != ID_REFOCUS)
        return;
    const int caret = cursorPosition();
    if (QWidget *owner = parentWidget())
        owner->setFocus(Qt::OtherFocusReason);
    setFocus(Qt::OtherFocusReason);
    setCursorPosition(caret);
}

void CMyEdit::FinishTyping()
{
    if (!m_typing)
        return;
    // Lowered before the signal, so a slot that moves the focus does not announce the same text
    // twice.
    m_typing = 0;
    if (const auto read = DateBox::Read(text()))
        m_date = *read;
    emit dateWritten();
}

void CMyEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    FinishTyping();
}

void CMyEdit::keyPressEvent(QKeyEvent *event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && m_typing) {
        // The date is checked first; the key then goes on to the dialog (Enter saves).
        FinishTyping();
    }
    QLineEdit::keyPressEvent(event);
}
