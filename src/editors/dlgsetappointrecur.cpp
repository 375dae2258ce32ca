/*
 * Edits one recurrence rule in a modal dialog. Build creates the controls, turns the caller's rule
 * text into m_rule and starts a short timer; its first tick runs CreatePages, which makes the four
 * detail pages from that rule. From then on m_rule.kind drives everything: ChooseKind sets it, and
 * Layout uses it to pick the visible page and the dialog's height. OnSave reads the chosen page
 * back into m_rule and writes the result out as text. The caller's fields must be filled in before
 * Build, because they are parsed there once.
 */
#include "editors/dlgsetappointrecur.h"

#include "editors/datetexts.h"
#include "editors/editorstyle.h"
#include "editors/myedit.h"
#include "editors/recurday.h"
#include "editors/recurmonth.h"
#include "editors/recurweek.h"
#include "editors/recuryear.h"
#include "orvokit/widgets/buttonext.h"
#include "orvokit/widgets/controlext.h"
#include "orvokit/widgets/drawhelper.h"
#include "orvokit/widgets/koreanfonts.h"
#include "service/windowopener.h"
#include "skin/orvobutton.h"
#include "skin/orvostatic.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QTimerEvent>

using namespace Qt::StringLiterals;

const QString CDlgSetAppointRecur::kTitle = u"반복 설정"_s;
const QString CDlgSetAppointRecur::kLunarOnlyMessage = u"음력은 매년 반복만 가능합니다."_s;

namespace {

const QString kProgramCaption = u"Orvoplan"_s;
const QString kBadEndDate = u"반복종료일의 형식이 잘못되었습니다."_s;
const QString &kWarning = WindowOpener::kCaptionWarning;

constexpr int kWidth = 380;
constexpr int kClosedHeight = 170;
// Short pages sit beside 상세일정 on the end-date row; the month and year pages below it.
constexpr int kShortPageLeft = 90;
constexpr int kShortPageTop = 80;
constexpr int kLongPageTop = 104;

struct KindButton
{
    RepeatKind kind;
    int id;
    const char16_t *text;
    int width;
};
// ChooseKind uses an index into this table for m_kindButtons too, so both must keep the same order
// and length. OnCommand searches it by id to turn a button press into a kind.
const KindButton kKinds[7] = {
    {RepeatKind::Daily, CDlgSetAppointRecur::IDC_DAILY, u"매일", 32},
    {RepeatKind::Weekly, CDlgSetAppointRecur::IDC_WEEKLY, u"매주", 32},
    {RepeatKind::Monthly, CDlgSetAppointRecur::IDC_MONTHLY, u"매월", 32},
    {RepeatKind::Yearly, CDlgSetAppointRecur::IDC_YEARLY, u"매년", 32},
    {RepeatKind::Weekdays, CDlgSetAppointRecur::IDC_WEEKDAYS, u"평일마다", 50},
    {RepeatKind::Weekends, CDlgSetAppointRecur::IDC_WEEKENDS, u"주말마다", 50},
    {RepeatKind::Every100Days, CDlgSetAppointRecur::IDC_EVERY100, u"100일마다", 60},
};

// The buttons shown pressed (disabled) for a kind.
bool PressedFor(RepeatKind current, RepeatKind button)
{
    // Weekdays and Weekends are edited on the week page and Every100Days on the day page, so the
    // button of the page's basic kind is pressed along with their own. With Weekdays current, 평일마다
    // and 매주 are pressed while 주말마다 stays clickable.
    switch (current) {
    case RepeatKind::Weekdays:
    case RepeatKind::Weekends:
        return button == current || button == RepeatKind::Weekly;
    case RepeatKind::Every100Days:
        return button == current || button == RepeatKind::Daily;
    default:
        return button == current;
    }
}

// Pixels the open detail panel adds to the closed height of 170: a yearly rule gives 170 + 300 =
// 470, a daily one 170 + 20 = 190. Layout also moves the end-date row down by this amount, so a
// page that gets taller needs a larger value here.
int Growth(RepeatKind kind)
{
    switch (kind) {
    case RepeatKind::Monthly:
        return 250;
    case RepeatKind::Yearly:
        return 300;
    case RepeatKind::Weekly:
    case RepeatKind::Weekdays:
    case RepeatKind::Weekends:
        // The week page has a second row for its weekday boxes.
        return 45;
    default:
        return 20;
    }
}

} // namespace

