/*
 * Edits one memorial date, solar or lunar, and writes it to the service. SetInput and SetTitleText
 * come first; DoModal then runs Init, which reads the preferences, the calendars and an existing
 * memorial into m_values, and ShowValues copies these to the controls. Commands arrive by id in
 * OnCommand. Saving goes through CollectValues, which checks the date and copies the controls back
 * into m_values before the create or update request. The repeat rule, the completion time and the
 * open state of the description are kept in m_values alone, so their handlers change them there
 * directly.
 */
#include "editors/setappointmentdlg2.h"

#include "calendar/lunaranniversary.h"
#include "editors/alarmrow.h"
#include "editors/comboboxsuper.h"
#include "editors/datetexts.h"
#include "editors/dlglunardetail.h"
#include "editors/dlgsetappointrecur.h"
#include "editors/dlgsetrecurrence.h"
#include "editors/editorstyle.h"
#include "editors/myedit.h"
#include "orvokit/widgets/controlext.h"
#include "orvokit/widgets/koreanfonts.h"
#include "service/calendarrequests.h"
#include "service/datebox.h"
#include "service/hostroles.h"
#include "service/servicesession.h"
#include "service/windowopener.h"
#include "service/wirefields.h"
#include "skin/orvobutton.h"
#include "skin/orvostatic.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QUrl>

using namespace Qt::StringLiterals;

const QString CSetAppointmentDlg2::kTitle = u"음력/기념일 입력"_s;
const QString CSetAppointmentDlg2::kBadDate = u"날짜의 형식이 잘못되었습니다."_s;
const QString CSetAppointmentDlg2::kReadFailed = u"기념일을 불러오지 못했습니다. 잠시 후 다시 열어 주세요."_s;
const QString CSetAppointmentDlg2::kSaveFailed =
    u"기념일을 저장하지 못했습니다. 잠시 후 다시 시도해 주세요."_s;

namespace {

// References rather than copies: binding them reads nothing from the WindowOpener strings, so it
// does not matter which source file has its static objects set up first.
const QString &kWarning = WindowOpener::kCaptionWarning;
const QString &kNotice = WindowOpener::kCaptionNotice;
// Prefilled in an empty link box. A box that still holds just this text counts as having no link.
const QString kHttpPlaceholder = u"http://"_s;
// A new memorial repeats every year.
const QString kYearlyRule = u"FREQ=YEARLY;INTERVAL=1;"_s;

constexpr int kWidth = 360;
// Height with a solar date and a closed description, the row of buttons at the bottom included.
// Relayout adds the two optional heights to it.
constexpr int kBaseHeight = 318;
// Two lines under a lunar date: this year's and next year's solar dates.
constexpr int kCaptionHeight = 30;
// Added to the dialog height while the description is open; the text box takes 62 of the 70 and
// leaves a gap of 8.
constexpr int kDescriptionHeight = 70;
constexpr int kLabelX = 18;
constexpr int kFieldX = 70;
const QColor kGrey(136, 136, 136);

} // namespace

// Builds all controls but asks the service for nothing; reading waits for Init. The title box
// therefore exists when SetTitleText is called before the dialog runs.
CSetAppointmentDlg2::CSetAppointmentDlg2(ServiceSession &session, WindowOpener &messages, QWidget *parent)
    : COrvoDlg(IDD, parent)
    , m_session(session)
    , m_messages(messages)
    , m_requests(session)
{
    setObjectName(u"CSetAppointmentDlg2"_s);
    setWindowModality(Qt::WindowModal); // see CSetAppointmentDlg
    // Matches the ticked repeat box that BuildControls sets up, so a new memorial saved untouched
    // is sent as yearly.
    m_values.repeating = true;
    m_values.rrule = kYearlyRule;
    BuildControls();
}

CSetAppointmentDlg2::~CSetAppointmentDlg2() = default;

// Call before DoModal, because Init reads these values once. An empty memorialId means a new
// memorial, and occurrenceDate is then the date it starts with. For an existing repeating one,
// occurrenceDate names the occurrence that was opened and makes saving and deleting ask for a
// scope.
void CSetAppointmentDlg2::SetInput(const QString &calendarId, const QString &memorialId,
                                   const QString &occurrenceDate)
{
    m_values.calendarId = calendarId;
    m_values.memorialId = memorialId;
    m_values.occurrenceDate = occurrenceDate;
}

void CSetAppointmentDlg2::SetTitleText(const QString &title)
{
    // Kept as well as shown: ShowValues refills the title box from m_values, and Init first puts
    // this text there so that it survives.
    m_initialTitle = title;
    m_title->setText(title);
}

QString CSetAppointmentDlg2::TitleText() const
{
    return m_title->text();
}

