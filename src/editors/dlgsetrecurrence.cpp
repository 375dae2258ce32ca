/*
 * Builds a small modal question with three radio buttons and reports the answer in two parts: the
 * end code says whether the user confirmed, and m_nScope says which choice was ticked. Build picks
 * the wording from the delete flag and disables the middle choice for a first occurrence, so both
 * flags must be set before it runs. Clicking a radio button stores its scope at once, and buttons
 * and keys both finish through OnCommand.
 */
#include "editors/dlgsetrecurrence.h"

#include "editors/editorstyle.h"
#include "orvokit/widgets/controlext.h"
#include "orvokit/widgets/drawhelper.h"
#include "orvokit/widgets/koreanfonts.h"
#include "skin/orvobutton.h"
#include "skin/orvostatic.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QRadioButton>

using namespace Qt::StringLiterals;

const QString CDlgSetRecurrence::kTitle = u"반복 설정"_s;

namespace {

const QString kChangeSentence = u"수정하려는 일정은"_s;
const QString kDeleteSentence = u"삭제하려는 일정은"_s;
const QString kRepeating = u"반복되는 일정"_s;
const QString kSentenceEnd = u"입니다."_s;
const QString kChoose = u"아래옵션 중에 선택을 해주세요."_s;
// The order is fixed: entry i belongs to scope i + 1, here and in the delete texts, so the
// sentences cannot be rearranged without changing what is reported.
const QString kChangeChoices[3] = {u"지금 선택한 일정만 수정합니다."_s,
                                   u"앞으로 반복될 일정까지 모두 수정합니다."_s,
                                   u"모든 반복일정을 수정합니다."_s};
const QString kDeleteChoices[3] = {u"지금 선택한 일정만 삭제합니다."_s,
                                   u"앞으로 반복될 일정까지 모두 삭제합니다."_s,
                                   u"모든 반복일정을 삭제합니다."_s};

// COLORREF 0x0281FB is RGB(0xFB, 0x81, 0x02).
const QColor kOrange(0xFB, 0x81, 0x02);
const QColor kGrey(0x88, 0x88, 0x88);
const QColor kPanelGrey(0xF8, 0xF8, 0xF8);

constexpr int kWidth = 290;
constexpr int kHeight = 218;

// Serves as background and as parent of the radio buttons. Sharing one parent is what makes them
// exclude each other, so they must not be moved to different widgets.
class GreyPanel : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), kPanelGrey);
        p.setPen(QColor(0xE4, 0xE4, 0xE4));
        // A one-pixel pen draws the right and bottom lines just outside the given rectangle. For
        // the 258 by 76 panel they would land at x = 258 and y = 76 and be clipped, hence the
        // shrink by one.
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
};

} // namespace

CDlgSetRecurrence::CDlgSetRecurrence(QWidget *parent)
    : COrvoDlg(IDD, parent)
{
    setObjectName(u"CDlgSetRecurrence"_s);
    setWindowModality(Qt::WindowModal); // see CSetAppointmentDlg
    setModal(true);
}

CDlgSetRecurrence::~CDlgSetRecurrence() = default;