CDlgSetAppointRecur::CDlgSetAppointRecur(QWidget *parent)
    : COrvoDlg(IDD, parent)
{
    setObjectName(u"CDlgSetAppointRecur"_s);
    setWindowModality(Qt::WindowModal); // see CSetAppointmentDlg
    setModal(true);
}

CDlgSetAppointRecur::~CDlgSetAppointRecur() = default;

bool CDlgSetAppointRecur::Message(const QString &caption, const QString &text)
{
    // A messenger set by the caller replaces the message box and supplies the answer. Without one
    // the answer is true however the box is closed.
    if (m_messenger)
        return m_messenger(caption, text);
    QMessageBox::warning(this, caption, text);
    return true;
}

void CDlgSetAppointRecur::Build()
{
    // DoModal and CreatePages both call Build, so a second call must not create the controls again
    // or overwrite m_rule with the caller's old text.
    if (m_built)
        return;
    m_built = true;
    resize(kWidth, kClosedHeight);
    InitHelper(0, kTitle, 1);
    setStyleSheet(EditorStyle::SheetFor(u"CDlgSetAppointRecur"_s));
    setFont(KoreanFonts::Make(KoreanFonts::Dotum(), 12));

    m_frame = new COrvoStatic(this);
    m_frame->setObjectName(u"IDC_FRAME"_s);
    CControlExt::SetDlgCtrlID(m_frame, IDC_FRAME);
    m_frame->SetDrawPopupBkgnd(0);
    m_frame->lower();

    auto label = [this](int id, const char *name, const QString &text, const QRect &rect) {
        auto *l = new COrvoStatic(text, this, COrvoStatic::SS_NOPREFIX | COrvoStatic::SS_CENTERIMAGE);
        l->setObjectName(QLatin1String(name));
        CControlExt::SetDlgCtrlID(l, id);
        l->SetFont(KoreanFonts::Dotum(), 12, EditorStyle::kLabelGrey);
        l->setGeometry(rect);
        return l;
    };
    label(IDC_PERIODLABEL, "IDC_PERIODLABEL", u"반복주기"_s, QRect(20, 46, 50, 18));
    m_endLabel = label(IDC_ENDLABEL, "IDC_ENDLABEL", u"반복종료일"_s, QRect(20, 85, 70, 18));
    m_detailLabel = label(IDC_DETAILLABEL, "IDC_DETAILLABEL", u"상세일정"_s, QRect(20, 85, 70, 18));
    m_detailLabel->hide();

    // Buttons run left to right with 2 pixels between them. The widths 32, 32, 32, 32, 50, 50 and
    // 60 put them at x = 72, 106, 140, 174, 208, 260 and 312, so the last ends at 372 in a dialog
    // 380 wide. A wider caption has to fit in what is left.
    int x = 72;
    for (int i = 0; i < 7; ++i) {
        auto *b = new COrvoButton(QString::fromUtf16(kKinds[i].text), this);
        b->setObjectName(RecurPageName(kKinds[i].id));
        CControlExt::SetDlgCtrlID(b, kKinds[i].id);
        b->SetDrawWhite();
        b->setGeometry(x, 45, kKinds[i].width, 19);
        x += kKinds[i].width + 2;
        RouteCommand(b, kKinds[i].id);
        m_kindButtons[std::size_t(i)] = b;
    }

    m_endDate = new CMyEdit(this);
    m_endDate->setObjectName(u"IDC_ENDDATE"_s);
    CControlExt::SetDlgCtrlID(m_endDate, IDC_ENDDATE);
    m_endDate->SetMode(0);
    // The date box stays disabled unless the rule read below has an end or the user clears 무한반복.
    m_endDate->setEnabled(false);
    m_endDate->setGeometry(100, 80, 120, 20);
    if (m_today.isValid())
        m_endDate->SetToday(m_today);

    m_noEnd = new QCheckBox(u"무한반복"_s, this);
    m_noEnd->setObjectName(u"IDC_NOEND"_s);
    CControlExt::SetDlgCtrlID(m_noEnd, IDC_NOEND);
    m_noEnd->setGeometry(230, 85, 90, 18);
    // Uses clicked rather than toggled: the setChecked calls further down do not emit clicked, so
    // loading a rule cannot run OnNoEnd and open the date pop-up.
    connect(m_noEnd, &QCheckBox::clicked, this, [this] { OnCommand(IDC_NOEND); });

    m_save = new COrvoButton(u"저장"_s, this);
    m_save->setObjectName(u"IDC_SAVE"_s);
    CControlExt::SetDlgCtrlID(m_save, IDC_SAVE);
    m_save->SetDrawNormal();
    m_save->resize(67, 19);
    RouteCommand(m_save, IDC_SAVE);
    m_cancel = new COrvoButton(u"취소"_s, this);
    m_cancel->setObjectName(u"IDC_CANCEL"_s);
    CControlExt::SetDlgCtrlID(m_cancel, IDC_CANCEL);
    m_cancel->SetDrawNormal();
    m_cancel->resize(67, 19);
    RouteCommand(m_cancel, IDC_CANCEL);

    m_detail = new CButtonExt(this);
    m_detail->setObjectName(u"IDC_DETAIL"_s);
    CControlExt::SetDlgCtrlID(m_detail, IDC_DETAIL);
    {
        const QImage off = CDrawHelper::LoadBitmapById(228, QSize(65, 18));
        const QImage on = CDrawHelper::LoadBitmapById(229, QSize(65, 18));
        QImage strip(130, 18, QImage::Format_ARGB32);
        // A new QImage holds undefined pixels, so it is cleared before the two pictures are drawn
        // side by side, closed state at x = 0 and open state at x = 65. ToggleDetail switches
        // between them with icon numbers 0 and 1.
        strip.fill(Qt::transparent);
        QPainter p(&strip);
        p.drawImage(0, 0, off);
        p.drawImage(65, 0, on);
        // Painting has to be finished before the strip is handed over, as p would otherwise stay
        // active on it until the end of the block.
        p.end();
        m_detail->SetImageList(strip, 65);
    }
    m_detail->SetIcons(0, 0, 0, 0, 0);
    m_detail->setCheckable(true);
    m_detail->setChecked(false);
    m_detail->SizeToContent();
    m_detail->setCursor(Qt::PointingHandCursor);
    RouteCommand(m_detail, IDC_DETAIL);

    m_closedSize = QSize(kWidth, kClosedHeight);

    // An existing rule is parsed against the start date and decides whether the date box or 무한반복
    // is active. A new one begins with default fields, the caller's initial kind and no end.
    if (m_RepeatOn) {
        m_rule = ReadRuleText(m_RuleText, m_StartDate);
        if (m_rule.HasEnd()) {
            m_endDate->WriteText(UntilFieldText(m_rule));
            m_endDate->setEnabled(true);
            m_noEnd->setChecked(false);
        } else {
            m_noEnd->setChecked(true);
        }
    } else {
        m_rule = RecurrenceRule();
        m_rule.kind = m_InitialKind;
        m_noEnd->setChecked(true);
    }
    Layout();
    // Works as a one-shot: timerEvent stops it on the first tick and then makes the pages.
    m_timerId = startTimer(100);
}