void CSetAppointmentDlg2::BuildControls()
{
    resize(kWidth, kBaseHeight);
    InitHelper(0, kTitle, 1);
    setStyleSheet(EditorStyle::SheetFor(u"CSetAppointmentDlg2"_s));
    const QFont font = KoreanFonts::Make(KoreanFonts::Dotum(), 12);
    setFont(font);

    m_background = new COrvoStatic(this);
    m_background->setObjectName(u"memorialBackground"_s);
    CControlExt::SetDlgCtrlID(m_background, IDC_BACKGROUND);
    m_background->SetDrawPopupBkgnd(0);
    m_background->lower();

    auto named = [](QWidget *w, int id, const QString &name) {
        w->setObjectName(name);
        CControlExt::SetDlgCtrlID(w, id);
        return w;
    };
    // Labels are appended to m_labels in the order they are created, and Relayout and Init find
    // them by that position: 0 title, 1 kind, 2 date, 3 repeat, 4 alarm, 5 link. A label inserted
    // between them shifts the later numbers.
    auto label = [this](const QString &text) {
        auto *l = new COrvoStatic(text, this, COrvoStatic::SS_NOPREFIX | COrvoStatic::SS_CENTERIMAGE);
        l->SetFont(KoreanFonts::Dotum(), 12, kGrey);
        m_labels.append(l);
        return l;
    };
    auto button = [this, &named](const QString &text, int id, const QString &name, bool normal) {
        auto *b = new COrvoButton(text, this);
        named(b, id, name);
        if (normal)
            b->SetDrawNormal();
        else
            b->SetDrawWhite();
        RouteCommand(b, id);
        return b;
    };

    label(u"제   목"_s)->setObjectName(u"labelTitle"_s);
    m_title = new QLineEdit(this);
    named(m_title, IDC_TITLE_EDIT, u"memorialTitle"_s);
    m_title->setMaxLength(80);

    label(u"종   류"_s)->setObjectName(u"labelKind"_s);
    m_kind = new CComboBoxSuper(this);
    m_kind->SetColumnCount(1);
    named(m_kind, IDC_KIND, u"memorialKind"_s);
    // The position in this list is what m_values.kindIndex holds, so the entries must stay in the
    // order of MemorialKind.
    for (int i = 0; i < MemorialKind::kCount; ++i)
        m_kind->addItem(MemorialKind::LabelAt(i));

    label(u"날   짜"_s)->setObjectName(u"labelDate"_s);
    // A memorial always has a date: the pop-up offers no "마감일 없음".
    m_solarDate = new CMyEdit(this);
    named(m_solarDate, IDC_SOLAR_DATE, u"memorialSolarDate"_s);
    m_solarDate->SetMode(0);
    m_lunarYear = new QComboBox(this);
    named(m_lunarYear, IDC_LUNAR_YEAR, u"memorialLunarYear"_s);
    m_lunarMonth = new QComboBox(this);
    named(m_lunarMonth, IDC_LUNAR_MONTH, u"memorialLunarMonth"_s);
    m_lunarDay = new QComboBox(this);
    named(m_lunarDay, IDC_LUNAR_DAY, u"memorialLunarDay"_s);
    CDlgLunarDetail::FillLunarLists(m_lunarYear, m_lunarMonth, m_lunarDay);
    m_leap = new QCheckBox(u"윤달"_s, this);
    named(m_leap, IDC_LEAP, u"memorialLeap"_s);
    m_lunar = new QCheckBox(u"음력"_s, this);
    named(m_lunar, IDC_LUNAR, u"memorialLunar"_s);
    m_lunarDetail = button(u"음력 상세"_s, IDC_LUNAR_DETAIL, u"memorialLunarDetail"_s, false);
    m_lunarCaption = new COrvoStatic(QString(), this, COrvoStatic::SS_NOPREFIX);
    named(m_lunarCaption, IDC_LUNAR_CAPTION, u"memorialLunarCaption"_s);
    m_lunarCaption->SetFont(KoreanFonts::Dotum(), 11, QColor(0xFB, 0x81, 0x02));

    label(u"반   복"_s)->setObjectName(u"labelRepeat"_s);
    m_repeat = new QCheckBox(u"매년 반복"_s, this);
    named(m_repeat, IDC_REPEAT, u"memorialRepeat"_s);
    m_repeatEdit = button(u"반복 설정"_s, IDC_REPEAT_EDIT, u"memorialRepeatEdit"_s, false);

    label(u"알   림"_s)->setObjectName(u"labelAlarm"_s);
    m_program = new QCheckBox(u"Orvoplan"_s, this);
    named(m_program, IDC_ALARM_PROGRAM, u"memorialAlarmProgram"_s);
    m_sms = new QCheckBox(u"휴대폰"_s, this);
    named(m_sms, IDC_ALARM_SMS, u"memorialAlarmSms"_s);
    m_lead = new QComboBox(this);
    named(m_lead, IDC_ALARM_LEAD, u"memorialAlarmLead"_s);
    // As with the kinds, the position is the value: m_values.leadIndex is read from and written to
    // this list by index.
    for (int i = 0; i < AlarmLeadTimes::kCount; ++i)
        m_lead->addItem(AlarmLeadTimes::LabelAt(i));

    label(u"링   크"_s)->setObjectName(u"labelLink"_s);
    m_linkView = new COrvoButton(this);
    named(m_linkView, IDC_LINK_VIEW, u"memorialLinkView"_s);
    m_linkView->SetDrawLink();
    RouteCommand(m_linkView, IDC_LINK_VIEW);
    m_linkEdit = new QLineEdit(this);
    named(m_linkEdit, IDC_LINK_EDIT, u"memorialLinkEdit"_s);
    m_linkEditButton = button(u"편집"_s, IDC_LINK_EDIT_BUTTON, u"memorialLinkEditButton"_s, false);
    m_linkOpen = button(u"열기"_s, IDC_LINK_OPEN, u"memorialLinkOpen"_s, false);
    m_linkClose = button(u"닫기"_s, IDC_LINK_CLOSE, u"memorialLinkClose"_s, false);

    m_descriptionToggle =
        button(u"설명 쓰기 ▼"_s, IDC_DESCRIPTION_TOGGLE, u"memorialDescriptionToggle"_s, false);
    m_description = new QPlainTextEdit(this);
    named(m_description, IDC_DESCRIPTION, u"memorialDescription"_s);

    m_save = button(u"저장"_s, IDC_SAVE, u"memorialSave"_s, true);
    m_cancel = button(u"취소"_s, IDC_CANCEL, u"memorialCancel"_s, false);
    m_delete = button(u"삭제"_s, IDC_DELETE, u"memorialDelete"_s, false);
    m_toEvent = button(u"일정으로 쓰기"_s, IDC_TO_EVENT, u"memorialToEvent"_s, false);
    m_complete = button(u"완료"_s, IDC_COMPLETE, u"memorialComplete"_s, false);
    m_uncomplete = button(u"완료 취소"_s, IDC_UNCOMPLETE, u"memorialUncomplete"_s, false);

    // Qt sends clicked for the user's clicks but not for setChecked. ShowValues and OnLunarDetail
    // can therefore tick the lunar box without OnLunarToggled copying the solar numbers over the
    // lunar date they have just selected.
    connect(m_lunar, &QCheckBox::clicked, this, &CSetAppointmentDlg2::OnLunarToggled);
    connect(m_program, &QCheckBox::clicked, this, &CSetAppointmentDlg2::OnProgramBox);
    connect(m_sms, &QCheckBox::clicked, this, &CSetAppointmentDlg2::OnSmsBox);
    // Written to m_values at once instead of waiting for CollectValues, because OnDelete and
    // EditRule read the flag without collecting first. Unticking leaves the rule in place, so
    // ticking again brings back the same rule; the yearly one is used when there is none.
    connect(m_repeat, &QCheckBox::clicked, this, [this](bool on) {
        m_values.repeating = on;
        if (on && m_values.rrule.isEmpty())
            m_values.rrule = kYearlyRule;
        m_repeatEdit->setEnabled(on);
    });
    // The year list is left out because the caption is worked out from month, day, leap month and
    // today's year. Connecting after FillLunarLists also keeps the filling itself from updating
    // the caption.
    for (QComboBox *list : {m_lunarMonth, m_lunarDay})
        connect(list, &QComboBox::currentIndexChanged, this, &CSetAppointmentDlg2::UpdateLunarCaption);
    connect(m_leap, &QCheckBox::toggled, this, &CSetAppointmentDlg2::UpdateLunarCaption);

    // The start state of the template: a solar memorial, the alarm list off on its last position.
    m_lead->setCurrentIndex(9);
    m_lead->setEnabled(false);
    m_repeat->setChecked(true);
    m_description->hide();
    // Runs Relayout, which places every control, so it has to come after all of them have been
    // created.
    SetLunarShown(false);
    ShowLinkEdit(false);
    m_delete->hide();
    m_complete->hide();
    m_uncomplete->hide();
    Relayout();
}

