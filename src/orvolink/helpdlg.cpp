/*
 * Lays out and runs a modal message box whose size follows its texts. The caller fills the public
 * text fields and calls SetMode first, because Build reads them once, when DoModal or the caller
 * starts it. Build measures the texts, settles the dialog width, wraps with WrapAtBlanks and then
 * stacks message, detail, check box and buttons from the top down. OnCommand takes the answer,
 * from a button or from Enter, and copies the check box into m_nNotShowAgain before it ends the
 * dialog.
 */
#include "orvolink/helpdlg.h"

#include "orvokit/widgets/controlext.h"
#include "orvokit/widgets/koreanfonts.h"
#include "orvokit/widgets/palette.h"
#include "skin/orvobutton.h"
#include "skin/orvostatic.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QKeyEvent>

namespace {

const QString kOk = QStringLiteral("확인");
const QString kCancel = QStringLiteral("취소");
const QString kNotShowAgain = QStringLiteral("다시 보지 않기");

// The dialog widens from its usual width to fit a message's longest line on one row, up to a cap;
// longer lines wrap at blanks.
constexpr int kMinWidth = 300;
constexpr int kMaxWidth = 480;
// Room kept beside the wrapped lines so the label never breaks them again on rounding.
constexpr int kWrapSlack = 4;
constexpr int kTitleHeight = 27;
constexpr int kPanelMargin = 6;
constexpr int kTextMargin = 14;
constexpr int kButtonWidth = 67;
constexpr int kButtonHeight = 19;

} // namespace

// Creates no controls yet: the texts and the mode are set on the finished object, and the layout
// depends on both.
CHelpDlg::CHelpDlg(QWidget *parent)
    : COrvoDlg(kTemplateId, parent)
{
    setObjectName(QStringLiteral("helpDlg"));
    setModal(true);
}

CHelpDlg::~CHelpDlg() = default;

// Must come before Build, which creates the cancel button or the check box according to m_layout.
// Pairs other than (1, 1) and (1, 0) fall back to Notice, for example (0, 0).
void CHelpDlg::SetMode(int first, int second)
{
    if (first == 1 && second == 1)
        m_layout = Question;
    else if (first == 1 && second == 0)
        m_layout = SuppressibleNotice;
    else
        m_layout = Notice;
}

