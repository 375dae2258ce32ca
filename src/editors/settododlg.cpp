/*
 * Drives a modal editor for one to-do or sub to-do. SetInput puts the identity into m_record, Init
 * loads the stored values through m_requests and shows them, and button ids arrive in OnCommand,
 * which picks the save, complete, delete or cancel path. The controls hold the user's edits:
 * Collect merges them into a copy of m_record, and m_record itself takes that copy only after a
 * successful save. SetInput has to come before Init, because Init runs its work once and derives
 * the caption, the loading and the available buttons from the id and the sub flag.
 */
#include "editors/settododlg.h"

#include "editors/alarmrow.h"
#include "editors/bitmapslider.h"
#include "editors/datetexts.h"
#include "editors/editorstyle.h"
#include "editors/myedit.h"
#include "orvokit/widgets/controlext.h"
#include "orvokit/widgets/drawhelper.h"
#include "orvokit/widgets/koreanfonts.h"
#include "service/calendarrequests.h"
#include "service/datebox.h"
#include "service/hostroles.h"
#include "service/servicesession.h"
#include "service/windowopener.h"
#include "skin/orvobutton.h"
#include "skin/orvostatic.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QKeyEvent>
#include <QLineEdit>

using namespace Qt::StringLiterals;

const QString CSetTodoDlg::kDueConflict =
    u"작은 할일의 마감일은 할일의 마감일 이전이어야 해요!\r\n작은 할일과 할일 마감일을 위에 맞게 조정하세요."_s;
const QString CSetTodoDlg::kImportanceConflict = u"작은 할일의 중요도는 할일의 중요도 보다 높을 수 없어요!"_s;
const QString CSetTodoDlg::kNoDueForAlarm = u"알람을 설정하시려면 마감일을 먼저 설정하셔야 합니다."_s;

namespace {

const QString kProgramCaption = u"Orvoplan"_s;
const QString &kWarning = WindowOpener::kCaptionWarning;
constexpr int kWidth = 300;
constexpr int kHeight = 206;
const QColor kGrey(136, 136, 136);

} // namespace

CSetTodoDlg::CSetTodoDlg(ServiceSession &session, WindowOpener &messages, QWidget *parent)
    : COrvoDlg(IDD, parent)
    , m_session(session)
    , m_messages(messages)
    , m_requests(session)
{
    setObjectName(u"CSetTodoDlg"_s);
    setWindowModality(Qt::WindowModal); // see CSetAppointmentDlg
    BuildControls();
}

CSetTodoDlg::~CSetTodoDlg() = default;

// Only fills the record; nothing is read until Init. An empty id later means "create", and an
// empty parent id is stored as "0".
void CSetTodoDlg::SetInput(const QString &id, bool sub, const QString &parentId)
{
    m_record.id = id;
    m_record.isSub = sub;
    m_record.parentId = parentId.isEmpty() ? u"0"_s : parentId;
}

