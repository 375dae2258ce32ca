/*
 * Builds the lunar date dialog and works out its answer when the user confirms. The two radio
 * buttons decide which inputs are enabled and which source OnSave uses: the lunar lists as they
 * stand, or a solar date passed through the converter. SetInput fills the fields before the dialog
 * runs. Only a successful OnSave writes the lunar text and leap flag, so after a cancel or a
 * failed conversion they keep their earlier values.
 */
#include "editors/dlglunardetail.h"

#include "calendar/lunarcalendar.h"
#include "editors/datetexts.h"
#include "editors/editorstyle.h"
#include "orvokit/widgets/controlext.h"
#include "orvokit/widgets/koreanfonts.h"
#include "service/datebox.h"
#include "service/windowopener.h"
#include "skin/orvobutton.h"
#include "skin/orvostatic.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

using namespace Qt::StringLiterals;

namespace {

const QString kTitle = u"음력/기념일 입력"_s;
const QString kConvertFailed =
    u"입력한 양력 날짜를 음력으로 바꾸지 못했습니다.\r\n날짜를 확인하고 다시 시도해 주세요."_s;
constexpr int kWidth = 330;
constexpr int kHeight = 200;
const QColor kGrey(136, 136, 136);

} // namespace

CDlgLunarDetail::CDlgLunarDetail(Converter convert, WindowOpener *messages, QWidget *parent)
    : COrvoDlg(IDD, parent)
    , m_convert(std::move(convert))
    , m_messages(messages)
{
    setObjectName(u"CDlgLunarDetail"_s);
    setWindowModality(Qt::WindowModal); // see CSetAppointmentDlg
    resize(kWidth, kHeight);
    InitHelper(0, kTitle, 1);
    setStyleSheet(EditorStyle::SheetFor(u"CDlgLunarDetail"_s));

    auto *panel = new COrvoStatic(this);
    panel->setObjectName(u"lunarDetailBackground"_s);
    CControlExt::SetDlgCtrlID(panel, IDC_BACKGROUND);
    panel->SetDrawPopupBkgnd(0);
    panel->setGeometry(8, 32, kWidth - 16, kHeight - 72);
    // Puts the panel behind the controls that are placed on the same area.
    panel->lower();

    const QFont font = KoreanFonts::Make(KoreanFonts::Dotum(), 12);
    auto named = [](QWidget *w, int id, const QString &name) {
        w->setObjectName(name);
        CControlExt::SetDlgCtrlID(w, id);
    };
    m_direct = new QRadioButton(u"음력을 알고 있어서 직접 등록하고 싶을 때 (기본)"_s, this);
    named(m_direct, IDC_RADIO_LUNAR, u"lunarDirect"_s);
    m_direct->setFont(font);
    m_direct->setGeometry(20, 42, kWidth - 40, 20);
    m_year = new QComboBox(this);
    named(m_year, IDC_LUNAR_YEAR, u"lunarYear"_s);
    m_month = new QComboBox(this);
    named(m_month, IDC_LUNAR_MONTH, u"lunarMonth"_s);
    m_day = new QComboBox(this);
    named(m_day, IDC_LUNAR_DAY, u"lunarDay"_s);
    // The lists have to be filled before SetInput, since SelectLunar can only choose among
    // existing entries.
    FillLunarLists(m_year, m_month, m_day);
    m_year->setGeometry(40, 66, 70, 22);
    m_month->setGeometry(116, 66, 50, 22);
    m_day->setGeometry(172, 66, 50, 22);
    m_leapBox = new QCheckBox(u"윤달"_s, this);
    named(m_leapBox, IDC_LEAP, u"lunarLeap"_s);
    m_leapBox->setFont(font);
    m_leapBox->setGeometry(232, 67, 60, 20);

    m_fromSolar = new QRadioButton(u"양력을 알고 있지만 음력으로 등록하고 싶을 때"_s, this);
    named(m_fromSolar, IDC_RADIO_SOLAR, u"lunarFromSolar"_s);
    m_fromSolar->setFont(font);
    m_fromSolar->setGeometry(20, 98, kWidth - 40, 20);
    m_solar = new QLineEdit(this);
    named(m_solar, IDC_SOLAR_DATE, u"lunarSolarDate"_s);
    m_solar->setFont(font);
    m_solar->setGeometry(40, 122, 140, 22);

    auto *save = new COrvoButton(u"확인"_s, this);
    named(save, IDC_SAVE, u"lunarSave"_s);
    save->SetDrawNormal();
    save->setGeometry(kWidth / 2 - 72, kHeight - 32, 67, 19);
    RouteCommand(save, IDC_SAVE);
    auto *cancel = new COrvoButton(u"취소"_s, this);
    named(cancel, IDC_CANCEL, u"lunarCancel"_s);
    cancel->SetDrawWhite();
    cancel->setGeometry(kWidth / 2 + 5, kHeight - 32, 67, 19);
    RouteCommand(cancel, IDC_CANCEL);

    // A switch makes both buttons emit toggled, one with false and one with true. Acting on true
    // alone runs SetDirect once, with the mode just chosen.
    connect(m_direct, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            SetDirect(true);
    });
    connect(m_fromSolar, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            SetDirect(false);
    });
    // Comes after the connections, so the handler sees this first choice too. The direct call
    // after it sets the enabled states without depending on the signal.
    m_direct->setChecked(true);
    SetDirect(true);
}