QString CDlgSetAppointRecur::RecurPageName(int id)
{
    // Gives the numeric form of the id, so IDC_DAILY becomes "IDC_1123". Code that looks a kind
    // button up by object name needs that form.
    return u"IDC_%1"_s.arg(id);
}

int CDlgSetAppointRecur::DoModal()
{
    Build();
    return exec();
}

void CDlgSetAppointRecur::timerEvent(QTimerEvent *event)
{
    // Ticks of other timers belong to the base class. Our own is stopped before the pages are
    // made, so it does not fire again.
    if (event->timerId() != m_timerId)
        return COrvoDlg::timerEvent(event);
    killTimer(m_timerId);
    m_timerId = 0;
    CreatePages();
}

void CDlgSetAppointRecur::CreatePages()
{
    // This can run from the timer, from OnSave or directly before DoModal. Build comes first
    // because the pages are filled from m_rule, and a timer still pending is cancelled since its
    // work is done here.
    Build();
    if (m_timerId) {
        killTimer(m_timerId);
        m_timerId = 0;
    }
    // The four pages are made together, so a non-null m_day stands for all of them, here and in
    // ChooseKind, Layout and OnSave.
    if (m_day)
        return;
    const RepeatKind startKind = m_rule.kind;
    m_day = new CRecurDay(this);
    m_day->m_kind = startKind;
    m_day->m_interval = m_rule.interval;
    m_week = new CRecurWeek(this);
    m_week->m_kind = startKind;
    m_week->m_interval = m_rule.interval;
    m_week->m_weekdays = m_rule.weekdays;
    m_week->m_startDate = m_StartDate;
    m_month = new CRecurMonth(this);
    m_year = new CRecurYear(this);
    // The month and year pages share a base class and get a copy of the whole rule, whereas the
    // day and week pages take single fields. The values must be in place before FillControls
    // below.
    for (CRecurPeriodPage *page :
         {static_cast<CRecurPeriodPage *>(m_month), static_cast<CRecurPeriodPage *>(m_year)}) {
        page->m_kind = startKind;
        page->m_rule = m_rule;
        page->m_startDate = m_StartDate;
    }
    m_day->move(kShortPageLeft, kShortPageTop);
    m_week->move(kShortPageLeft, kShortPageTop);
    m_month->move(12, kLongPageTop);
    m_year->move(12, kLongPageTop);
    for (QWidget *page : std::initializer_list<QWidget *>{m_day, m_week, m_month, m_year})
        page->hide();
    m_day->FillControls(startKind);
    m_week->FillControls(startKind, false);
    m_month->FillControls(startKind);
    m_year->FillControls(startKind);

    if (!m_RepeatOn)
        ChooseKind(RepeatKind::Weekly);
    else if (m_LunarOnly)
        ChooseKind(RepeatKind::Yearly);
    else
        ChooseKind(startKind);
}

