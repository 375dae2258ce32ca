/*
 * Runs the appointment editor for a new or an existing event, from building the controls to
 * sending the result to the service. Build creates the controls once, loads calendars, preference
 * and event into m_values, and FillFromValues shows them; the ids, dates and title flags the
 * caller passes must be in place before that. While the user edits, the controls hold the current
 * dates, times, title and alarm, while m_values holds what has no box of its own, such as the
 * repeat rule and completion time. Save merges both into a copy, checks it, and replaces m_values
 * when the write succeeds. m_applyingDates marks date writes made by the program, so that the date
 * rules do not answer them.
 */
#include "editors/setappointmentdlg.h"

#include "editors/alarmrow.h"
#include "editors/categorylist.h"
#include "editors/datetexts.h"
#include "editors/dlgsetappointrecur.h"
#include "editors/dlgsetrecurrence.h"
#include "editors/editorstyle.h"
#include "editors/myedit.h"
#include "editors/quickentry.h"
#include "editors/smsalarmtexts.h"
#include "notify/phonetooltip.h"
#include "orvokit/widgets/controlext.h"
#include "orvokit/widgets/drawhelper.h"
#include "orvokit/widgets/graphicsext.h"
#include "orvokit/widgets/koreanfonts.h"
#include "service/datebox.h"
#include "service/servicesession.h"
#include "service/settingsstore.h"
#include "service/windowopener.h"
#include "skin/orvobutton.h"
#include "skin/orvostatic.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTimer>

using namespace Qt::StringLiterals;

const QString CSetAppointmentDlg::kNewTitle = u"일정 입력"_s;
const QString CSetAppointmentDlg::kEditTitle = u"일정 수정"_s;

namespace {

const QString kMorning = u"오전"_s;
const QString kAfternoon = u"오후"_s;
const QString kHttpPrefix = u"http://"_s;
const QString &kWarning = WindowOpener::kCaptionWarning;
const QString &kNotice = WindowOpener::kCaptionNotice;
const QString kBadDate = u"날짜의 형식이 잘못되었습니다."_s;
const QString kBadStartDate = u"시작 날짜의 형식이 잘못되었습니다."_s;
const QString kBadEndDate = u"종료 날짜의 형식이 잘못되었습니다."_s;
const QString kEndBeforeStart = u"일정의 종료시간은 항상 시작시간보다 늦어야 해요!"_s;
const QString kBadTime = u"시간의 입력형식이 맞지 않습니다. \r\n12시32분 처럼 정확히 입력해주세요!"_s;
const QString kHiddenCalendar =
    u"이 카테고리는 웹캘린더에서 숨김상태로 설정하셨습니다.\r\n즉, 웹캘린더에서 카테고리에 체크하셔야 보실 수 있어요!"_s;
const QString kCategoryCaption = u"카테고리"_s;
const QString kAddCategoryNotice =
    u"카테고리는 웹 캘린더에서 추가/삭제, 혹은 숨길 수 있으며,\r\n이 설정은 Orvoplan에도 똑같이 적용됩니다. "
    u"\r\n단, 변경 후에 Orvoplan를 ‘새로고침’ 하거나 \r\n다시 로그인 했을 때 반영됩니다.\r\n\n지금 "
    u"카테고리를 추가하러 "
    u"이동 하시겠습니까?\r\n"_s;
const QString kCategoryPage = u"/sharp/category_new"_s;

// The closed height of 274 has room for the link row at 203; the description starts at 230 and
// shows once Relayout adds kDescriptionGrowth. The button row has no constant here because its y
// depends on that height.
constexpr int kWidth = 392;
constexpr int kClosedHeight = 274;
constexpr int kLeft = 74;
constexpr int kRowStart = 44;
constexpr int kRowEnd = 69;
constexpr int kRowTitle = 97;
constexpr int kRowCategory = 123;
constexpr int kRowAlarm = 149;
constexpr int kRowButtons = 177;
constexpr int kRowLink = 203;
constexpr int kDescriptionTop = 230;

// "2009-05-19T09:00:00" or "20090519T09:00:00" → "2009-05-19".
QString OccurrenceDay(const QString &occurrence)
{
    // Taking the part before "T" and dropping the dashes brings both spellings to the same eight
    // digits, 20090519, so one cut at 4, 2 and 2 characters serves both.
    QString day = occurrence.section(u'T', 0, 0);
    day.remove(u'-');
    // A day with fewer than eight digits cannot be cut into year, month and day, so it goes back
    // without dashes: "2009-05" gives "200905".
    if (day.size() < 8)
        return day;
    return day.left(4) + u'-' + day.mid(4, 2) + u'-' + day.mid(6, 2);
}

} // namespace

CSetAppointmentDlg::CSetAppointmentDlg(const EditorDeps &deps, QWidget *parent)
    : COrvoDlg(IDD, parent)
    , m_deps(deps)
    , m_requests(deps.session)
{
    setObjectName(u"CSetAppointmentDlg"_s);
    // Modal to its owner only: a modeless window of the program (an alarm pop-up) stays usable meanwhile.
    setWindowModality(Qt::WindowModal);
    // Qt picks a modality here just when none has been set, so the window modality chosen above
    // stays in force.
    setModal(true);
}

// A hint still on screen reports back through a callback that holds this dialog's pointer, so it
// is closed before the dialog goes away.
CSetAppointmentDlg::~CSetAppointmentDlg()
{
    if (m_hint)
        m_hint->close();
}

// Takes the day from the injected clock if there is one, so that the date rules and defaults of
// the dialog follow the same clock.
QDate CSetAppointmentDlg::Today() const
{
    return m_deps.now ? m_deps.now().date() : QDate::currentDate();
}

// Without a message callback the answer is true, which callers read as "yes": Save then goes on
// for a hidden calendar. `notShowAgain` is left untouched in that case, so callers must initialise
// it.
bool CSetAppointmentDlg::Message(const QString &caption, const QString &text, int mode, int *notShowAgain)
{
    if (!m_deps.message)
        return true;
    return m_deps.message(this, caption, text, mode, notShowAgain);
}

// Build has to come before exec, since it creates the controls and loads the data. It runs once,
// so a caller may also have called it earlier to reach the controls.
int CSetAppointmentDlg::DoModal()
{
    Build();
    return exec();
}