// Runs from the constructor, before any input is known, so every control starts in its state for a
// new to-do: no due date, no alarm, first lead time.
void CSetTodoDlg::BuildControls()
{
    resize(kWidth, kHeight);
    setStyleSheet(EditorStyle::SheetFor(u"CSetTodoDlg"_s));
    setFont(KoreanFonts::Make(KoreanFonts::Dotum(), 12));

    m_background = new COrvoStatic(this);
    m_background->setObjectName(u"todoBackground"_s);
    CControlExt::SetDlgCtrlID(m_background, IDC_BACKGROUND);
    m_background->SetDrawPopupBkgnd(0);
    m_background->setGeometry(8, 32, kWidth - 16, kHeight - 72);
    m_background->lower();

    auto named = [](QWidget *w, int id, const QString &name) {
        w->setObjectName(name);
        CControlExt::SetDlgCtrlID(w, id);
    };
    auto label = [this](const QString &text, const QString &name, int y) {
        auto *l = new COrvoStatic(text, this, COrvoStatic::SS_NOPREFIX | COrvoStatic::SS_CENTERIMAGE);
        l->setObjectName(name);
        l->SetFont(KoreanFonts::Dotum(), 12, kGrey);
        l->setGeometry(20, y, 56, 22);
    };

    label(u"할   일 :"_s, u"labelTodoTitle"_s, 44);
    m_title = new QLineEdit(this);
    named(m_title, IDC_TITLE_EDIT, u"todoTitle"_s);
    m_title->setMaxLength(80);
    m_title->setGeometry(80, 44, kWidth - 100, 22);

    label(u"중요도 :"_s, u"labelTodoImportance"_s, 74);
    m_importance = new CBitmapSlider(this);
    named(m_importance, IDC_IMPORTANCE, u"todoImportance"_s);
    m_importance->SetCtrlId(IDC_IMPORTANCE);
    m_importance->SetUpImportance();
    m_importance->move(80, 79);

    label(u"마감일 :"_s, u"labelTodoDue"_s, 102);
    m_due = new CMyEdit(this);
    named(m_due, IDC_DUE_DATE, u"todoDue"_s);
    // The pop-up offers "마감일 없음", which posts ID_NODATE here.
    m_due->SetMode(1);
    // Carries the pop-up's ID_NODATE into the same dispatcher as the buttons, where it ends in
    // OnNoDueDate.
    connect(m_due, &CMyEdit::command, this, [this](int id) { OnCommand(id); });
    m_due->setGeometry(80, 102, 120, 22);

    label(u"알림"_s, u"labelTodoAlarm"_s, 130);
    m_program = new QCheckBox(u"Orvoplan"_s, this);
    named(m_program, IDC_ALARM_PROGRAM, u"todoAlarmProgram"_s);
    m_program->setGeometry(80, 130, 78, 22);
    m_sms = new QCheckBox(u"휴대폰"_s, this);
    named(m_sms, IDC_ALARM_SMS, u"todoAlarmSms"_s);
    m_sms->setGeometry(158, 130, 62, 22);
    m_lead = new QComboBox(this);
    named(m_lead, IDC_ALARM_LEAD, u"todoAlarmLead"_s);
    for (int i = 0; i < TodoAlarmLeadTimes::kCount; ++i)
        m_lead->addItem(TodoAlarmLeadTimes::LabelAt(i));
    m_lead->setGeometry(222, 130, 60, 22);
    m_lead->setEnabled(false);

    const QCursor hand = CDrawHelper::LoadCursorById(184, QPoint(6, 0));
    auto button = [&](int id, int bitmap, const QString &name) {
        auto *b = new COrvoButton(this);
        named(b, id, name);
        b->SetDrawBitmap(bitmap, 5);
        b->SetHoverCursor(hand);
        RouteCommand(b, id);
        return b;
    };
    m_done = button(IDC_DONE, kDoneBitmap, u"todoDone"_s);
    m_delete = button(IDC_DELETE, kDeleteBitmap, u"todoDelete"_s);
    m_save = button(IDC_SAVE, kSaveBitmap, u"todoSave"_s);
    m_cancel = button(IDC_CANCEL, kCancelBitmap, u"todoCancel"_s);
    // The button row starts at y = 206 - 30 = 176, below the background, which ends at 32 + 134 =
    // 166. Done and delete are placed from the left edge, cancel and save from the right, with
    // cancel ending at x = 284.
    const int bottom = kHeight - 30;
    m_done->move(16, bottom);
    m_delete->move(16 + m_done->width() + 4, bottom);
    m_cancel->move(kWidth - 16 - m_cancel->width(), bottom);
    m_save->move(m_cancel->x() - 4 - m_save->width(), bottom);

    // clicked fires for the user's clicks but not for setChecked, so ShowAlarm, OnNoDueDate and
    // AlarmHasDue can change the boxes without running these handlers again.
    connect(m_program, &QCheckBox::clicked, this, &CSetTodoDlg::OnProgramBox);
    connect(m_sms, &QCheckBox::clicked, this, &CSetTodoDlg::OnSmsBox);
    SetDueText(kNoDueDateText.toString());
    m_lead->setCurrentIndex(0);
}

void CSetTodoDlg::Init()
{
    if (m_initialised)
        return;
    // Set before the loading, so a second call, such as DoModal after an explicit Init, neither
    // reads again nor overwrites what the user has typed.
    m_initialised = true;
    const bool existing = !m_record.id.isEmpty();
    m_caption = m_record.isSub ? (existing ? u"작은 할일 수정"_s : u"작은 할일 쓰기"_s)
                               : (existing ? u"할일 수정"_s : u"할일 쓰기"_s);
    InitHelper(0, m_caption, 1);
    m_lead->setCurrentIndex(0);
    // OnSave compares a sub to-do with its parent's importance and due date, so the parent is
    // requested for new sub to-dos as well as existing ones.
    if (m_record.isSub)
        m_requests.LoadParentTodo(m_record);
    if (existing) {
        const bool read = m_requests.LoadTodo(m_record);
        ShowRecord();
        // The defaults shown after a failed read are not the to-do: saving or completing them would write
        // them over it. Deleting and cancelling stay.
        m_save->setEnabled(read);
        m_done->setEnabled(read);
    } else {
        // A to-do that has not been created yet has nothing to delete or complete.
        m_delete->hide();
        m_delete->setEnabled(false);
        m_done->hide();
        m_done->setEnabled(false);
    }
}

