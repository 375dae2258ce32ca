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

constexpr int kWidth = 300;
constexpr int kTitleHeight = 27;
constexpr int kPanelMargin = 6;
constexpr int kTextMargin = 14;
constexpr int kButtonWidth = 67;
constexpr int kButtonHeight = 19;

} // namespace

CHelpDlg::CHelpDlg(QWidget *parent)
    : COrvoDlg(kTemplateId, parent)
{
    setObjectName(QStringLiteral("helpDlg"));
    setModal(true);
}

CHelpDlg::~CHelpDlg() = default;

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
    if (m_built)
        return;
    m_built = true;

    const QFont messageFont = KoreanFonts::Make(KoreanFonts::Dotum(), 12);
    const QFont detailFont = KoreanFonts::Make(KoreanFonts::Dotum(), 11);
    const int textWidth = kWidth - 2 * kPanelMargin - 2 * kTextMargin;
    // Texts arrive with Windows line breaks; "\r\n\n" is one break and a blank line.
    auto normalised = [](QString s) {
        return s.replace(QLatin1String("\r\n"), QLatin1String("\n")).trimmed();
    };
    const QString message = normalised(m_strMessage);
    const QString detail = normalised(m_strDetail);
    auto heightOf = [&](const QString &text, const QFont &font) {
        if (text.isEmpty())
            return 0;
        return QFontMetrics(font)
            .boundingRect(QRect(0, 0, textWidth, 10000), Qt::TextWordWrap, text)
            .height();
    };
    const int messageHeight = qMax(16, heightOf(message, messageFont));
    const int detailHeight = heightOf(detail, detailFont);
    const int checkHeight = m_layout == SuppressibleNotice ? 18 : 0;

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

    resize(kWidth, height);
    InitHelper(0, m_strTitle, 1);

    m_panel = new COrvoStatic(this);
    m_panel->setObjectName(QStringLiteral("helpPanel"));
    CControlExt::SetDlgCtrlID(m_panel, IDC_PANEL);
    m_panel->SetDrawPopupBkgnd(0);
    m_panel->setGeometry(kPanelMargin, kTitleHeight + kPanelMargin, kWidth - 2 * kPanelMargin,
                         panelBottom - kTitleHeight - kPanelMargin);
    m_panel->lower();

    m_message = new COrvoStatic(message, this, COrvoStatic::SS_NOPREFIX);
    m_message->setObjectName(QStringLiteral("helpMessage"));
    CControlExt::SetDlgCtrlID(m_message, IDC_MESSAGE);
    m_message->SetFont(KoreanFonts::Dotum(), 12, QColor(70, 70, 70), 0, 0);
    m_message->setGeometry(kPanelMargin + kTextMargin, messageTop, textWidth, messageHeight);

    if (detailHeight > 0) {
        m_detail = new COrvoStatic(detail, this, COrvoStatic::SS_NOPREFIX);
        m_detail->setObjectName(QStringLiteral("helpDetail"));
        CControlExt::SetDlgCtrlID(m_detail, IDC_DETAIL);
        m_detail->SetFont(KoreanFonts::Dotum(), 11, Palette::GreyText, 0, 0);
        m_detail->setGeometry(kPanelMargin + kTextMargin, detailTop, textWidth, detailHeight);
    }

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
        const int left = (kWidth - 2 * kButtonWidth - 6) / 2;
        m_ok->setGeometry(left, buttonTop, kButtonWidth, kButtonHeight);
        m_cancel->setGeometry(left + kButtonWidth + 6, buttonTop, kButtonWidth, kButtonHeight);
    } else {
        m_ok->setGeometry((kWidth - kButtonWidth) / 2, buttonTop, kButtonWidth, kButtonHeight);
    }
    m_ok->setFocus();
}

void CHelpDlg::keyPressEvent(QKeyEvent *event)
{
    // Enter confirms, as the OK button is the default one.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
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