// Creates the controls with fixed geometry and no event data. The caption depends on m_eventId, so
// that must be set by now. The signals are connected at the end, when the controls their handlers
// touch exist.
void CSetAppointmentDlg::BuildControls()
{
    resize(kWidth, kClosedHeight);
    InitHelper(0, m_eventId.isEmpty() ? kNewTitle : kEditTitle, 1);
    setStyleSheet(EditorStyle::SheetFor(u"CSetAppointmentDlg"_s));
    setFont(KoreanFonts::Make(KoreanFonts::Dotum(), 12));

    auto name = [](QWidget *w, int id, const char *objectName) {
        w->setObjectName(QLatin1String(objectName));
        CControlExt::SetDlgCtrlID(w, id);
    };
    m_background = new COrvoStatic(this);
    name(m_background, IDC_BACKGROUND, "IDC_BACKGROUND");
    m_background->SetDrawPopupBkgnd(0);
    m_background->lower();

    auto label = [this](const QString &text, const QRect &rect) {
        auto *l = new COrvoStatic(text, this, COrvoStatic::SS_NOPREFIX | COrvoStatic::SS_CENTERIMAGE);
        l->SetFont(KoreanFonts::Dotum(), 12, EditorStyle::kLabelGrey);
        l->setGeometry(rect);
        return l;
    };
    label(u"기간 :"_s, QRect(16, kRowStart, 56, 20));
    label(u"-"_s, QRect(60, kRowEnd, 10, 20));
    label(u"제목 :"_s, QRect(16, kRowTitle, 56, 20));
    label(u"카테고리 :"_s, QRect(16, kRowCategory, 58, 20));
    label(u"알림"_s, QRect(16, kRowAlarm, 56, 20));

    // The morning/afternoon box is a read-only line edit used as a switch. StrongFocus lets it
    // take focus by click or Tab, and the event filter turns that focus into a toggle.
    auto half = [this, &name](int id, const char *objectName, int y) {
        auto *box = new QLineEdit(kMorning, this);
        name(box, id, objectName);
        box->setReadOnly(true);
        box->setAlignment(Qt::AlignCenter);
        box->setGeometry(188, y, 32, 20);
        box->setFocusPolicy(Qt::StrongFocus);
        box->installEventFilter(this);
        return box;
    };
    auto timeBox = [this, &name](int id, const char *objectName, int y) {
        auto *box = new QComboBox(this);
        name(box, id, objectName);
        box->setEditable(true);
        // An editable combo box would otherwise add typed text as a new row on Enter, and the row
        // numbers would no longer match those EditorTimes works with.
        box->setInsertPolicy(QComboBox::NoInsert);
        box->setMaxVisibleItems(12);
        for (int i = 0; i < EditorTimes::kListCount; ++i)
            box->addItem(EditorTimes::ListText(i));
        box->setGeometry(224, y, 80, 20);
        // Watching the popup list, not the box, tells eventFilter when the list opens, which is
        // the last moment the box still shows its text from before the choice.
        box->view()->installEventFilter(this);
        return box;
    };
    m_startDate = new CMyEdit(this);
    name(m_startDate, IDC_STARTDATE, "IDC_STARTDATE");
    m_startDate->setGeometry(kLeft, kRowStart, 110, 20);
    m_startDate->SetMode(0);
    m_startHalf = half(IDC_STARTHALF, "IDC_STARTHALF", kRowStart);
    m_startTime = timeBox(IDC_STARTTIME, "IDC_STARTTIME", kRowStart);
    m_endDate = new CMyEdit(this);
    name(m_endDate, IDC_ENDDATE, "IDC_ENDDATE");
    m_endDate->setGeometry(kLeft, kRowEnd, 110, 20);
    m_endDate->SetMode(0);
    m_endHalf = half(IDC_ENDHALF, "IDC_ENDHALF", kRowEnd);
    m_endTime = timeBox(IDC_ENDTIME, "IDC_ENDTIME", kRowEnd);
    if (m_deps.now) {
        m_startDate->SetToday(Today());
        m_endDate->SetToday(Today());
    }

    m_allDay = new QCheckBox(u"하루종일"_s, this);
    name(m_allDay, IDC_ALLDAY, "IDC_ALLDAY");
    m_allDay->setGeometry(310, kRowStart, 76, 20);

    m_title = new QLineEdit(this);
    name(m_title, IDC_TITLE, "IDC_TITLE");
    m_title->setGeometry(kLeft, kRowTitle, 270, 20);
    m_title->setMaxLength(kTitleLimit);

    m_tip = new COrvoButton(u"?"_s, this);
    name(m_tip, IDC_TIP, "IDC_TIP");
    m_tip->SetDrawWhite();
    m_tip->setGeometry(kLeft + 276, kRowTitle, 20, 20);
    // Pressing the tip button must not take the focus, so that OpenHint can remember the field the
    // user was in.
    m_tip->setFocusPolicy(Qt::NoFocus);
    m_tip->installEventFilter(this);

    m_category = new CCategoryList(this);
    name(m_category, IDC_CATEGORY, "IDC_CATEGORY");
    m_category->setGeometry(kLeft, kRowCategory, 160, 20);

    m_alarmLead = new QComboBox(this);
    name(m_alarmLead, IDC_ALARMLEAD, "IDC_ALARMLEAD");
    for (int i = 0; i < AlarmLeadTimes::kCount; ++i)
        m_alarmLead->addItem(AlarmLeadTimes::LabelAt(i));
    m_alarmLead->setGeometry(kLeft, kRowAlarm, 110, 20);
    m_alarmProgram = new QCheckBox(u"Orvoplan"_s, this);
    name(m_alarmProgram, IDC_ALARMPROGRAM, "IDC_ALARMPROGRAM");
    m_alarmProgram->setGeometry(kLeft + 118, kRowAlarm, 80, 20);
    m_alarmPhone = new QCheckBox(u"휴대폰"_s, this);
    name(m_alarmPhone, IDC_ALARMPHONE, "IDC_ALARMPHONE");
    m_alarmPhone->setGeometry(kLeft + 200, kRowAlarm, 70, 20);

    auto button = [this, &name](int id, const char *objectName, const QString &text, const QRect &rect,
                                bool white) {
        auto *b = new COrvoButton(text, this);
        name(b, id, objectName);
        if (white)
            b->SetDrawWhite();
        else
            b->SetDrawNormal();
        b->setGeometry(rect);
        RouteCommand(b, id);
        return b;
    };
    m_descToggle =
        button(IDC_DESCTOGGLE, "IDC_DESCTOGGLE", u"상세설명"_s, QRect(kLeft, kRowButtons, 62, 19), true);
    m_descToggle->setCheckable(true);
    m_descToggle->setChecked(true);
    m_repeat = button(IDC_REPEAT, "IDC_REPEAT", u"반복설정"_s, QRect(kLeft + 66, kRowButtons, 62, 19), true);
    m_repeatOn =
        button(IDC_REPEATON, "IDC_REPEATON", u"반복"_s, QRect(kLeft + 132, kRowButtons, 40, 19), true);
    m_repeatOn->setCheckable(true);
    // Skinned buttons have no checked face of their own: a checked toggle shows pressed.
    connect(m_repeatOn, &QAbstractButton::toggled, m_repeatOn,
            [this](bool on) { m_repeatOn->SetPreviewState(on ? 3 : 0); });
    connect(m_descToggle, &QAbstractButton::toggled, m_descToggle,
            [this](bool closed) { m_descToggle->SetPreviewState(closed ? 0 : 3); });
    m_switch =
        button(IDC_SWITCH, "IDC_SWITCH", u"기념일 입력"_s, QRect(kWidth - 96, kRowButtons, 76, 19), true);
    m_decoration = new QLabel(this);
    name(m_decoration, IDC_DECORATION, "IDC_DECORATION");
    m_decoration->setPixmap(
        QPixmap::fromImage(CGraphicsExt::KeyedImage(CDrawHelper::LoadBitmapById(170, QSize(14, 13)))));
    m_decoration->setGeometry(kWidth - 114, kRowButtons + 3, 14, 13);

    m_linkOpen = button(IDC_LINKOPEN, "IDC_LINKOPEN", u"링크 추가"_s, QRect(kLeft, kRowLink, 62, 19), true);
    m_linkLabel = label(u"링크 :"_s, QRect(16, kRowLink, 56, 20));
    name(m_linkLabel, IDC_LINKLABEL, "IDC_LINKLABEL");
    m_linkEdit = new QLineEdit(this);
    name(m_linkEdit, IDC_LINKEDIT, "IDC_LINKEDIT");
    m_linkEdit->setMaxLength(kUrlLimit);
    m_linkEdit->setGeometry(kLeft, kRowLink, 214, 20);
    m_linkGo = button(IDC_LINKGO, "IDC_LINKGO", u"열기"_s, QRect(kLeft + 218, kRowLink, 40, 19), true);
    m_linkClose =
        button(IDC_LINKCLOSE, "IDC_LINKCLOSE", u"닫기"_s, QRect(kLeft + 262, kRowLink, 40, 19), true);
    // The link row and the button that opens it share the same place, so the row starts hidden;
    // OpenLinkRow and CloseLinkRow swap the two.
    for (QWidget *w : {static_cast<QWidget *>(m_linkLabel), static_cast<QWidget *>(m_linkEdit),
                       static_cast<QWidget *>(m_linkGo), static_cast<QWidget *>(m_linkClose)})
        w->hide();

    m_description = new QPlainTextEdit(this);
    name(m_description, IDC_DESCRIPTION, "IDC_DESCRIPTION");
    m_description->setGeometry(kLeft, kDescriptionTop, kWidth - kLeft - 20, kDescriptionGrowth - 10);
    m_description->setTabChangesFocus(true);
    m_description->hide();

    // The y of 0 in this group is provisional: Relayout keeps each x and sets y from the dialog
    // height. Done and undone share x 14 because FillFromValues shows at most one of them.
    m_done = button(IDC_DONE, "IDC_DONE", u"완료"_s, QRect(14, 0, 50, 19), true);
    m_undone = button(IDC_UNDONE, "IDC_UNDONE", u"완료취소"_s, QRect(14, 0, 62, 19), true);
    m_delete = button(IDC_DELETE, "IDC_DELETE", u"삭제"_s, QRect(82, 0, 50, 19), true);
    m_save = button(IDC_SAVE, "IDC_SAVE", u"저장"_s, QRect(kWidth - 150, 0, 67, 19), false);
    m_cancel = button(IDC_CANCEL, "IDC_CANCEL", u"취소"_s, QRect(kWidth - 80, 0, 67, 19), false);
    m_done->hide();
    m_undone->hide();
    m_delete->hide();

    m_closedHeight = kClosedHeight;

    // `clicked` here and `activated` below fire for user actions, not for setChecked or
    // setCurrentIndex. Filling the dialog therefore does not run these handlers, and code that
    // changes the all-day box itself must call ApplyAllDay afterwards.
    connect(m_allDay, &QCheckBox::clicked, this, [this] { ApplyAllDay(); });
    connect(m_startTime, qOverload<int>(&QComboBox::activated), this, &CSetAppointmentDlg::OnStartTimeChosen);
    connect(m_endTime, qOverload<int>(&QComboBox::activated), this, &CSetAppointmentDlg::OnEndTimeChosen);
    connect(m_startDate, &CMyEdit::dateWritten, this, &CSetAppointmentDlg::OnStartDateWritten);
    connect(m_endDate, &CMyEdit::dateWritten, this, &CSetAppointmentDlg::OnEndDateWritten);
    connect(m_category, qOverload<int>(&QComboBox::activated), this, &CSetAppointmentDlg::OnCategoryChosen);
    connect(m_alarmProgram, &QCheckBox::clicked, this, &CSetAppointmentDlg::OnProgramBox);
    connect(m_alarmPhone, &QCheckBox::clicked, this, &CSetAppointmentDlg::OnPhoneBox);
    // A shared event's title snaps back to its remembered text after an edit. textEdited is not
    // emitted by setText, so the restore does not call this handler again.
    connect(m_title, &QLineEdit::textEdited, this, [this] {
        if (m_shared && m_title->text() != m_sharedTitle)
            m_title->setText(m_sharedTitle);
    });
    // textChanged, unlike textEdited, also fires for setPlainText. The comparison ends the
    // recursion: the restore triggers this once more, finds equal texts and stops.
    connect(m_description, &QPlainTextEdit::textChanged, this, [this] {
        if (m_shared && m_description->toPlainText() != m_sharedDescription)
            m_description->setPlainText(m_sharedDescription);
    });
}