void CHelpDlg::Build()
{
    // A second call changes nothing, so a caller may Build, inspect the window and then call
    // DoModal without doubling the controls. Texts changed in between are not picked up.
    if (m_built)
        return;
    m_built = true;

    const QFont messageFont = KoreanFonts::Make(KoreanFonts::Dotum(), 12);
    const QFont detailFont = KoreanFonts::Make(KoreanFonts::Dotum(), 11);
    const QFontMetrics messageMetrics(messageFont);
    const QFontMetrics detailMetrics(detailFont);
    // Texts arrive with Windows line breaks; "\r\n\n" is one break and a blank line.
    auto normalised = [](QString s) {
        // Trimming keeps stray blank lines at either end from adding height, and turns a detail of
        // blanks only into an empty text, which gets no control.
        return s.replace(QLatin1String("\r\n"), QLatin1String("\n")).trimmed();
    };
    const QString messageText = normalised(m_strMessage);
    const QString detailText = normalised(m_strDetail);
    // 2 * 6 + 2 * 14 + 4 = 44 pixels of the dialog's width are not available for wrapping.
    const int sideRoom = 2 * kPanelMargin + 2 * kTextMargin + kWrapSlack;
    int widest = 0;
    for (const QString &line : messageText.split(QLatin1Char('\n')))
        widest = qMax(widest, messageMetrics.horizontalAdvance(line));
    for (const QString &line : detailText.split(QLatin1Char('\n')))
        widest = qMax(widest, detailMetrics.horizontalAdvance(line));
    // A widest line of 300 gives 345, so wrapWidth is 301 and the line stays whole. A line of 500
    // hits the cap: the dialog is 480 wide and the text wraps at 436.
    const int dialogWidth = qBound(kMinWidth, widest + sideRoom + 1, kMaxWidth);
    const int wrapWidth = dialogWidth - sideRoom;
    const int textWidth = wrapWidth + kWrapSlack;
    const QString message = WrapAtBlanks(messageText, messageMetrics, wrapWidth).join(QLatin1Char('\n'));
    const QString detail = WrapAtBlanks(detailText, detailMetrics, wrapWidth).join(QLatin1Char('\n'));
    // The text already holds its line breaks, so flags 0 (no word wrap) measure exactly those
    // rows; the height of 10000 is just ample room.
    auto heightOf = [&](const QString &text, const QFont &font) {
        if (text.isEmpty())
            return 0;
        return QFontMetrics(font).boundingRect(QRect(0, 0, textWidth, 10000), 0, text).height();
    };
    // An empty message still keeps one row of 16 pixels, whereas an empty detail takes no room.
    const int messageHeight = qMax(16, heightOf(message, messageFont));
    const int detailHeight = heightOf(detail, detailFont);
    const int checkHeight = m_layout == SuppressibleNotice ? 18 : 0;

    // y is the lower edge of what has been placed so far, and optional parts move it only when
    // present. A notice with a 16 pixel message has messageTop 47, panelBottom 77, buttonTop 85
    // and height 114; the check box adds 10 + 18, making 142.
    int y = kTitleHeight + kPanelMargin + 14;
    const int messageTop = y;
    y += messageHeight;
    const int detailTop = y + 8;
    if (detailHeight > 0)
        y = detailTop + detailHeight;
    const int checkTop = y + 10;
    if (checkHeight > 0)
        y = checkTop + checkHeight;
    y += 14;
    const int panelBottom = y;
    const int buttonTop = panelBottom + 8;
    const int height = buttonTop + kButtonHeight + 10;

    resize(dialogWidth, height);
    InitHelper(0, m_strTitle, 1);

    m_panel = new COrvoStatic(this);
    m_panel->setObjectName(QStringLiteral("helpPanel"));
    CControlExt::SetDlgCtrlID(m_panel, IDC_PANEL);
    m_panel->SetDrawPopupBkgnd(0);
    m_panel->setGeometry(kPanelMargin, kTitleHeight + kPanelMargin, dialogWidth - 2 * kPanelMargin,
                         panelBottom - kTitleHeight - kPanelMargin);
    // Puts the panel beneath its sibling widgets, so that it serves as a background for the texts.
    m_panel->lower();

    m_message = new COrvoStatic(message, this, COrvoStatic::SS_NOPREFIX);
    m_message->setObjectName(QStringLiteral("helpMessage"));
    CControlExt::SetDlgCtrlID(m_message, IDC_MESSAGE);
    // Face and size must stay those of messageFont, which measured the wrapping and the height;
    // the detail below pairs with detailFont in the same way.
    m_message->SetFont(KoreanFonts::Dotum(), 12, QColor(70, 70, 70), 0, 0);
    m_message->setGeometry(kPanelMargin + kTextMargin, messageTop, textWidth, messageHeight);

    if (detailHeight > 0) {
        m_detail = new COrvoStatic(detail, this, COrvoStatic::SS_NOPREFIX);
        m_detail->setObjectName(QStringLiteral("helpDetail"));
        CControlExt::SetDlgCtrlID(m_detail, IDC_DETAIL);
        m_detail->SetFont(KoreanFonts::Dotum(), 11, Palette::GreyText, 0, 0);
        m_detail->setGeometry(kPanelMargin + kTextMargin, detailTop, textWidth, detailHeight);
    }

    // In the other layouts m_notShowAgain stays null, which OnCommand allows for.
    if (m_layout == SuppressibleNotice) {
        m_notShowAgain = new QCheckBox(kNotShowAgain, this);
        m_notShowAgain->setObjectName(QStringLiteral("helpNotShowAgain"));
        CControlExt::SetDlgCtrlID(m_notShowAgain, IDC_NOTSHOWAGAIN);
        m_notShowAgain->setFont(detailFont);
        QPalette pal = m_notShowAgain->palette();
        pal.setColor(QPalette::WindowText, QColor(100, 100, 100));
        m_notShowAgain->setPalette(pal);
        m_notShowAgain->setGeometry(kPanelMargin + kTextMargin, checkTop, textWidth, checkHeight);
    }

    // The id given here is the one OnCommand switches on.
    auto makeButton = [this](const QString &text, int id, const char *name) {
        auto *b = new COrvoButton(text, this);
        b->setObjectName(QLatin1String(name));
        CControlExt::SetDlgCtrlID(b, id);
        b->SetDrawNormal();
        RouteCommand(b, id);
        return b;
    };
    m_ok = makeButton(kOk, IDOK, "helpOk");
    if (m_layout == Question) {
        m_cancel = makeButton(kCancel, IDCANCEL, "helpCancel");
        // Centres the pair with a gap of 6: at width 300, left is (300 - 134 - 6) / 2 = 80, cancel
        // starts at 153 and ends at 220, leaving 80 on the right too.
        const int left = (dialogWidth - 2 * kButtonWidth - 6) / 2;
        m_ok->setGeometry(left, buttonTop, kButtonWidth, kButtonHeight);
        m_cancel->setGeometry(left + kButtonWidth + 6, buttonTop, kButtonWidth, kButtonHeight);
    } else {
        m_ok->setGeometry((dialogWidth - kButtonWidth) / 2, buttonTop, kButtonWidth, kButtonHeight);
    }
    m_ok->setFocus();
}