void CDlgSetAppointRecur::ChooseKind(RepeatKind kind)
{
    // A refusal returns before anything changes, so the old kind, its buttons and an open panel
    // stay as they were.
    if (m_LunarOnly && kind != RepeatKind::Yearly) {
        Message(kProgramCaption, kLunarOnlyMessage);
        return;
    }
    // Kept before the overwrite because the week page is told whether the kind just left was
    // Every100Days.
    const RepeatKind previous = m_rule.kind;
    m_rule.kind = kind;
    for (int i = 0; i < 7; ++i) {
        const bool pressed = PressedFor(kind, kKinds[i].kind);
        COrvoButton *button = m_kindButtons[std::size_t(i)];
        // The white face pressed is hardly darker than released: the chosen kind wears the orange one.
        if (pressed)
            button->SetDrawNormal();
        else
            button->SetDrawWhite();
        button->setEnabled(!pressed);
        button->SetPreviewState(pressed ? 3 : 0);
    }
    // A kind can be clicked before the timer has made the pages. Month and year pages are not
    // refilled on a change of kind, so they keep what was entered.
    if (m_day) {
        switch (kind) {
        case RepeatKind::Daily:
        case RepeatKind::Every100Days:
            m_day->FillControls(kind);
            break;
        case RepeatKind::Weekly:
        case RepeatKind::Weekdays:
        case RepeatKind::Weekends:
            m_week->FillControls(kind, previous == RepeatKind::Every100Days);
            break;
        default:
            break;
        }
    }
    // An open panel still has the page and height of the previous kind. Closing it hides that page
    // through Layout, and the next opening measures for the new kind. A closed dialog looks the
    // same for every kind and needs no new layout.
    if (m_detailOpen)
        ToggleDetail();
}

void CDlgSetAppointRecur::ToggleDetail()
{
    // m_detailOpen is the state that counts. A checkable button flips itself on a click, and
    // ChooseKind gets here without one, so the check mark and icons are set from the flag each
    // time.
    m_detailOpen = !m_detailOpen;
    m_detail->setChecked(m_detailOpen);
    m_detail->SetIcons(m_detailOpen ? 1 : 0, m_detailOpen ? 1 : 0, m_detailOpen ? 1 : 0, m_detailOpen ? 1 : 0,
                       m_detailOpen ? 1 : 0);
    Layout();
}