// Loads in the order the data depends on: calendars first because the event load needs them, then
// the preference, then the event or the defaults for a new one, and the controls last. A second
// call does nothing, so nothing the user has typed is overwritten.
void CSetAppointmentDlg::Build()
{
    if (m_built)
        return;
    m_built = true;
    BuildControls();

    // The calendars, the first one selected, then the preference.
    m_requests.LoadCalendars(m_calendars);
    // An index of -1 stands for "no calendar"; FillFromValues then leaves the category box alone
    // and SelectedCalendar can return null.
    m_values.calendarIndex = m_calendars.items.isEmpty() ? -1 : 0;
    m_requests.LoadPreference(m_useEventUrl);

    if (!m_eventId.isEmpty()) {
        // The occurrence goes into m_values before the load, because LoadEvent is handed the same
        // object to work on.
        m_values.occurrenceStart = m_occurrenceStart;
        m_values.occurrenceEnd = m_occurrenceEnd;
        const qint32 firstId = m_calendars.items.isEmpty() ? 0 : m_calendars.items.first().ItemData();
        m_requests.LoadEvent(firstId, m_eventId, m_calendars, m_values);
    } else {
        // A preset date of at least eight characters wins over today. The new event starts as
        // all-day, yet its times are chosen as well, so clearing the all-day box offers a usable
        // start and end at once.
        const QDateTime now = m_deps.now ? m_deps.now() : QDateTime::currentDateTime();
        const EditorTimes::NewEventTimes times = EditorTimes::ForNewEvent(now.time());
        const QString day =
            m_presetDate.size() >= 8 ? DateBox::FromCompact(m_presetDate) : DateBox::Format(now.date());
        m_values.startDate = m_values.endDate = day;
        m_values.allDay = true;
        // A new event may not go into a read-only calendar: the one the service lists is left out.
        for (int i = 0; i < m_calendars.RealCount(); ++i)
            if (m_calendars.items.at(i).writable == 0) {
                m_calendars.items.removeAt(i);
                break;
            }
        // The removal may have emptied the list or taken its first calendar, so the default
        // selection is worked out again.
        m_values.calendarIndex = m_calendars.items.isEmpty() ? -1 : 0;
        m_category->SetCalendars(&m_calendars);
        m_startTime->setCurrentIndex(times.startIndex);
        m_endTime->setCurrentIndex(times.endIndex);
        SetStartAfternoon(times.startAfternoon);
        SetEndAfternoon(times.endAfternoon);
    }
    // The category box needs its rows before FillFromValues, which checks calendarIndex against
    // the row count before selecting it.
    m_category->SetCalendars(&m_calendars);
    FillFromValues();
    // A new event takes the alarm of its calendar. This must follow FillFromValues, which writes
    // the plain defaults of m_values into the same boxes; an existing event keeps its own alarm.
    if (m_eventId.isEmpty() && SelectedCalendar())
        ApplyCalendarAlarm(*SelectedCalendar());
    if (m_calendars.warnNoCalendar)
        Message(kWarningCaption.toString(), kNoCalendarWarning.toString());
}