// Places the controls from top to bottom and sizes the dialog to match. With a lunar date and an
// open description the height is 318 + 70 + 30 = 418, the background ends at 378 and the buttons
// stand at 386. Call it again after the lunar box or descriptionOpen changes.
void CSetAppointmentDlg2::Relayout()
{
    const bool lunar = m_lunar->isChecked();
    const int extra = (m_values.descriptionOpen ? kDescriptionHeight : 0) + (lunar ? kCaptionHeight : 0);
    const int height = kBaseHeight + extra;
    resize(kWidth, height);
    m_background->setGeometry(8, 32, kWidth - 16, height - 72);

    auto row = [this](int index, int y) {
        if (index < m_labels.size())
            m_labels[index]->setGeometry(kLabelX, y, 50, 22);
    };
    int y = 44;
    row(0, y);
    m_title->setGeometry(kFieldX, y, kWidth - kFieldX - 20, 22);
    y += 30;
    row(1, y);
    m_kind->setGeometry(kFieldX, y, 120, 22);
    y += 30;
    row(2, y);
    // The solar box and the lunar lists share this place; SetLunarShown shows one or the other.
    m_solarDate->setGeometry(kFieldX, y, 120, 22);
    m_lunarYear->setGeometry(kFieldX, y, 62, 22);
    m_lunarMonth->setGeometry(kFieldX + 64, y, 44, 22);
    m_lunarDay->setGeometry(kFieldX + 110, y, 44, 22);
    m_leap->setGeometry(kFieldX + 158, y, 48, 22);
    m_lunar->setGeometry(kFieldX + 212, y, 50, 22);
    y += 27;
    m_lunarDetail->setGeometry(kFieldX, y, 64, 19);
    y += 25;
    // The caption pushes the rows below it down by the same 30 that were added to the height, so
    // the gap above the bottom buttons stays the same.
    if (lunar) {
        m_lunarCaption->setGeometry(kFieldX, y - 2, kWidth - kFieldX - 16, kCaptionHeight);
        y += kCaptionHeight;
    }
    row(3, y);
    m_repeat->setGeometry(kFieldX, y, 90, 22);
    m_repeatEdit->setGeometry(kFieldX + 96, y + 1, 64, 19);
    y += 30;
    row(4, y);
    m_program->setGeometry(kFieldX, y, 80, 22);
    m_sms->setGeometry(kFieldX + 82, y, 64, 22);
    m_lead->setGeometry(kFieldX + 150, y, 90, 22);
    y += 30;
    row(5, y);
    m_linkView->setGeometry(kFieldX, y + 2, kWidth - kFieldX - 96, 19);
    m_linkEdit->setGeometry(kFieldX, y, kWidth - kFieldX - 96, 22);
    m_linkEditButton->setGeometry(kWidth - 88, y + 2, 32, 19);
    m_linkOpen->setGeometry(kWidth - 54, y + 2, 34, 19);
    // Same place as the edit button: ShowLinkEdit never shows both.
    m_linkClose->setGeometry(kWidth - 88, y + 2, 32, 19);
    y += 30;
    m_descriptionToggle->setGeometry(kFieldX, y, 90, 19);
    m_descriptionToggle->setText(m_values.descriptionOpen ? u"설명 닫기 ▲"_s : u"설명 쓰기 ▼"_s);
    y += 26;
    m_description->setGeometry(kFieldX, y, kWidth - kFieldX - 20, kDescriptionHeight - 8);
    m_description->setVisible(m_values.descriptionOpen);

    const int bottom = height - 32;
    m_toEvent->setGeometry(14, bottom, 80, 19);
    m_complete->setGeometry(98, bottom, 56, 19);
    m_uncomplete->setGeometry(98, bottom, 56, 19);
    m_delete->setGeometry(158, bottom, 50, 19);
    m_save->setGeometry(kWidth - 132, bottom, 58, 19);
    m_cancel->setGeometry(kWidth - 70, bottom, 56, 19);
}

