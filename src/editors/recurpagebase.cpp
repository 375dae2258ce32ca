/*
 * Creates the styled controls the recurrence pages are built from. The input controls become
 * children of the page, so Qt deletes them with it, and they take their object name and dialog id
 * from one number: 1029 gives "IDC_1029".
 */
#include "editors/recurpagebase.h"

#include "editors/editorstyle.h"
#include "orvokit/widgets/controlext.h"
#include "orvokit/widgets/koreanfonts.h"
#include "skin/orvostatic.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>

namespace RecurPage {

QString IdName(int id)
{
    return QStringLiteral("IDC_%1").arg(id);
}

void MakeWhite(QWidget *page)
{
    // A plain child widget does not paint its own background by default, so the white palette
    // colour would not show without this.
    page->setAutoFillBackground(true);
    QPalette pal = page->palette();
    pal.setColor(QPalette::Window, Qt::white);
    page->setPalette(pal);
    page->setFont(KoreanFonts::Make(KoreanFonts::Dotum(), 12));
}

void Label(QWidget *page, const QString &text, const QRect &rect)
{
    auto *label = new COrvoStatic(text, page, COrvoStatic::SS_NOPREFIX | COrvoStatic::SS_CENTERIMAGE);
    label->SetFont(KoreanFonts::Dotum(), 12, EditorStyle::kLabelGrey);
    label->setGeometry(rect);
}

QLineEdit *IntervalBox(QWidget *page, int id, const QRect &rect)
{
    auto *box = new QLineEdit(page);
    box->setObjectName(IdName(id));
    CControlExt::SetDlgCtrlID(box, id);
    box->setAlignment(Qt::AlignRight);
    box->setGeometry(rect);
    return box;
}

QCheckBox *Check(QWidget *page, int id, const QString &text, const QRect &rect)
{
    auto *box = new QCheckBox(text, page);
    box->setObjectName(IdName(id));
    CControlExt::SetDlgCtrlID(box, id);
    box->setGeometry(rect);
    return box;
}

QRadioButton *Radio(QWidget *page, int id, const QString &text, const QRect &rect)
{
    auto *radio = new QRadioButton(text, page);
    radio->setObjectName(IdName(id));
    CControlExt::SetDlgCtrlID(radio, id);
    // Qt makes sibling radios exclusive by default and then refuses to uncheck the checked one;
    // with this off, the page has to keep them exclusive itself.
    radio->setAutoExclusive(false);
    radio->setGeometry(rect);
    return radio;
}

} // namespace RecurPage
