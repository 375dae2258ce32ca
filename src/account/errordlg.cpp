/*
 * Tells the user why a sign-in failed, with one layout and two pairs of texts. The constructor
 * starts with the refused texts and SetUnreachable swaps title and message afterwards, so the
 * owner can reuse one pane for later failures. The pane acts on nothing itself: the confirm button
 * is passed on as the Confirmed signal, and the find-id link goes to the host.
 */
#include "account/errordlg.h"

#include "account/loginhost.h"
#include "account/panelayout.h"
#include "orvokit/widgets/drawhelper.h"
#include "orvokit/widgets/koreanfonts.h"
#include "orvokit/widgets/palette.h"
#include "skin/orvobutton.h"
#include "skin/orvostatic.h"

#include <QLabel>
#include <QPainter>

#include <utility>

using PaneLayout::Dlu;

namespace {
const QString kRefusedTitle = QStringLiteral("로그인 실패");
const QString kRefusedMessage =
    QStringLiteral("로그인에 실패하였습니다.\n아이디와 비밀번호를 다시 입력해주세요.");
const QString kUnreachableTitle = QStringLiteral("연결 실패");
const QString kUnreachableMessage =
    QStringLiteral("캘린더 서비스에 연결할 수 없습니다.\n잠시 후 다시 시도해주세요.");
} // namespace

CErrorDlg::CErrorDlg(LoginHost &host, const QString &findIdAddress, QWidget *parent)
    : COrvoDlg(kDialogId, parent)
    , m_host(host)
    , m_findIdAddress(findIdAddress)
{
    setObjectName(QStringLiteral("ErrorDlg"));
    PaneLayout::Embed(this);
    SetMove(false);
    const QCursor hand = CDrawHelper::LoadCursorById(PaneLayout::kHandCursor, QPoint(6, 0));

    // Picture controls take the size of their bitmaps.
    for (const auto &[id, at] :
         {std::pair{131, Dlu(63, 6, 0, 0).topLeft()}, std::pair{132, Dlu(9, 32, 0, 0).topLeft()},
          std::pair{156, Dlu(12, 44, 0, 0).topLeft()}}) {
        auto *picture = new QLabel(this);
        const QPixmap pixmap = QPixmap::fromImage(CDrawHelper::LoadBitmapById(id));
        picture->setPixmap(pixmap);
        // Only the corner from the list counts; topLeft() drops the zero width and height, and the
        // size comes from the loaded pixmap.
        picture->setGeometry(QRect(at, pixmap.size()));
    }

    m_title = new COrvoStatic(kRefusedTitle, this);
    m_title->setObjectName(QStringLiteral("Title"));
    m_title->SetFont(KoreanFonts::Gulim(), 12, QColor(251, 129, 2), 1);
    m_title->setGeometry(Dlu(40, 46, 100, 10));

    m_message = new COrvoStatic(kRefusedMessage, this);
    m_message->setObjectName(QStringLiteral("Message"));
    m_message->SetTextColor(Palette::GreyText);
    m_message->setGeometry(Dlu(13, 70, 200, 20));

    m_confirm = new COrvoButton(this);
    m_confirm->setObjectName(QStringLiteral("Confirm"));
    m_confirm->SetDrawBitmap(157, 5);
    m_confirm->move(Dlu(13, 96, 74, 13).topLeft());
    m_confirm->setCursor(hand);
    // Signal to signal: the pane stays visible until a listener hides it, as CDlgBG does in
    // ShowOnlyLoginPane.
    connect(m_confirm, &QAbstractButton::clicked, this, &CErrorDlg::Confirmed);

    auto *find = new COrvoButton(PaneLayout::FindIdText(), this);
    find->setObjectName(QStringLiteral("FindIdLink"));
    find->SetDrawLink(nullptr, QColor(100, 100, 100));
    find->move(Dlu(10, 122, 82, 14).topLeft());
    find->SizeToContent();
    find->setCursor(hand);
    // Uses the member, since the constructor's reference argument may be gone by the time of a
    // click.
    connect(find, &QAbstractButton::clicked, this, [this]() { m_host.NavigateLoggedIn(m_findIdAddress); });
}

// Both texts follow the same flag, so title and message cannot disagree. The flag itself is not
// kept; a reused pane needs this call before each showing.
void CErrorDlg::SetUnreachable(bool unreachable)
{
    m_title->setText(unreachable ? kUnreachableTitle : kRefusedTitle);
    m_message->setText(unreachable ? kUnreachableMessage : kRefusedMessage);
}

void CErrorDlg::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
}