void CDlgSetRecurrence::Build()
{
    // DoModal calls Build again after a caller has done so; the controls are made once, and later
    // changes to the flags have no effect.
    if (m_built)
        return;
    m_built = true;
    resize(kWidth, kHeight);
    InitHelper(0, kTitle, 1);
    setStyleSheet(EditorStyle::SheetFor(u"CDlgSetRecurrence"_s));

    auto *background = new COrvoStatic(this);
    background->setObjectName(u"IDC_BACKGROUND"_s);
    CControlExt::SetDlgCtrlID(background, IDC_BACKGROUND);
    background->setGeometry(6, 33, kWidth - 12, kHeight - 72);
    background->setAutoFillBackground(true);
    QPalette pal = background->palette();
    pal.setColor(QPalette::Window, Qt::white);
    background->setPalette(pal);
    background->lower();

    const QFont font = KoreanFonts::Make(KoreanFonts::Dotum(), 12);
    const QFont bold = KoreanFonts::Make(KoreanFonts::Dotum(), 12, true);

    auto *picture = new QLabel(this);
    picture->setObjectName(u"IDC_PICTURE"_s);
    picture->setPixmap(QPixmap::fromImage(CDrawHelper::LoadBitmapById(kPictureId, QSize(12, 12))));
    picture->setGeometry(18, 48, 12, 12);

    auto text = [&](int id, const char *name, const QString &value, const QColor &color, bool isBold,
                    const QRect &rect) {
        auto *label = new COrvoStatic(value, this, COrvoStatic::SS_NOPREFIX);
        label->setObjectName(QLatin1String(name));
        CControlExt::SetDlgCtrlID(label, id);
        label->SetFont(KoreanFonts::Dotum(), 12, color, isBold ? 1 : 0);
        label->setGeometry(rect);
        return label;
    };
    const QString first = m_bDeleteMode ? kDeleteSentence : kChangeSentence;
    // The sentence is split into three labels because its middle part is bold. Each starts where
    // the measured width of the one before ends, plus 4 pixels: a first part measuring 100 gives
    // firstWidth 104, so the bold part starts at 34 + 104 = 138. The fonts measured here must
    // match those the text helper sets.
    const int firstWidth = QFontMetrics(font).horizontalAdvance(first) + 4;
    const int secondWidth = QFontMetrics(bold).horizontalAdvance(kRepeating) + 4;
    m_sentence1 = text(IDC_SENTENCE1, "IDC_SENTENCE1", first, kOrange, false, QRect(34, 46, firstWidth, 16));
    text(IDC_SENTENCE2, "IDC_SENTENCE2", kRepeating, kOrange, true,
         QRect(34 + firstWidth, 46, secondWidth, 16));
    text(IDC_SENTENCE3, "IDC_SENTENCE3", kSentenceEnd, kOrange, false,
         QRect(34 + firstWidth + secondWidth, 46, 60, 16));
    text(IDC_CHOOSE, "IDC_CHOOSE", kChoose, kGrey, false, QRect(34, 66, kWidth - 60, 16));

    auto *panel = new GreyPanel(this);
    panel->setObjectName(u"IDC_PANEL"_s);
    CControlExt::SetDlgCtrlID(panel, IDC_PANEL);
    panel->setGeometry(16, 88, kWidth - 32, 76);

    const QString *choices = m_bDeleteMode ? kDeleteChoices : kChangeChoices;
    const int ids[3] = {IDC_ONEDAY, IDC_AFTER, IDC_ALL};
    const char *names[3] = {"IDC_ONEDAY", "IDC_AFTER", "IDC_ALL"};
    // Rows are 22 pixels apart, at y = 6, 28 and 50, and the last ends at 70 inside the 76-pixel
    // panel. A fourth choice would need a taller panel.
    for (int i = 0; i < 3; ++i) {
        auto *radio = new QRadioButton(choices[i], panel);
        radio->setObjectName(QLatin1String(names[i]));
        CControlExt::SetDlgCtrlID(radio, ids[i]);
        radio->setFont(font);
        radio->setGeometry(10, 6 + 22 * i, kWidth - 52, 20);
        m_radios[i] = radio;
        // The index is captured by value because the lambda runs long after the loop. The three
        // buttons store 1, 2 and 3.
        connect(radio, &QRadioButton::clicked, this, [this, i] { m_nScope = i + 1; });
    }
    // setChecked does not emit clicked, so this leaves m_nScope alone and relies on its initial
    // value of 1. A caller that puts another value there would still see the first choice ticked.
    m_radios[0]->setChecked(true);
    // From the first occurrence on is the whole series.
    if (m_bFirstOccurrence)
        m_radios[1]->setEnabled(false);

    auto *ok = new COrvoButton(u"확인"_s, this);
    ok->setObjectName(u"IDOK"_s);
    CControlExt::SetDlgCtrlID(ok, IDOK);
    ok->SetDrawNormal();
    ok->setGeometry(kWidth / 2 - 71, kHeight - 31, 67, 19);
    RouteCommand(ok, IDOK);
    auto *cancel = new COrvoButton(u"취소"_s, this);
    cancel->setObjectName(u"IDCANCEL"_s);
    CControlExt::SetDlgCtrlID(cancel, IDCANCEL);
    cancel->SetDrawNormal();
    cancel->setGeometry(kWidth / 2 + 4, kHeight - 31, 67, 19);
    RouteCommand(cancel, IDCANCEL);
    ok->setFocus();
}

int CDlgSetRecurrence::DoModal()
{
    Build();
    return exec();
}

bool CDlgSetRecurrence::OnCommand(int id)
{
    switch (id) {
    case IDOK:
        // The end code is a plain 1, not the control id IDOK, which is 1089 in this class.
        // m_nScope keeps the last click even after a cancel, so callers must check for 1 before
        // using it.
        EndDialog(1);
        return true;
    case IDCANCEL:
    case IDC_CLOSE:
        EndDialog(2);
        return true;
    default:
        return COrvoDlg::OnCommand(id);
    }
}

void CDlgSetRecurrence::keyPressEvent(QKeyEvent *event)
{
    // Enter and Escape are taken before the base class sees them, so the keyboard ends the dialog
    // with the same codes 1 and 2 as the buttons.
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        OnCommand(IDOK);
        return;
    case Qt::Key_Escape:
        OnCommand(IDCANCEL);
        return;
    default:
        COrvoDlg::keyPressEvent(event);
    }
}