// Reads everything the editor needs and fills the controls. The guard makes a second call do
// nothing, so typed text is not replaced by stored values.
void CSetAppointmentDlg2::Init()
{
    if (m_initialised)
        return;
    m_initialised = true;
    // A date already in m_today is kept; the clock is read just when there is none.
    if (!m_today.isValid())
        m_today = QDate::currentDate();

    CalendarRequests calendars(m_session);
    bool useEventUrl = false;
    PreferenceAlarm defaults;
    // If the preferences cannot be read, useEventUrl stays false and the link row is hidden, while
    // the default alarm values in m_values stay as they were.
    if (calendars.LoadPreference(useEventUrl, defaults)) {
        m_values.defaultChannels = defaults.alarmType;
        m_values.defaultLeadSeconds = defaults.deltaSec;
    }
    // Position 5 is the link label. value() gives a null pointer for a missing position, whereas
    // an index out of range would break the list's precondition.
    for (QWidget *w : {static_cast<QWidget *>(m_labels.value(5)), static_cast<QWidget *>(m_linkView),
                       static_cast<QWidget *>(m_linkEditButton), static_cast<QWidget *>(m_linkOpen)})
        w->setVisible(useEventUrl);
    // Must be set before ShowValues below, since ShowLinkEdit decides from it whether the row may
    // appear.
    m_linkEnabled = useEventUrl;

    CalendarList list;
    calendars.LoadCalendars(list);
    // The page names no calendar for a memorial: a new one goes to the first calendar the user may write,
    // an existing one is found by its id whichever calendar the address names.
    QStringList candidates;
    for (int i = 0; i < list.RealCount(); ++i) {
        const _comboItem &c = list.items.at(i);
        if (c.writable && !c.IsShared())
            candidates.append(c.id);
    }
    // Adds the remaining calendars behind the writable ones of the user's own. With A read-only, B
    // writable and C shared, the order becomes B, A, C.
    for (int i = 0; i < list.RealCount(); ++i) {
        if (!candidates.contains(list.items.at(i).id))
            candidates.append(list.items.at(i).id);
    }
    if (m_values.calendarId.isEmpty() && !candidates.isEmpty())
        m_values.calendarId = candidates.first();

    if (!m_values.memorialId.isEmpty()) {
        // The calendar named by the caller is tried first and removed from its old place so that
        // it is not asked twice: B, A, C with A given becomes A, B, C. The loop writes each id
        // into m_values before the request, so after a success calendarId names the calendar that
        // holds the memorial.
        QStringList tries = candidates;
        tries.removeAll(m_values.calendarId);
        tries.prepend(m_values.calendarId);
        bool read = false;
        for (const QString &calendarId : std::as_const(tries)) {
            m_values.calendarId = calendarId;
            if ((read = m_requests.LoadMemorial(m_values)))
                break;
            // Only "not in this calendar" is worth another calendar; a failed request fails for all.
            if (m_session.LastError() == ServiceSession::kErrorRequest ||
                m_session.LastError() == ServiceSession::kErrorXml)
                break;
        }
        m_readError = read ? 0 : m_session.LastError();
        // The start date as stored, kept apart because saving overwrites solarDate with what the
        // box shows. AskScope compares the opened occurrence with it.
        m_storedStart = m_values.solarDate;
    } else {
        // A new memorial starts on the date passed in. If that does not reduce to eight characters
        // or is not a readable date, it starts today.
        const QString compact = WireFields::CompactDatePart(m_values.occurrenceDate);
        const std::optional<QDate> given =
            compact.size() == 8 ? DateBox::Read(DateBox::FromCompact(compact)) : std::nullopt;
        m_values.solarDate = DateBox::Format(given ? *given : m_today);
        if (list.warnNoCalendar || candidates.isEmpty())
            m_messages.Message(this, kWarning, kNoCalendarWarning.toString(), 0);
    }
    if (!m_initialTitle.isEmpty())
        m_values.title = m_initialTitle;
    ShowValues();
    if (m_readError != 0) {
        // What the editor shows is not the memorial: writing it back would replace the memorial with
        // the editor's defaults.
        for (QWidget *w : {static_cast<QWidget *>(m_save), static_cast<QWidget *>(m_complete),
                           static_cast<QWidget *>(m_uncomplete)})
            w->setEnabled(false);
        m_messages.Message(this, kNotice, kReadFailed, 0);
    }
}