void CSetTodoDlg::ShowRecord()
{
    m_title->setText(m_record.title);
    m_importance->SetPos(m_record.importance);
    SetDueText(m_record.HasDueDate() ? m_record.dueDate : kNoDueDateText.toString());
    ShowAlarm();
    // The button offers the opposite of the stored state: a completed to-do gets the "not done"
    // face and tooltip.
    m_done->SetDrawBitmap(m_record.completed ? kNotDoneBitmap : kDoneBitmap, 5);
    m_done->setToolTip(m_record.completed ? u"완료 취소"_s : u"완료"_s);
}

void CSetTodoDlg::ShowAlarm()
{
    const int channels = m_record.alarmChannels;
    // alarmChannels is a bit set. Only the program and SMS bits have a box here; other bits do not
    // affect the display and are kept by Collect.
    if (!(channels & (AlarmChannel::Program | AlarmChannel::Sms))) {
        m_program->setChecked(false);
        m_sms->setChecked(false);
        m_lead->setEnabled(false);
    } else {
        m_program->setChecked(channels & AlarmChannel::Program);
        m_sms->setChecked(channels & AlarmChannel::Sms);
        m_lead->setEnabled(true);
    }
    // Keeps a stored lead time inside the list: -1 shows the first row, kCount or more the last.
    // Collect reads the row back, so a later save sends the bounded value.
    m_lead->setCurrentIndex(qBound(0, m_record.alarmLead, TodoAlarmLeadTimes::kCount - 1));
}

QString CSetTodoDlg::DueText() const
{
    return m_due->text();
}

void CSetTodoDlg::SetDueText(const QString &text)
{
    m_due->WriteText(text);
}

// The field shows a fixed text when there is no due date, so both that text and a blank field
// count as none. Collect relies on this to avoid sending the text as a date.
bool CSetTodoDlg::HasDue() const
{
    const QString text = DueText().trimmed();
    return !text.isEmpty() && text != kNoDueDateText;
}

void CSetTodoDlg::OpenDuePopup()
{
    m_due->OpenPopup();
}

void CSetTodoDlg::OnNoDueDate()
{
    // The lead list keeps its state: only the boxes go with the date.
    m_program->setChecked(false);
    m_sms->setChecked(false);
}

// Both box handlers ask this first. Qt has already flipped the box when clicked arrives, so
// clearing the boxes here also takes back the user's tick; false tells the caller to stop.
bool CSetTodoDlg::AlarmHasDue()
{
    if (HasDue())
        return true;
    Message(kWarning, kNoDueForAlarm);
    m_program->setChecked(false);
    m_sms->setChecked(false);
    OpenDuePopup();
    return false;
}

void CSetTodoDlg::OnProgramBox(bool checked)
{
    if (AlarmHasDue())
        AlarmRow::ProgramToggled(checked, *m_sms, *m_lead);
}

void CSetTodoDlg::OnSmsBox(bool checked)
{
    if (!AlarmHasDue())
        return;
    CalendarRequests requests(m_session);
    // True means the toggle is settled. Otherwise the user is asked whether to open the phone
    // alarm settings page.
    if (AlarmRow::SmsToggled(checked, *m_program, *m_lead, requests))
        return;
    if (m_messages.Message(this, kSmsCaption, kSmsQuestion, 3)) {
        const QString address = m_session.Url(HostRole::CalendarHost, SmsAlarmTexts::kSettingPath);
        if (m_openLink)
            m_openLink(address);
        else
            m_session.NavigateLoggedIn(address);
        // After a yes the SMS box stays ticked, so the lead time must be selectable.
        m_lead->setEnabled(true);
    } else {
        // After a no the tick is taken back, and the lead list stays enabled only if the program
        // alarm still uses it.
        m_sms->setChecked(false);
        if (!m_program->isChecked())
            m_lead->setEnabled(false);
    }
}