// Rows of the category box and entries of m_calendars.items match by index. The result is null
// before the controls are built or when no row is selected, and it points into the list, so it
// must not be kept across a change of that list.
const _comboItem *CSetAppointmentDlg::SelectedCalendar() const
{
    const int index = m_category ? m_category->currentIndex() : -1;
    if (index < 0 || index >= m_calendars.items.size())
        return nullptr;
    return &m_calendars.items.at(index);
}

// Selects the row with exactly this text, leaving row 0 out of the search. If no row matches, the
// typed row is selected first and the text written second, since selecting a row replaces what the
// edit field shows.
void CSetAppointmentDlg::SetTimeBox(QComboBox *box, const QString &text)
{
    for (int i = 1; i < box->count(); ++i)
        if (box->itemText(i) == text) {
            box->setCurrentIndex(i);
            return;
        }
    box->setCurrentIndex(EditorTimes::kTypedIndex);
    box->setEditText(text);
}

// Copies m_values into the controls. The order matters: texts and category come first, then the
// shared and read-only states that depend on the selected category, then enabling and layout,
// which depend on those states.
void CSetAppointmentDlg::FillFromValues()
{
    const bool existing = !m_eventId.isEmpty();
    // Both dates are written under the guard. Without it, the start date would be judged against
    // an end box that has not been filled yet.
    m_applyingDates = true;
    m_startDate->WriteText(m_values.startDate);
    m_endDate->WriteText(m_values.endDate);
    m_applyingDates = false;
    // A new event skips this block because Build has already set its times and halves from the
    // clock.
    if (existing) {
        SetTimeBox(m_startTime, ShownTime(m_values.startHour, m_values.startMinute));
        SetTimeBox(m_endTime, ShownTime(m_values.endHour, m_values.endMinute));
        SetStartAfternoon(IsAfternoon(m_values.startHour));
        SetEndAfternoon(IsAfternoon(m_values.endHour));
        m_title->setText(m_values.title);
        m_description->setPlainText(m_values.description);
    }
    m_allDay->setChecked(m_values.allDay);
    if (m_values.calendarIndex >= 0 && m_values.calendarIndex < m_category->count())
        m_category->setCurrentIndex(m_values.calendarIndex);
    m_alarmProgram->setChecked(m_values.alarm.programBox);
    m_alarmPhone->setChecked(m_values.alarm.phoneBox);
    m_alarmLead->setCurrentIndex(m_values.alarm.leadIndex);
    m_alarmLead->setEnabled(m_values.alarm.leadListEnabled);
    UpdateRepeatIndicator();

    const _comboItem *calendar = SelectedCalendar();
    // The read-only test looks at the selected category, so it has to wait until the category box
    // has been set above.
    const bool readOnly = ReadOnlyEvent();
    if (existing) {
        const bool done = !m_values.completedAt.isEmpty();
        m_undone->setVisible(done && !readOnly);
        m_done->setVisible(!done && !readOnly);
        m_delete->setVisible(!readOnly);
        if (!m_values.url.isEmpty() || m_useEventUrl)
            OpenLinkRow();
        m_switch->hide();
        m_decoration->hide();
        if (m_values.descriptionOpen) {
            // The loaded flag says the area should be open, but ToggleDescription flips it.
            // Clearing it first makes the flip end at open; left true, the call would close the
            // area.
            m_values.descriptionOpen = false;
            ToggleDescription();
        }
    } else if (m_useEventUrl) {
        OpenLinkRow();
    }
    // m_shared is set after the texts are in place. If it were already on, writing the description
    // would fire textChanged and the handler would put back the still empty remembered text.
    m_shared = calendar && calendar->IsShared();
    if (readOnly) {
        for (QWidget *w : std::initializer_list<QWidget *>{m_startDate, m_endDate, m_startHalf, m_endHalf,
                                                           m_startTime, m_endTime, m_allDay, m_repeat,
                                                           m_repeatOn, m_linkEdit, m_category})
            w->setEnabled(false);
        // The service takes no change of it either: the texts can be read and copied, the alarm and save
        // stay off.
        m_title->setReadOnly(true);
        m_description->setReadOnly(true);
        for (QWidget *w : std::initializer_list<QWidget *>{m_alarmProgram, m_alarmPhone, m_alarmLead, m_save})
            w->setEnabled(false);
    }
    // ApplyAllDay reads m_shared and the read-only state, so it runs after both are known. The
    // final focus on the title also takes back the focus that opening the description may have
    // moved.
    ApplyAllDay();
    ApplySharedLimits();
    Relayout();
    m_title->setFocus();
}

void CSetAppointmentDlg::ApplySharedLimits()
{
    if (!m_shared) {
        m_title->setMaxLength(kTitleLimit);
        return;
    }
    // Only the alarm of another user's event can change: the texts stay as they came.
    m_sharedTitle = m_title->text();
    // Reading the text back from the widget, not from m_values, gives the form with the widget's
    // own line breaks, so the comparison in the textChanged handler does not see a difference
    // where there is none.
    m_sharedDescription = m_description->toPlainText();
    // With the limit at the present length nothing can be added: a title of 12 characters gets a
    // limit of 12. The textEdited handler undoes deletions and replacements, and also the one
    // character an empty title still admits through the minimum of 1.
    m_title->setMaxLength(qMax(1, int(m_sharedTitle.size())));
}