void CSetAppointmentDlg2::ShowValues()
{
    const bool existing = !m_values.memorialId.isEmpty();
    m_title->setText(m_values.title);
    // Clamped so that a number outside the known kinds still selects an entry: -1 becomes the
    // first and too large a number the last.
    m_kind->setCurrentIndex(qBound(0, m_values.kindIndex, MemorialKind::kCount - 1));
    m_solarDate->WriteText(m_values.solarDate);
    if (m_values.lunar)
        CDlgLunarDetail::SelectLunar(m_lunarYear, m_lunarMonth, m_lunarDay, m_values.lunarYear,
                                     m_values.lunarMonth, m_values.lunarDay);
    m_leap->setChecked(m_values.leapMonth);
    m_lunar->setChecked(m_values.lunar);
    SetLunarShown(m_values.lunar);
    m_repeat->setChecked(m_values.repeating);
    m_repeatEdit->setEnabled(m_values.repeating);
    // A new memorial skips this and keeps the alarm row as BuildControls left it.
    if (existing) {
        m_program->setChecked(m_values.programBox);
        m_sms->setChecked(m_values.smsBox);
        m_lead->setEnabled(m_values.leadListEnabled);
        m_lead->setCurrentIndex(qBound(0, m_values.leadIndex, AlarmLeadTimes::kCount - 1));
    }
    m_description->setPlainText(m_values.description);
    // The link box is still hidden here, so this call shows the stored link without taking over
    // the box's empty text.
    ShowLinkEdit(false);
    m_delete->setVisible(existing);
    UpdateCompletionButtons();
    UpdateLunarCaption();
    Relayout();
}

// An empty completedAt means not completed. At most one of the two buttons is shown, and neither
// for a new memorial, which has nothing to complete yet.
void CSetAppointmentDlg2::UpdateCompletionButtons()
{
    const bool existing = !m_values.memorialId.isEmpty();
    m_complete->setVisible(existing && m_values.completedAt.isEmpty());
    m_uncomplete->setVisible(existing && !m_values.completedAt.isEmpty());
}

// The lunar check box must already have its new state, because Relayout reads the box and not this
// argument. A mismatch would show the caption without room for it, or leave an empty gap.
void CSetAppointmentDlg2::SetLunarShown(bool lunar)
{
    m_lunarYear->setVisible(lunar);
    m_lunarMonth->setVisible(lunar);
    m_lunarDay->setVisible(lunar);
    m_leap->setVisible(lunar);
    m_lunarCaption->setVisible(lunar);
    m_solarDate->setVisible(!lunar);
    Relayout();
}