CDlgLunarDetail::~CDlgLunarDetail() = default;

void CDlgLunarDetail::FillLunarLists(QComboBox *year, QComboBox *month, QComboBox *day)
{
    for (int y = kFirstYear; y <= kLastYear; ++y)
        year->addItem(QString::number(y));
    for (int m = 1; m <= 12; ++m)
        month->addItem(QString::number(m));
    // A lunar month has 29 or 30 days, so 30 entries cover each one. The list doesn't shrink for a
    // 29-day month.
    for (int d = 1; d <= 30; ++d)
        day->addItem(QString::number(d));
}

void CDlgLunarDetail::SelectLunar(QComboBox *year, QComboBox *month, QComboBox *day, int y, int m, int d)
{
    // The year is looked up by its text, so one outside the list gives -1 and the current choice
    // stays. Month and day are turned into indexes directly and need the range checks below.
    const int yearIndex = year->findText(QString::number(y));
    if (yearIndex >= 0)
        year->setCurrentIndex(yearIndex);
    if (m >= 1 && m <= 12)
        month->setCurrentIndex(m - 1);
    // Entry 0 is day 1: day 25 selects index 24, and day 31 is cut to 30 and selects index 29.
    if (d >= 1)
        day->setCurrentIndex(qMin(d, 30) - 1);
}

QString CDlgLunarDetail::LunarText(int year, int month, int day)
{
    // The same form as the converter's answer, so both ways of entering a date give one text
    // format: 2009, 4, 25 becomes "2009년 04월 25일".
    return QString::asprintf("%d년 %02d월 %02d일", year, month, day);
}

void CDlgLunarDetail::SetInput(const QString &solarDateText, bool leap)
{
    m_solar->setText(solarDateText);
    // The solar numbers are put into the lunar lists unconverted, as a starting point for the
    // user. If the text doesn't read, the lists keep their selection.
    if (const auto parts = DateBox::ReadParts(solarDateText))
        SelectLunar(m_year, m_month, m_day, parts->year, parts->month, parts->day);
    m_leapBox->setChecked(leap);
}

void CDlgLunarDetail::SetDirect(bool direct)
{
    // Disabled fields keep their contents, so switching back and forth loses nothing the user
    // entered.
    m_year->setEnabled(direct);
    m_month->setEnabled(direct);
    m_day->setEnabled(direct);
    m_leapBox->setEnabled(direct);
    m_solar->setEnabled(!direct);
}

bool CDlgLunarDetail::OnCommand(int id)
{
    switch (id) {
    case IDC_SAVE:
        OnSave();
        return true;
    case IDC_CANCEL:
    // Closing the window counts as a cancel.
    case IDC_CLOSE:
        EndDialog(IDCANCEL);
        return true;
    default:
        return COrvoDlg::OnCommand(id);
    }
}

void CDlgLunarDetail::OnSave()
{
    // The direct answer, taken from the lists. It is replaced below when the solar button is
    // checked.
    QString text = LunarText(m_year->currentText().toInt(), m_month->currentText().toInt(),
                             m_day->currentText().toInt());
    bool leap = m_leapBox->isChecked();
    if (m_fromSolar->isChecked()) {
        // An empty answer would leave the editor with no date at all: the user is told and can fix the
        // date or write the lunar date directly.
        const std::optional<QDate> solar = DateBox::Read(m_solar->text());
        // A date that doesn't read and a missing converter both give an empty text, so they take
        // the same path as a conversion that fails.
        const QString converted = solar && m_convert ? m_convert(*solar) : QString();
        if (converted.isEmpty()) {
            if (m_messages)
                m_messages->Message(this, u"경고"_s, kConvertFailed, 0);
            // Leaves without EndDialog, so the dialog stays open with the user's input. This
            // happens even when there is no message window to explain it.
            return;
        }
        text = converted;
        // The service's answer names no leap month, and a day of a leap month saved without it would land
        // a month early. The program's own table tells it, when it agrees with the service on the day.
        if (const auto parts = DateBox::ReadParts(text)) {
            // Shows the converted date in the lists, although they are disabled in this mode. The
            // date is handled as separate numbers because a lunar 30th of the second month can't
            // be held in a QDate.
            SelectLunar(m_year, m_month, m_day, parts->year, parts->month, parts->day);
            // Reading solar is valid here: a non-empty conversion is only possible when the solar
            // date was read.
            const std::optional<LunarDate> table = SolarToLunar(solar->year(), solar->month(), solar->day());
            if (table && table->year == parts->year && table->month == parts->month &&
                table->day == parts->day)
                leap = table->leap;
            m_leapBox->setChecked(leap);
        }
    }
    // The results are stored before the dialog ends, so the caller can read them as soon as it
    // sees IDOK.
    m_lunarText = text;
    m_leap = leap;
    EndDialog(IDOK);
}