void CSetAppointmentDlg::SetTitleText(const QString &title)
{
    if (m_title)
        m_title->setText(title);
    else
        m_values.title = title;
}

// The text of the half box is the state itself; there is no separate flag, so writers must use
// exactly the two constants.
bool CSetAppointmentDlg::StartAfternoon() const
{
    return m_startHalf->text() == kAfternoon;
}

bool CSetAppointmentDlg::EndAfternoon() const
{
    return m_endHalf->text() == kAfternoon;
}

void CSetAppointmentDlg::SetStartAfternoon(bool afternoon)
{
    m_startHalf->setText(afternoon ? kAfternoon : kMorning);
}

void CSetAppointmentDlg::SetEndAfternoon(bool afternoon)
{
    m_endHalf->setText(afternoon ? kAfternoon : kMorning);
}

// Decides whether times and halves can be edited: not for all-day, shared or read-only events. The
// date boxes are left out because an all-day event still needs its dates.
void CSetAppointmentDlg::ApplyAllDay()
{
    const bool enable = !m_allDay->isChecked() && !m_shared && !ReadOnlyEvent();
    for (QWidget *w : std::initializer_list<QWidget *>{m_startHalf, m_endHalf, m_startTime, m_endTime})
        w->setEnabled(enable);
}

// Closed, the height is 274: the background runs from y 33 for 205 pixels down to 238 and the
// buttons sit at 246. Opening the description adds kDescriptionGrowth to the background height and
// to the button position alike.
void CSetAppointmentDlg::Relayout()
{
    const int height = m_closedHeight + (m_values.descriptionOpen ? kDescriptionGrowth : 0);
    SetDialogSizePopup(CRect(0, 0, kWidth, height), 0);
    m_background->setGeometry(6, 33, kWidth - 12, height - 33 - 36);
    for (COrvoButton *b : {m_done, m_undone, m_delete, m_save, m_cancel})
        b->move(b->x(), height - 28);
}

// --- control rules -------------------------------------------------------------------------------------

void CSetAppointmentDlg::OnStartTimeChosen(int index)
{
    // The end half follows the start half before anything else, so this also holds when the user
    // goes on to type a time. For a listed time, the computed half below replaces it.
    SetEndAfternoon(StartAfternoon());
    if (index == EditorTimes::kTypedIndex) {
        // The user types: the box keeps what it showed, ready for editing.
        m_startTime->setEditText(m_startTimeRemembered);
        m_startTime->lineEdit()->selectAll();
        m_startTime->setFocus();
        return;
    }
    // The end follows from the chosen row and half. A negative endIndex means the end time stays
    // as it is.
    const EditorTimes::EndForStart end = EditorTimes::ForStartChoice(index, StartAfternoon());
    if (end.endIndex >= 0)
        m_endTime->setCurrentIndex(end.endIndex);
    SetEndAfternoon(end.endAfternoon);
    if (end.endNextDay) {
        // An end past midnight moves the end date one day on from what its box shows, for example
        // from 19 to 20 May, or from today if the box does not read as a date.
        const QDate current = DateBox::Read(m_endDate->text()).value_or(Today());
        m_applyingDates = true;
        m_endDate->WriteText(DateBox::Format(current.addDays(1)));
        m_applyingDates = false;
    }
}

void CSetAppointmentDlg::OnEndTimeChosen(int index)
{
    // Choosing a listed end time changes nothing else; whether it lies after the start is checked
    // in Save. The typed row gets back the text the box had when its list opened.
    if (index == EditorTimes::kTypedIndex) {
        m_endTime->setEditText(m_endTimeRemembered);
        m_endTime->lineEdit()->selectAll();
        m_endTime->setFocus();
    }
}

void CSetAppointmentDlg::OnStartHalfFocused()
{
    // Flipping the start half can pull the end along, so both halves and both times go in and the
    // new halves come out, with a flag when the end falls on the next day.
    const EditorTimes::Halves halves = EditorTimes::ToggleStartHalf(
        StartAfternoon(), EndAfternoon(), m_startTime->currentText(), m_endTime->currentText());
    if (halves.endNextDay) {
        const QDate current = DateBox::Read(m_endDate->text()).value_or(Today());
        m_applyingDates = true;
        m_endDate->WriteText(DateBox::Format(current.addDays(1)));
        m_applyingDates = false;
    }
    SetStartAfternoon(halves.startAfternoon);
    SetEndAfternoon(halves.endAfternoon);
    m_startTime->setFocus();
}

void CSetAppointmentDlg::OnEndHalfFocused()
{
    // Flips the end half alone, leaving start and dates as they are. Passing the focus on lets the
    // next click on the half box raise a new focus event and flip it again.
    SetEndAfternoon(!EndAfternoon());
    m_endTime->setFocus();
}

void CSetAppointmentDlg::WarnBadDate()
{
    Message(kWarning, kBadDate);
}

// Runs the date rule for the box just written and returns true when it was accepted, which lets
// the caller move the focus on. Writes by the program and ignored edits return false silently; an
// unreadable date returns false after a warning, with both boxes left as they are.
bool CSetAppointmentDlg::ApplyDateRule(bool startWritten)
{
    if (m_applyingDates)
        return false;
    DateTexts::DateRange dates{m_startDate->text(), m_endDate->text()};
    const DateTexts::DateEdit result = startWritten ? DateTexts::ApplyStartDateRule(dates, Today())
                                                    : DateTexts::ApplyEndDateRule(dates, Today());
    if (result == DateTexts::DateEdit::Ignored)
        return false;
    if (result == DateTexts::DateEdit::Invalid) {
        WarnBadDate();
        return false;
    }
    // Only the other box moves; writing it must not run its own rule.
    m_applyingDates = true;
    if (dates.start != m_startDate->text())
        m_startDate->WriteText(dates.start);
    if (dates.end != m_endDate->text())
        m_endDate->WriteText(dates.end);
    m_applyingDates = false;
    return true;
}

void CSetAppointmentDlg::OnStartDateWritten()
{
    // With all-day on, the time box is disabled and the focus stays where it is.
    if (ApplyDateRule(true) && m_startTime->isEnabled())
        m_startTime->setFocus();
}

void CSetAppointmentDlg::OnEndDateWritten()
{
    if (ApplyDateRule(false) && m_endTime->isEnabled())
        m_endTime->setFocus();
}

void CSetAppointmentDlg::SelectCategory(int index)
{
    m_category->setCurrentIndex(index);
    m_values.calendarIndex = index;
}