// Going back to solar copies nothing: the solar box was only hidden and still holds its earlier
// date.
void CSetAppointmentDlg2::OnLunarToggled(bool checked)
{
    if (checked) {
        // The numbers are copied, not converted: the user asked for a lunar date with these numbers.
        if (const auto parts = DateBox::ReadParts(m_solarDate->text()))
            CDlgLunarDetail::SelectLunar(m_lunarYear, m_lunarMonth, m_lunarDay, parts->year, parts->month,
                                         parts->day);
    }
    SetLunarShown(checked);
    UpdateLunarCaption();
}

void CSetAppointmentDlg2::UpdateLunarCaption()
{
    if (!m_lunar->isChecked()) {
        m_lunarCaption->SetWindowText(QString());
        return;
    }
    // Caption gives one line with parts separated by a comma and a space. The label breaks it
    // there to fit its two-line height, while the tooltip keeps the single line.
    const QString text = LunarAnniversary::Caption(
        m_lunarMonth->currentText().toInt(), m_lunarDay->currentText().toInt(), m_leap->isChecked(),
        (m_today.isValid() ? m_today : QDate::currentDate()).year());
    m_lunarCaption->SetWindowText(QString(text).replace(u", "_s, u"\n"_s));
    m_lunarCaption->setToolTip(text);
}

// Lets the user pick a lunar date in a separate dialog, which starts from the solar box and
// converts through the service. A cancel or a result that cannot be read returns before anything
// here is changed.
void CSetAppointmentDlg2::OnLunarDetail()
{
    CDlgLunarDetail detail([this](const QDate &solar) { return m_requests.SolarToLunar(solar); }, &m_messages,
                           this);
    detail.SetInput(m_solarDate->text(), m_leap->isChecked());
    if (detail.DoModal() != CDlgLunarDetail::IDOK)
        return;
    const auto parts = DateBox::ReadParts(detail.LunarDateText());
    if (!parts)
        return;
    // Checking the box from code does not run OnLunarToggled, so the lists, the visibility and the
    // caption are set by hand below. The box comes first because SetLunarShown and
    // UpdateLunarCaption depend on it.
    m_lunar->setChecked(true);
    m_leap->setChecked(detail.IsLeap());
    CDlgLunarDetail::SelectLunar(m_lunarYear, m_lunarMonth, m_lunarDay, parts->year, parts->month,
                                 parts->day);
    SetLunarShown(true);
    UpdateLunarCaption();
}

void CSetAppointmentDlg2::OnProgramBox(bool checked)
{
    AlarmRow::ProgramToggled(checked, *m_sms, *m_lead);
}

// SmsToggled returns true when the box may stay as clicked. Otherwise the user is offered the
// phone alarm settings page, opened through m_openLink if one is set and through the session if
// not.
void CSetAppointmentDlg2::OnSmsBox(bool checked)
{
    CalendarRequests requests(m_session);
    if (AlarmRow::SmsToggled(checked, *m_program, *m_lead, requests))
        return;
    if (m_messages.Message(this, kSmsCaption, kSmsQuestion, 3)) {
        if (m_openLink)
            m_openLink(m_session.Url(HostRole::CalendarHost, SmsAlarmTexts::kSettingPath));
        else
            m_session.NavigateLoggedIn(m_session.Url(HostRole::CalendarHost, SmsAlarmTexts::kSettingPath));
    }
    // The tick is taken back whether or not the settings page was opened. The lead time stays
    // usable if the program alarm still needs it.
    m_sms->setChecked(false);
    if (!m_program->isChecked())
        m_lead->setEnabled(false);
}

void CSetAppointmentDlg2::OnToggleDescription()
{
    // Flipped before Relayout, which takes the height, the button text and the visibility from
    // this flag. The text box is merely hidden, so closing it loses nothing that was typed.
    m_values.descriptionOpen = !m_values.descriptionOpen;
    Relayout();
    if (m_values.descriptionOpen)
        m_description->setFocus();
}

// Switches the link row between showing and editing. Leaving edit mode takes the typed text into
// m_values.url, which must happen before the box is hidden and before the view text and the open
// button are set from the link. With the link feature off, all five controls stay hidden.
void CSetAppointmentDlg2::ShowLinkEdit(bool edit)
{
    const bool shown = m_linkEnabled;
    if (edit && m_linkEdit->text().isEmpty())
        m_linkEdit->setText(m_values.url.isEmpty() ? kHttpPlaceholder : m_values.url);
    if (!edit && m_linkEdit->isVisible()) {
        const QString typed = m_linkEdit->text().trimmed();
        m_values.url = typed == kHttpPlaceholder ? QString() : typed;
    }
    m_linkEdit->setVisible(shown && edit);
    m_linkClose->setVisible(shown && edit);
    m_linkView->setVisible(shown && !edit);
    m_linkEditButton->setVisible(shown && !edit);
    m_linkOpen->setVisible(shown && !edit && !m_values.url.isEmpty());
    m_linkView->setText(m_values.url.isEmpty() ? u"(링크 없음)"_s : m_values.url);
    m_linkView->setEnabled(!m_values.url.isEmpty());
    if (edit) {
        m_linkEdit->setFocus();
        m_linkEdit->end(false);
    }
}

