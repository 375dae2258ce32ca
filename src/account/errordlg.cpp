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
        picture->setGeometry(QRect(at, pixmap.size()));
    }

    auto *title = new COrvoStatic(QStringLiteral("로그인 실패"), this);
    title->setObjectName(QStringLiteral("Title"));
    title->SetFont(KoreanFonts::Gulim(), 12, QColor(251, 129, 2), 1);
    title->setGeometry(Dlu(40, 46, 100, 10));

    auto *message = new COrvoStatic(
        QStringLiteral("로그인에 실패하였습니다.\n아이디와 비밀번호를 다시 입력해주세요."), this);
    message->setObjectName(QStringLiteral("Message"));
    message->SetTextColor(Palette::GreyText);
    message->setGeometry(Dlu(13, 70, 200, 20));

    m_confirm = new COrvoButton(this);
    m_confirm->setObjectName(QStringLiteral("Confirm"));
    m_confirm->SetDrawBitmap(157, 5);
    m_confirm->move(Dlu(13, 96, 74, 13).topLeft());
    m_confirm->setCursor(hand);
    connect(m_confirm, &QAbstractButton::clicked, this, &CErrorDlg::Confirmed);

    auto *find = new COrvoButton(PaneLayout::FindIdText(), this);
    find->setObjectName(QStringLiteral("FindIdLink"));
    find->SetDrawLink(nullptr, QColor(100, 100, 100));
    find->move(Dlu(10, 122, 82, 14).topLeft());
    find->SizeToContent();
    find->setCursor(hand);
    connect(find, &QAbstractButton::clicked, this, [this]() { m_host.NavigateLoggedIn(m_findIdAddress); });
}

void CErrorDlg::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
}