void CSetAppointmentDlg::OnCategoryChosen(int index)
{
    if (index < 0 || index >= m_calendars.items.size())
        return;
    const _comboItem &calendar = m_calendars.items.at(index);
    // An entry whose ItemData is 0 is no calendar but the command to open the category page. With
    // the help setting at 0 the user is asked first, and the "do not show again" answer is stored
    // on yes; any other setting opens the page without asking.
    if (calendar.ItemData() == 0) {
        const int helpSetting = m_deps.settings.ReadNumber(SettingIndex::OneViewHelpNew);
        if (helpSetting == 0) {
            int notShowAgain = 0;
            if (Message(kCategoryCaption, kAddCategoryNotice, EditorDeps::kSuppressibleQuestion,
                        &notShowAgain)) {
                m_deps.settings.WriteNumber(SettingIndex::OneViewHelpNew, notShowAgain);
                if (m_deps.openServicePage)
                    m_deps.openServicePage(kCategoryPage);
            }
        } else if (m_deps.openServicePage) {
            m_deps.openServicePage(kCategoryPage);
        }
        // The command row must not stay selected, because Save does not accept it as a calendar.
        // The first row can be that same command when the list has no calendars, hence the
        // ItemData test before taking over its alarm.
        SelectCategory(0);
        if (SelectedCalendar() && SelectedCalendar()->ItemData() != 0)
            ApplyCalendarAlarm(*SelectedCalendar());
    } else {
        m_values.calendarIndex = index;
        ApplyCalendarAlarm(calendar);
    }
    m_title->setFocus();
}

// Clears both boxes and the lead time before applying the calendar's bits, so nothing remains from
// the calendar chosen before. Either channel is enough to enable the lead time list.
void CSetAppointmentDlg::ApplyCalendarAlarm(const _comboItem &calendar)
{
    m_alarmProgram->setChecked(false);
    m_alarmPhone->setChecked(false);
    m_alarmLead->setEnabled(false);
    m_alarmLead->setCurrentIndex(AlarmLeadTimes::kDefaultIndex);
    if (calendar.alarmType == 0)
        return;
    if (calendar.alarmType & AlarmChannel::Program) {
        m_alarmProgram->setChecked(true);
        m_alarmLead->setEnabled(true);
    }
    if (calendar.alarmType & AlarmChannel::Sms) {
        m_alarmPhone->setChecked(true);
        m_alarmLead->setEnabled(true);
    }
    m_alarmLead->setCurrentIndex(AlarmLeadTimes::IndexOf(calendar.deltaSec));
    // The whole bit set is kept, not just the two channels with boxes, because Save replaces those
    // two bits and carries the others along.
    m_values.alarm.alarmType = calendar.alarmType;
}

void CSetAppointmentDlg::OnProgramBox()
{
    AlarmRow::ProgramToggled(m_alarmProgram->isChecked(), *m_alarmPhone, *m_alarmLead);
}

void CSetAppointmentDlg::OnPhoneBox()
{
    // A true result means the toggle has been dealt with. On false the user is offered the phone
    // settings page, and the box goes back to unchecked whatever the answer.
    if (AlarmRow::SmsToggled(m_alarmPhone->isChecked(), *m_alarmProgram, *m_alarmLead, m_requests))
        return;
    if (Message(SmsAlarmTexts::kCaption, SmsAlarmTexts::kQuestion, 3)) {
        if (m_deps.openServicePage)
            m_deps.openServicePage(SmsAlarmTexts::kSettingPath);
        m_alarmLead->setEnabled(true);
    }
    m_alarmPhone->setChecked(false);
}

void CSetAppointmentDlg::ToggleDescription()
{
    // The flag in m_values leads, and the button's check state is set from it. A mouse click has
    // already flipped the button while the Enter key has not; setting the state outright makes
    // both end the same.
    m_values.descriptionOpen = !m_values.descriptionOpen;
    m_description->setVisible(m_values.descriptionOpen);
    // The toggle's check state is 1 while the area is closed.
    m_descToggle->setChecked(!m_values.descriptionOpen);
    Relayout();
    if (m_values.descriptionOpen)
        m_description->setFocus();
    else
        m_title->setFocus();
}

// Tests isHidden, not isVisible: the row counts as open even while the dialog itself is not on
// screen, for instance during Build.
bool CSetAppointmentDlg::IsLinkRowOpen() const
{
    return m_linkEdit && !m_linkEdit->isHidden();
}

void CSetAppointmentDlg::OpenLinkRow()
{
    // An empty field gets the stored link or, without one, the bare prefix with the cursor behind
    // it. Text already in the field survives closing and reopening the row.
    if (m_values.url.isEmpty() && m_linkEdit->text().isEmpty()) {
        m_linkEdit->setText(kHttpPrefix);
        m_linkEdit->setCursorPosition(int(kHttpPrefix.size()));
    } else if (!m_values.url.isEmpty() && m_linkEdit->text().isEmpty()) {
        m_linkEdit->setText(m_values.url);
    }
    for (QWidget *w : std::initializer_list<QWidget *>{m_linkEdit, m_linkGo, m_linkClose, m_linkLabel})
        w->show();
    m_linkOpen->hide();
}

void CSetAppointmentDlg::CloseLinkRow()
{
    // Hiding the row does not clear its text. Save reads the field while the row is open; with the
    // row closed, the link stored in m_values goes out unchanged.
    for (QWidget *w : std::initializer_list<QWidget *>{m_linkEdit, m_linkGo, m_linkClose, m_linkLabel})
        w->hide();
    m_linkOpen->show();
}

void CSetAppointmentDlg::UpdateRepeatIndicator()
{
    m_repeatOn->setChecked(m_values.repeating);
}

void CSetAppointmentDlg::OnRepeat()
{
    CDlgSetAppointRecur recur(this);
    // The repeat dialog gets the start date from the box, so it works with the date as edited, not
    // as loaded.
    recur.m_StartDate = DateBox::Read(m_startDate->text()).value_or(Today());
    recur.m_RepeatOn = m_values.repeating ? 1 : 0;
    recur.m_RuleText = m_values.rrule;
    recur.SetMessenger(
        [this](const QString &caption, const QString &text) { return Message(caption, text); });
    if (recur.DoModal() == CDlgSetAppointRecur::IDOK) {
        m_values.repeating = recur.m_RepeatOn != 0;
        m_values.rrule = recur.m_RuleText;
    } else {
        // On cancel the on/off state is still taken over, but the rule text is not.
        m_values.repeating = recur.m_RepeatOn != 0;
    }
    UpdateRepeatIndicator();
}

void CSetAppointmentDlg::OnRepeatIndicator()
{
    if (m_values.repeating) {
        // Switching repetition off keeps the rule text, so OnRepeat can offer the same rule when
        // it is switched on again.
        m_values.repeating = false;
        UpdateRepeatIndicator();
    } else {
        // The click has already checked the button although nothing repeats yet. This resets it
        // while the repeat dialog is open, and OnRepeat sets the final state.
        UpdateRepeatIndicator();
        OnRepeat();
    }
}