void CSetAppointmentDlg2::OnOpenLink()
{
    // Only web addresses: a link stored with a memorial must not start other programs.
    const QUrl address = QUrl::fromUserInput(m_values.url);
    // fromUserInput completes a bare host name to an http address, which passes here, but turns an
    // absolute file path into a file address, which is refused without a message.
    if (m_values.url.isEmpty() ||
        (address.scheme() != QLatin1String("http") && address.scheme() != QLatin1String("https")))
        return;
    if (m_openLink)
        m_openLink(address.toString());
    else
        m_session.NavigateLoggedIn(address.toString());
}

// Gives an invalid date when the text cannot be read or names a day that does not exist, such as
// 31 February; callers have to check isValid.
QDate CSetAppointmentDlg2::ShownSolarDate() const
{
    const auto parts = DateBox::ReadParts(m_solarDate->text());
    return parts ? QDate(parts->year, parts->month, parts->day) : QDate();
}

// Checks the date first and returns false before touching m_values, so a refused date leaves the
// earlier values whole. The check reads the solar box even while the lunar lists are shown.
bool CSetAppointmentDlg2::CollectValues()
{
    // The date check of the template: the digits of the solar date text without its unit words.
    QString digits = m_solarDate->text();
    // "2024년 03월 15일" becomes "20240315" and splits into 2024, 3 and 15. Month and day need two
    // digits: "2024년 3월 5일" leaves "202435", which is too short and is refused.
    digits.remove(u"년"_s).remove(u"월"_s).remove(u"일"_s).remove(u' ');
    const int year = digits.mid(0, 4).toInt();
    const int month = digits.mid(4, 2).toInt();
    const int day = digits.mid(6, 2).toInt();
    if (digits.size() < 8 || year < 0 || year > 4000 || month < 0 || month > 12 || day < 0 || day > 31) {
        m_messages.Message(this, kWarning, kBadDate, 0);
        return false;
    }
    m_values.title = m_title->text();
    m_values.kindIndex = m_kind->currentIndex();
    m_values.solarDate = m_solarDate->text();
    m_values.lunar = m_lunar->isChecked();
    // For a solar memorial the lunar fields keep their earlier values; the lunar flag says which
    // date applies.
    if (m_values.lunar) {
        m_values.lunarYear = m_lunarYear->currentText().toInt();
        m_values.lunarMonth = m_lunarMonth->currentText().toInt();
        m_values.lunarDay = m_lunarDay->currentText().toInt();
        m_values.leapMonth = m_leap->isChecked();
    }
    m_values.programBox = m_program->isChecked();
    m_values.smsBox = m_sms->isChecked();
    m_values.leadIndex = m_lead->currentIndex();
    m_values.repeating = m_repeat->isChecked();
    m_values.description = m_description->toPlainText();
    // With the box hidden, m_values.url is already current, because ShowLinkEdit took the text
    // over when editing ended.
    if (m_linkEdit->isVisible()) {
        const QString typed = m_linkEdit->text().trimmed();
        m_values.url = typed == kHttpPlaceholder ? QString() : typed;
    }
    return true;
}

void CSetAppointmentDlg2::OnSave(bool fromCompletion)
{
    const QString completedBefore = m_values.completedAt;
    if (!CollectValues()) {
        m_values.completedAt = completedBefore;
        return;
    }
    bool ok = false;
    if (m_values.memorialId.isEmpty()) {
        ok = m_requests.CreateMemorial(m_values);
    } else {
        ChangeScope scope = ChangeScope::None;
        // The scope is asked for only when one occurrence of a repeating memorial was opened.
        // Completing or taking back a completion skips the question and sends ChangeScope::None.
        if (m_values.repeating && !m_values.occurrenceDate.isEmpty() && !fromCompletion) {
            if (!AskScope(false, scope)) {
                m_values.completedAt = completedBefore;
                return;
            }
        }
        ok = m_requests.UpdateMemorial(m_values, scope);
    }
    if (ok) {
        EndDialog(IDOK);
        return;
    }
    // The user's text stays in the editor for another try.
    m_values.completedAt = completedBefore;
    m_messages.Message(this, kNotice, kSaveFailed, 0);
}

void CSetAppointmentDlg2::OnDelete()
{
    // A new memorial has nothing on the service to delete.
    if (m_values.memorialId.isEmpty())
        return;
    ChangeScope scope = ChangeScope::None;
    if (m_values.repeating && !m_values.occurrenceDate.isEmpty() && !AskScope(true, scope))
        return;
    if (m_requests.DeleteMemorial(m_values, scope))
        EndDialog(IDOK);
    else
        m_messages.Message(this, kNotice, kSaveFailed, 0);
}