void CDlgSetAppointRecur::Layout()
{
    // Places everything from the closed size, so repeated calls do not add up. Closed, the height
    // is 170 and the end-date row sits at y = 85. With the week page open, growth is 45: the
    // height becomes 215, the row moves to 135 and its edit box to 130.
    QSize size = m_closedSize;
    int rowY = 85;
    if (m_detailOpen) {
        const int growth = Growth(m_rule.kind);
        size.setHeight(size.height() + growth);
        rowY = 90 + growth;
    }
    // 상세일정 takes the end-date row's place; that row moves under the page.
    m_detailLabel->setVisible(m_detailOpen);
    m_detailLabel->move(20, 85);
    m_endLabel->move(20, rowY);
    m_endDate->move(100, rowY - 5);
    m_noEnd->move(230, rowY);
    // Build calls this before the pages exist.
    if (m_day) {
        const RepeatKind k = m_rule.kind;
        m_day->setVisible(m_detailOpen && (k == RepeatKind::Daily || k == RepeatKind::Every100Days));
        m_week->setVisible(m_detailOpen && (k == RepeatKind::Weekly || k == RepeatKind::Weekdays ||
                                            k == RepeatKind::Weekends));
        m_month->setVisible(m_detailOpen && k == RepeatKind::Monthly);
        m_year->setVisible(m_detailOpen && k == RepeatKind::Yearly);
    }
    SetDialogSizePopup(CRect(0, 0, size.width(), size.height()), 0);
    const int w = size.width();
    const int h = size.height();
    m_frame->setGeometry(6, 33, w - 13, h - 70);
    // The two 67-pixel buttons are centred as a pair: at width 380 they start at 119 and 194,
    // leaving 8 pixels between them.
    m_save->move(w / 2 - 71, h - 30);
    m_cancel->move(w / 2 + 4, h - 30);
    m_detail->move(w - 100, h - 58);
}

void CDlgSetAppointRecur::OnNoEnd()
{
    // Ticking the box only disables the date field and leaves its text, so unticking brings the
    // earlier date back along with the pop-up.
    if (m_noEnd->isChecked()) {
        m_endDate->setEnabled(false);
    } else {
        m_endDate->setEnabled(true);
        m_endDate->OpenPopup();
    }
}

void CDlgSetAppointRecur::OnSave()
{
    // Saving before the first timer tick would find no page to read, so the pages are made now.
    if (!m_day)
        CreatePages();
    switch (m_rule.kind) {
    case RepeatKind::Daily:
    case RepeatKind::Every100Days:
        m_day->ReadControls();
        m_rule.interval = m_day->m_interval;
        break;
    case RepeatKind::Weekly:
    case RepeatKind::Weekdays:
    case RepeatKind::Weekends:
        m_week->ReadControls();
        m_rule.interval = m_week->m_interval;
        m_rule.weekdays = m_week->m_weekdays;
        break;
    case RepeatKind::Monthly:
    case RepeatKind::Yearly: {
        CRecurPeriodPage *page = m_rule.kind == RepeatKind::Monthly ? static_cast<CRecurPeriodPage *>(m_month)
                                                                    : static_cast<CRecurPeriodPage *>(m_year);
        page->ReadControls();
        const RepeatKind kind = m_rule.kind;
        // Only these four fields are taken over. The page's copy of the rule dates from
        // CreatePages, so its kind may no longer be the one chosen.
        const RecurrenceRule read = page->m_rule;
        m_rule.interval = read.interval;
        m_rule.periodList = read.periodList;
        m_rule.fromByDay = read.fromByDay;
        m_rule.months = read.months;
        m_rule.kind = kind;
        break;
    }
    }
    // Empty text means no end, which keeps a date left in the disabled field out of the rule. An
    // unticked box with an empty field passes the same value.
    const QString endText = m_noEnd->isChecked() ? QString() : m_endDate->text();
    const QString text = WriteRuleText(m_rule, endText);
    // An end date that does not read would send a broken UNTIL; the user fixes it instead.
    if (text.isEmpty()) {
        // The dialog stays open and the caller's fields keep their old values, as they are written
        // only after the text has proved usable.
        Message(kWarning, kBadEndDate);
        return;
    }
    m_RuleText = text;
    m_RepeatOn = 1;
    EndDialog(IDOK);
}

bool CDlgSetAppointRecur::OnCommand(int id)
{
    for (const KindButton &k : kKinds)
        if (k.id == id) {
            ChooseKind(k.kind);
            return true;
        }
    switch (id) {
    case IDC_SAVE:
        OnSave();
        return true;
    case IDC_CANCEL:
    case IDC_CLOSE:
        // Cancel and the close button share code 2, which differs from IDOK (1), so callers can
        // tell that nothing was saved.
        EndDialog(2);
        return true;
    case IDC_DETAIL:
        ToggleDetail();
        return true;
    case IDC_NOEND:
        OnNoEnd();
        return true;
    default:
        return COrvoDlg::OnCommand(id);
    }
}