// Marks the event done or not done by way of Save, so other edits are checked and sent along with
// it. m_skipScope suppresses the question about which occurrences to change, and it is reset
// because the dialog stays open if Save stops early.
void CSetAppointmentDlg::OnDone(bool done)
{
    const QDateTime now = m_deps.now ? m_deps.now() : QDateTime::currentDateTime();
    m_values.completedAt = done ? now.toString(u"yyyy-MM-ddTHH:mm:ss"_s) : QString();
    m_skipScope = true;
    Save();
    m_skipScope = false;
}

void CSetAppointmentDlg::OnSwitch()
{
    // Opened from the anniversary editor, this dialog does not open another one: it leaves its
    // title in m_handBackTitle and ends with the code that tells the caller to go back.
    if (m_fromAnniversary) {
        m_handBackTitle = m_title->text();
        EndDialog(kEndToAnniversary);
        return;
    }
    if (!m_deps.switchToAnniversary)
        return;
    QString title = m_title->text();
    // Shown again, a dialog that was never moved is centred anew; one that grew meanwhile would jump.
    const QPoint at = pos();
    hide();
    const int code = m_deps.switchToAnniversary(this, m_startDate->text(), title);
    // The same code from the other editor means the user came back here, so the dialog reappears
    // at its old place with `title` in the box. Any other result ends this dialog as well.
    if (code == kEndToAnniversary) {
        m_title->setText(title);
        move(at);
        show();
        m_title->setFocus();
        return;
    }
    EndDialog(kEndOk);
}

CPhoneToolTip *CSetAppointmentDlg::Hint() const
{
    return m_hint;
}

void CSetAppointmentDlg::OpenHint()
{
    if (m_hint)
        return;
    // The focus is noted before the hint window exists, since opening it can move the focus.
    // OnTipClosed returns there.
    m_focusBeforeHint = focusWidget();
    auto *hint = new CPhoneToolTip;
    // The hint reports through OnCommand, where ID_TIPCLOSED leads to OnTipClosed.
    hint->SetNotify(this, [this](int id) { OnCommand(id); });
    const QPoint at = m_tip->mapToGlobal(QPoint(0, m_tip->height()));
    if (!hint->Create(this, at.x() - 10, at.y() + 4)) {
        delete hint;
        return;
    }
    m_hint = hint;
}

void CSetAppointmentDlg::OnTipClosed()
{
    // The title takes the focus if no field had it before, or if that widget has since been
    // destroyed.
    QWidget *back = m_focusBeforeHint ? m_focusBeforeHint.data() : m_title;
    activateWindow();
    back->setFocus();
}

// --- saving ----------------------------------------------------------------------------------------------

void CSetAppointmentDlg::RunQuickEntry()
{
    // Passes a snapshot of the boxes to the quick entry reader, which may change any of it, and
    // then writes the results back. Save calls this before reading the controls, so that it sends
    // what the reader made of the title.
    QuickEntryFields fields;
    fields.startDate = m_startDate->text();
    fields.startAfternoon = StartAfternoon();
    fields.startTime = m_startTime->currentText();
    fields.endDate = m_endDate->text();
    fields.endAfternoon = EndAfternoon();
    fields.endTime = m_endTime->currentText();
    fields.allDay = m_allDay->isChecked();
    fields.title = m_title->text();
    QuickEntryReader reader(Today());
    reader.Read(fields);
    // The reader has applied the date rules itself; the boxes only take its results.
    m_applyingDates = true;
    if (fields.startDate != m_startDate->text())
        m_startDate->WriteText(fields.startDate);
    if (fields.endDate != m_endDate->text())
        m_endDate->WriteText(fields.endDate);
    m_applyingDates = false;
    SetStartAfternoon(fields.startAfternoon);
    SetEndAfternoon(fields.endAfternoon);
    if (fields.startTimeSet) {
        // Times the reader has set go in as typed text, since they may match no row of the list.
        // The row is selected first because selecting it replaces the edit text.
        m_startTime->setCurrentIndex(EditorTimes::kTypedIndex);
        m_startTime->setEditText(fields.startTime);
    }
    if (fields.endTimeSet) {
        m_endTime->setCurrentIndex(EditorTimes::kTypedIndex);
        m_endTime->setEditText(fields.endTime);
    }
    m_allDay->setChecked(fields.allDay);
    ApplyAllDay();
    if (!m_shared)
        m_title->setText(fields.title);
}

// Applies to existing events alone; a new one or one without a selected calendar gives false.
bool CSetAppointmentDlg::ReadOnlyEvent() const
{
    const _comboItem *calendar = SelectedCalendar();
    return !m_eventId.isEmpty() && calendar && calendar->writable == 0;
}

