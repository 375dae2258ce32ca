/*
 * Builds a fixed 300 x 215 about box entirely in its constructor and leaves OnCommand with little
 * more than closing. The frame comes from InitHelper, then the panel, logo, rule and text lines
 * are placed by absolute coordinates, and the OK button is routed back to OnCommand.
 */
#include "mainwindow/aboutdlg.h"

#include "orvokit/widgets/controlext.h"
#include "orvokit/widgets/drawhelper.h"
#include "orvokit/widgets/koreanfonts.h"
#include "orvokit/widgets/palette.h"
#include "skin/orvobutton.h"
#include "skin/orvostatic.h"

#include <QLabel>

using namespace Qt::StringLiterals;

const QString CAboutDlg::kTitle = u"Orvo캘린더 프로그램 정보"_s;

namespace {
constexpr int kWidth = 300;
constexpr int kHeight = 215;
const QColor &kGrey = Palette::GreyText;
} // namespace

CAboutDlg::CAboutDlg(QWidget *parent)
    : COrvoDlg(kDialogId, parent)
{
    setObjectName(u"CAboutDlg"_s);
    resize(kWidth, kHeight);
    InitHelper(1, kTitle, 1);
    // The class selector limits the white background to the dialog; a rule without one would also
    // reach the child widgets.
    setStyleSheet(u"CAboutDlg { background: white; }"_s);

    auto *panel = new COrvoStatic(this);
    panel->setObjectName(u"aboutPanel"_s);
    CControlExt::SetDlgCtrlID(panel, IDC_PANEL);
    panel->SetDrawPopupBkgnd(0);
    panel->setGeometry(8, 32, kWidth - 16, kHeight - 75);
    // Stays beneath the logo, rule and texts, which are siblings laid over its 284 x 140 area.
    panel->lower();

    auto *logo = new QLabel(this);
    logo->setObjectName(u"aboutLogo"_s);
    logo->setPixmap(QPixmap::fromImage(CDrawHelper::LoadBitmapById(131, QSize(210, 39))));
    logo->setGeometry((kWidth - 210) / 2, 44, 210, 39);

    auto *line = new QLabel(this);
    line->setObjectName(u"aboutLine"_s);
    line->setPixmap(QPixmap::fromImage(CDrawHelper::LoadBitmapById(132, QSize(379, 1))));
    line->setScaledContents(true);
    line->setGeometry(20, 92, kWidth - 40, 1);

    auto text = [this](int id, const QString &value, int y) {
        auto *label = new COrvoStatic(value, this, COrvoStatic::SS_NOPREFIX);
        label->setObjectName(u"about%1"_s.arg(id));
        CControlExt::SetDlgCtrlID(label, id);
        label->SetFont(KoreanFonts::Dotum(), 11, kGrey);
        label->setGeometry(24, y, kWidth - 48, 14);
    };
    text(IDC_VERSION, u"버전 1.7.0"_s, 100);
    text(IDC_DATE, u"제작일 : 2009.02.25"_s, 116);
    text(IDC_RIGHTS1, u"Copyright (C) Orvo Corp. All rights reserved."_s, 136);
    text(IDC_RIGHTS2, u"이 프로그램은 저작권법의 보호를 받습니다."_s, 152);

    auto *ok = new COrvoButton(u"확인"_s, this);
    ok->setObjectName(u"aboutOk"_s);
    CControlExt::SetDlgCtrlID(ok, IDOK);
    ok->SetDrawNormal();
    // Centred: (300 - 67) / 2 puts the left edge at 116, and 215 - 34 the top at 181, below the
    // panel's end at 172.
    ok->setGeometry((kWidth - 67) / 2, kHeight - 34, 67, 19);
    RouteCommand(ok, IDOK);
}

bool CAboutDlg::OnCommand(int id)
{
    switch (id) {
    case IDOK:
    case IDC_CLOSE:
        // OK ends the box with 1 and the title-bar close with 2; the ids themselves are not the
        // result.
        EndDialog(id == IDOK ? 1 : 2);
        return true;
    default:
        return COrvoDlg::OnCommand(id);
    }
}