TodoRecord CSetTodoDlg::Collect() const
{
    // Starting from the loaded record carries over what has no control here, such as the id, the
    // parent and the completed flag.
    TodoRecord r = m_record;
    r.title = m_title->text();
    r.importance = m_importance->GetPos();
    r.dueDate = HasDue() ? DueText().trimmed() : QString();
    // Clears just the two bits that have boxes, then sets them again from the boxes. With SMS
    // stored and only the program box ticked, SMS goes, Program comes in and any other bit stays.
    int channels = r.alarmChannels & ~(AlarmChannel::Program | AlarmChannel::Sms);
    if (m_program->isChecked())
        channels |= AlarmChannel::Program;
    if (m_sms->isChecked())
        channels |= AlarmChannel::Sms;
    r.alarmChannels = channels;
    r.alarmLead = m_lead->currentIndex();
    return r;
}

void CSetTodoDlg::Message(const QString &caption, const QString &text)
{
    m_messages.Message(this, caption, text, 0);
}

// Checks the limits between parent and sub to-dos first and sends the request last. A conflict or
// a failed request leaves the dialog open with the user's entries and m_record unchanged.
void CSetTodoDlg::OnSave()
{
    const TodoRecord r = Collect();
    // A dated top-level to-do must still fit its sub to-dos. Any result other than kSubTodosFit
    // stops the save, and all but the importance conflict show the due date message.
    if (!r.isSub && r.HasDueDate()) {
        switch (m_requests.CheckSubTodos(r)) {
        case TodoRequests::kSubTodosFit:
            break;
        case TodoRequests::kSubTodoMoreImportant:
            Message(kProgramCaption, kImportanceConflict);
            return;
        default:
            Message(kProgramCaption, kDueConflict);
            return;
        }
    }
    // A sub to-do may equal its parent's importance but not exceed it: parent 1 and sub 2 is
    // refused, 2 and 2 passes.
    if (r.isSub) {
        // The parent's importance as a number: a parent that could not be read counts as 0 (and as having
        // no due date below), so nothing is written against values that were never seen.
        if (r.parentImportance.toInt() < r.importance) {
            Message(kProgramCaption, kImportanceConflict);
            return;
        }
        if (r.HasDueDate()) {
            const QString wire = DateBox::Dashed(r.dueDate);
            // Without dashes a date compares as a number: 2024-03-15 becomes 20240315, which is
            // refused against a parentDue of 20240310 and accepted against 20240315. The copy is
            // needed because remove edits the string in place.
            const int due = QString(wire).remove(u'-').toInt();
            if (r.parentDue < due) {
                Message(kProgramCaption, kDueConflict);
                return;
            }
        }
    }
    // An empty id is the only thing that separates creating from updating.
    const bool ok = r.id.isEmpty() ? m_requests.CreateTodo(r) : m_requests.UpdateTodo(r);
    if (ok) {
        m_record = r;
        EndDialog(IDOK);
    }
}

void CSetTodoDlg::OnDone()
{
    // Takes the current controls, not the loaded record, so edits not yet saved go along with the
    // completion request.
    TodoRecord r = Collect();
    r.isSub = false; // no parent key in a completion
    if (m_requests.CompleteTodo(r, QDateTime::currentDateTime()))
        EndDialog(IDOK);
}

void CSetTodoDlg::OnDelete()
{
    // Uses the record rather than the controls, so unsaved edits play no part in a deletion.
    if (m_requests.DeleteTodo(m_record))
        EndDialog(IDOK);
}

bool CSetTodoDlg::OnCommand(int id)
{
    switch (id) {
    case IDC_SAVE:
        OnSave();
        return true;
    case IDC_DONE:
        OnDone();
        return true;
    case IDC_DELETE:
        OnDelete();
        return true;
    case IDC_CANCEL:
    case IDC_CLOSE:
        EndDialog(IDCANCEL);
        return true;
    case ID_NODATE:
        OnNoDueDate();
        return true;
    default:
        // Ids not handled here go to the base dialog, whose answer is passed on.
        return COrvoDlg::OnCommand(id);
    }
}

void CSetTodoDlg::keyPressEvent(QKeyEvent *event)
{
    // This editor closes on Escape, unlike the other skinned frames.
    if (event->key() == Qt::Key_Escape) {
        EndDialog(IDCANCEL);
        return;
    }
    if (event->matches(QKeySequence::SelectAll)) {
        // The cast gives null when the focus is not in a line edit; the shortcut is then swallowed
        // without effect.
        if (auto *edit = qobject_cast<QLineEdit *>(focusWidget()))
            edit->selectAll();
        return;
    }
    COrvoDlg::keyPressEvent(event);
}

int CSetTodoDlg::DoModal()
{
    // The controls must be filled before exec starts the modal loop and shows the dialog.
    Init();
    return exec();
}