// Checks in a fixed order: times, calendar, hidden calendar, start date, end date, then their
// sequence. The first failure ends the save with the dialog still open.
void CSetAppointmentDlg::Save()
{
    // Reached from the keyboard although the button is off: a read-only event is never sent.
    if (ReadOnlyEvent())
        return;
    if (!m_shared)
        RunQuickEntry();

    // The times must be readable for an all-day event too, because they are stored in the values
    // in either case.
    const auto startTime = DateTexts::ReadTime(m_startTime->currentText());
    const auto endTime = DateTexts::ReadTime(m_endTime->currentText());
    if (!startTime || !endTime) {
        Message(kNotice, kBadTime);
        return;
    }
    const _comboItem *calendar = SelectedCalendar();
    if (!calendar || calendar->ItemData() == 0)
        return;
    if (calendar->visible == 0 && !Message(kNotice, kHiddenCalendar))
        return;

    const auto start = DateBox::Read(m_startDate->text());
    if (!start) {
        Message(kWarning, kBadStartDate);
        return;
    }
    const auto end = DateBox::Read(m_endDate->text());
    if (!end) {
        Message(kWarning, kBadEndDate);
        return;
    }
    // Working on a copy leaves m_values as it was if a later step stops. It also carries along
    // what no control holds, such as the repeat rule and the completion time.
    EventValues values = m_values;
    values.title = m_title->text();
    values.allDay = m_allDay->isChecked();
    values.startDate = DateBox::Format(*start);
    values.endDate = DateBox::Format(*end);
    values.startHour = DateTexts::HourOfDay(*startTime, StartAfternoon());
    values.startMinute = startTime->minute;
    values.endHour = DateTexts::HourOfDay(*endTime, EndAfternoon());
    values.endMinute = endTime->minute;
    if (!values.allDay) {
        const QDateTime from(*start, QTime(values.startHour, values.startMinute));
        const QDateTime to(*end, QTime(values.endHour, values.endMinute));
        // The end must be strictly later: 09:00 to 09:00 on one day is refused, while 22:00 to
        // 01:00 passes if the end date is the next day. All-day events skip this test.
        const bool ordered = to > from;
        if (!ordered) {
            Message(kWarning, kEndBeforeStart);
            return;
        }
    }
    if (IsLinkRowOpen()) {
        const QString url = m_linkEdit->text().trimmed().left(kUrlLimit);
        // The bare prefix that OpenLinkRow puts in counts as no link.
        values.url = url == kHttpPrefix ? QString() : url;
    }
    // A plain text edit has no maximum length of its own, unlike the title and link fields, so the
    // limit is applied here.
    values.description = m_description->toPlainText().left(kDescriptionLimit);
    values.calendarIndex = m_category->currentIndex();
    EventAlarmState &alarm = values.alarm;
    alarm.programBox = m_alarmProgram->isChecked();
    alarm.phoneBox = m_alarmPhone->isChecked();
    alarm.leadListEnabled = m_alarmLead->isEnabled();
    alarm.leadIndex = m_alarmLead->currentIndex();
    // Clears the two bits that have boxes and sets them anew; other bits pass through. With both
    // set before and just the phone box checked now, the Program bit goes, Sms stays and the rest
    // is unchanged.
    alarm.alarmType = (alarm.alarmType & ~(AlarmChannel::Program | AlarmChannel::Sms)) |
                      (alarm.programBox ? AlarmChannel::Program : 0) |
                      (alarm.phoneBox ? AlarmChannel::Sms : 0);

    bool written = false;
    if (m_eventId.isEmpty()) {
        written = m_requests.CreateEvent(values, *calendar);
    } else {
        ChangeScope scope = ChangeScope::None;
        // The scope is asked for when a repeating event was opened at one of its occurrences.
        // Otherwise, and when called from OnDone, it stays None.
        if (values.repeating && m_values.repeating && !m_occurrenceStart.isEmpty() && !m_skipScope) {
            CDlgSetRecurrence dialog(this);
            const QString day = OccurrenceDay(m_occurrenceStart);
            dialog.m_bDeleteMode = false;
            // seriesStart may carry a time after the day, so the day is looked for inside it:
            // "2009-05-19T09:00:00" contains "2009-05-19", which marks the first occurrence.
            dialog.m_bFirstOccurrence = m_values.seriesStart.contains(day);
            if (dialog.DoModal() != 1)
                return;
            scope = dialog.Scope();
        }
        // For a shared event just the alarm is sent, as an update if the service already has one
        // and as a new alarm if not. The other edited values do not go out.
        if (!m_shared)
            written = m_requests.UpdateEvent(m_eventId, values, *calendar, scope);
        else if (alarm.hasServiceAlarm)
            written = m_requests.UpdateEventAlarm(m_eventId, alarm);
        else
            written = m_requests.CreateEventAlarm(m_eventId, alarm);
    }
    // A failed write leaves everything as the user typed it, for another try or cancel.
    if (written) {
        m_values = values;
        EndDialog(kEndOk);
    }
}

void CSetAppointmentDlg::Delete()
{
    // The calendar supplies the id the service needs, so without a selection nothing is deleted.
    // Backing out of the scope question also leaves the event alone, and a failed request keeps
    // the dialog open.
    const _comboItem *calendar = SelectedCalendar();
    if (m_eventId.isEmpty() || !calendar)
        return;
    ChangeScope scope = ChangeScope::None;
    if (m_values.repeating && !m_occurrenceStart.isEmpty()) {
        CDlgSetRecurrence dialog(this);
        dialog.m_bDeleteMode = true;
        dialog.m_bFirstOccurrence = m_values.seriesStart.contains(OccurrenceDay(m_occurrenceStart));
        if (dialog.DoModal() != 1)
            return;
        scope = dialog.Scope();
    }
    if (m_requests.DeleteEvent(calendar->ItemData(), m_eventId, scope, m_occurrenceStart))
        EndDialog(kEndOk);
}

// --- routing ---------------------------------------------------------------------------------------------

bool CSetAppointmentDlg::OnCommand(int id)
{
    switch (id) {
    case IDC_SAVE:
        Save();
        return true;
    case IDC_CANCEL:
    case IDC_CLOSE:
        EndDialog(kEndCancel);
        return true;
    case IDC_DELETE:
        Delete();
        return true;
    case IDC_DONE:
        OnDone(true);
        return true;
    case IDC_UNDONE:
        OnDone(false);
        return true;
    case IDC_DESCTOGGLE:
        ToggleDescription();
        return true;
    case IDC_LINKOPEN:
        OpenLinkRow();
        // The focus is set here and not in OpenLinkRow, because FillFromValues opens the row too
        // and wants the focus on the title.
        m_linkEdit->setFocus();
        return true;
    case IDC_LINKCLOSE:
        CloseLinkRow();
        return true;
    case IDC_LINKGO:
        if (m_deps.openLink)
            m_deps.openLink(m_linkEdit->text().trimmed());
        return true;
    case IDC_REPEAT:
        OnRepeat();
        return true;
    case IDC_REPEATON:
        OnRepeatIndicator();
        return true;
    case IDC_SWITCH:
        OnSwitch();
        return true;
    case ID_TIPCLOSED:
        OnTipClosed();
        return true;
    default:
        return COrvoDlg::OnCommand(id);
    }
}

void CSetAppointmentDlg::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Line edits pass Enter on to the dialog, so it saves from the title or a date box. On the
        // description toggle it opens or closes the area instead, and in the description itself it
        // must not save, as it belongs to the text.
        QWidget *focus = focusWidget();
        if (focus == m_descToggle)
            ToggleDescription();
        else if (focus != m_description)
            Save();
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        EndDialog(kEndCancel);
        event->accept();
        return;
    }
    COrvoDlg::keyPressEvent(event);
}

bool CSetAppointmentDlg::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn) {
        // Focusing a half box toggles it; the focus then moves on to the time box, so the next focus
        // toggles again.
        if (watched == m_startHalf) {
            // The toggle waits until the focus event has been handled, because it moves the focus
            // itself. Tying the timer to the dialog drops the call if the dialog is destroyed
            // first.
            QTimer::singleShot(0, this, [this] { OnStartHalfFocused(); });
        } else if (watched == m_endHalf) {
            QTimer::singleShot(0, this, [this] { OnEndHalfFocused(); });
        }
    } else if (event->type() == QEvent::Show) {
        // Keeps the text the box shows as its list opens, for the typed row to restore. The null
        // tests are needed because the filter is installed inside timeBox, before the member
        // pointer is assigned.
        if (m_startTime && watched == m_startTime->view())
            m_startTimeRemembered = m_startTime->currentText();
        else if (m_endTime && watched == m_endTime->view())
            m_endTimeRemembered = m_endTime->currentText();
    } else if (event->type() == QEvent::Enter && watched == m_tip) {
        OpenHint();
    }
    // The event is passed on in every case, so the watched widgets still react in their usual way.
    return COrvoDlg::eventFilter(watched, event);
}