void CSetAppointmentDlg2::OnSwitchToEvent()
{
    const QString title = m_title->text();
    // Opened from the event editor, this dialog just ends with IDSWITCH and leaves the rest to its
    // caller, which can still read the title through TitleText.
    if (m_fromEvent) {
        EndDialog(IDSWITCH);
        return;
    }
    if (!m_openEvent)
        return;
    // Hiding a dialog ends its modal loop; DoModal runs it again when the event editor hands back.
    // Shown again, a dialog that was never moved is centred anew, and one that grew (the lunar caption)
    // would jump: it comes back where it was.
    const QPoint at = pos();
    hide();
    QString titleBack;
    // The parent is passed because this dialog is hidden by now. The call runs inside the command
    // handler, so exec in DoModal returns only after it, when m_runAgain already has its final
    // value.
    const int result = m_openEvent(parentWidget(), title, m_solarDate->text(), titleBack);
    if (result == IDSWITCH) {
        m_title->setText(titleBack);
        move(at);
        m_runAgain = true;
        return;
    }
    // Every result other than IDSWITCH closes this editor too.
    EndDialog(IDOK);
}

bool CSetAppointmentDlg2::OnCommand(int id)
{
    switch (id) {
    case IDC_SAVE:
        OnSave(false);
        return true;
    case IDC_CANCEL:
    case IDC_CLOSE:
        EndDialog(IDCANCEL);
        return true;
    case IDC_DELETE:
        OnDelete();
        return true;
    case IDC_COMPLETE: {
        const QDateTime now = QDateTime::currentDateTime();
        // Local time without an offset. It is set before OnSave, which sends m_values as a whole,
        // and CollectValues does not touch it.
        m_values.completedAt = now.toString(u"yyyy-MM-ddTHH:mm:ss"_s);
        OnSave(true);
        return true;
    }
    case IDC_UNCOMPLETE:
        m_values.completedAt.clear();
        OnSave(true);
        return true;
    case IDC_LUNAR_DETAIL:
        OnLunarDetail();
        return true;
    case IDC_DESCRIPTION_TOGGLE:
        OnToggleDescription();
        return true;
    case IDC_LINK_VIEW:
    case IDC_LINK_OPEN:
        OnOpenLink();
        return true;
    case IDC_LINK_EDIT_BUTTON:
        ShowLinkEdit(true);
        return true;
    case IDC_LINK_CLOSE:
        ShowLinkEdit(false);
        return true;
    case IDC_REPEAT_EDIT:
        EditRule();
        return true;
    case IDC_TO_EVENT:
        OnSwitchToEvent();
        return true;
    default:
        return COrvoDlg::OnCommand(id);
    }
}

// Runs exec again when OnSwitchToEvent has hidden the dialog and the event editor handed back.
// Init stays outside the loop, so the dialog returns with the user's entries. The flag is cleared
// before each run; otherwise a later cancel would open the dialog once more.
int CSetAppointmentDlg2::DoModal()
{
    Init();
    int result = 0;
    do {
        m_runAgain = false;
        result = exec();
    } while (m_runAgain);
    return result;
}

// --- the shared dialogs ---

bool CSetAppointmentDlg2::AskScope(bool deleting, ChangeScope &scope)
{
    // Returns false when the user backs out and then leaves scope as it was; the callers stop
    // without sending a request.
    CDlgSetRecurrence dialog(this);
    dialog.m_bDeleteMode = deleting;
    // From the first occurrence on is the whole series.
    dialog.m_bFirstOccurrence =
        !m_storedStart.isEmpty() &&
        DateBox::Compact(m_storedStart) == WireFields::CompactDatePart(m_values.occurrenceDate);
    if (dialog.DoModal() != 1)
        return false;
    scope = dialog.Scope();
    return true;
}

void CSetAppointmentDlg2::EditRule()
{
    CDlgSetAppointRecur dialog(this);
    // The rule editor needs a usable start date, so today stands in when the solar box holds none.
    dialog.m_StartDate = ShownSolarDate().isValid() ? ShownSolarDate() : m_today;
    QString rule = m_values.rrule;
    // The rule dialog gets the rule without its closing separators: "FREQ=YEARLY;INTERVAL=1;" goes
    // in as "FREQ=YEARLY;INTERVAL=1". One is put back when the result is stored.
    while (rule.endsWith(u';'))
        rule.chop(1);
    dialog.m_RuleText = rule;
    dialog.m_RepeatOn = m_values.repeating && !rule.isEmpty() ? 1 : 0;
    dialog.m_LunarOnly = m_lunar->isChecked() ? 1 : 0;
    dialog.SetMessenger([this](const QString &caption, const QString &text) {
        return m_messages.Message(this, caption, text, 0);
    });
    // A cancel, a repeat switched off in the dialog or an empty rule leaves the memorial's rule
    // and its repeat box unchanged.
    if (dialog.DoModal() != 1 || !dialog.m_RepeatOn || dialog.m_RuleText.isEmpty())
        return;
    // The memorial keeps its rule with the ";" the service's own rules end with.
    m_values.rrule = dialog.m_RuleText + u';';
    m_values.repeating = true;
    // setChecked does not run the clicked handler, so the flag above and the button below are set
    // here as well.
    m_repeat->setChecked(true);
    m_repeatEdit->setEnabled(true);
}