// Fills rows greedily, measuring the whole joined row and not a sum of word widths. With
// characters 1 wide and a width of 10, "ab cdefghijklmnop" becomes "ab", "cdefghijkl" and "mnop".
QStringList CHelpDlg::WrapAtBlanks(const QString &text, const QFontMetrics &metrics, int width)
{
    QStringList lines;
    if (text.isEmpty())
        return lines;
    for (const QString &paragraph : text.split(QLatin1Char('\n'))) {
        QString line;
        // Runs of blanks shrink to one, as empty parts are skipped. The word is a copy because the
        // cutting below shortens it.
        for (QString word : paragraph.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            const QString joined = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
            if (metrics.horizontalAdvance(joined) <= width) {
                line = joined;
                continue;
            }
            if (!line.isEmpty())
                lines << line;
            // A word that cannot fit any row is cut at the last character that still fits.
            while (metrics.horizontalAdvance(word) > width && word.size() > 1) {
                // Starting at 1 guarantees progress even when a single character is wider than the
                // row; otherwise the outer loop would not end.
                int cut = 1;
                while (cut < word.size() && metrics.horizontalAdvance(word.left(cut + 1)) <= width)
                    ++cut;
                // Steps back so that a surrogate pair moves to the next row whole.
                if (word.at(cut - 1).isHighSurrogate() && cut > 1)
                    --cut;
                lines << word.left(cut);
                word = word.mid(cut);
            }
            // The remainder opens the next row, and following words may still join it.
            line = word;
        }
        // A paragraph without words adds an empty row here, which preserves blank lines between
        // paragraphs.
        lines << line;
    }
    return lines;
}

void CHelpDlg::keyPressEvent(QKeyEvent *event)
{
    // Enter confirms, as the OK button is the default one.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Goes through OnCommand and not straight to EndDialog, so the check box is read on this
        // path as well.
        OnCommand(IDOK);
        event->accept();
        return;
    }
    COrvoDlg::keyPressEvent(event);
}

int CHelpDlg::DoModal()
{
    Build();
    return COrvoDlg::DoModal();
}

bool CHelpDlg::OnCommand(int id)
{
    switch (id) {
    case IDOK:
        // Read before the dialog ends; without a check box the answer is 0. Cancelling leaves the
        // field as it was.
        m_nNotShowAgain = m_notShowAgain && m_notShowAgain->isChecked() ? 1 : 0;
        EndDialog(IDOK);
        return true;
    case IDCANCEL:
    case IDC_CLOSE:
        EndDialog(IDCANCEL);
        return true;
    default:
        return COrvoDlg::OnCommand(id);
    }
}
