#include "editors/editorstyle.h"

#include "orvokit/widgets/koreanfonts.h"

#include <QWidget>

using namespace Qt::StringLiterals;

namespace EditorStyle {

QString SheetFor(const QString &dialogClass)
{
    // The skins' face at 12 px; frames in the light grey of the pop-up backgrounds.
    return uR"(%1 { background: white; }
QLineEdit, QPlainTextEdit, QTextEdit { background: white; border: 1px solid #C8C8C8; color: #333333;
    padding: 0px 2px; selection-background-color: #FB8102; }
QLineEdit:disabled, QPlainTextEdit:disabled { background: #F4F4F4; color: #A0A0A0; }
QComboBox { background: white; border: 1px solid #C8C8C8; color: #333333; padding: 0px 2px; }
QComboBox:disabled { background: #F4F4F4; color: #A0A0A0; }
QComboBox::drop-down { width: 14px; border-left: 1px solid #E0E0E0; }
QComboBox::down-arrow { width: 0; height: 0; border-left: 3px solid white; border-right: 3px solid white;
    border-top: 4px solid #888888; }
QComboBox QAbstractItemView { background: white; border: 1px solid #C8C8C8;
    selection-background-color: #FB8102; selection-color: white; }
QCheckBox, QRadioButton { color: #888888; background: transparent; spacing: 3px; }
QCheckBox:disabled, QRadioButton:disabled { color: #C0C0C0; }
)"_s.arg(dialogClass);
}

void Apply(QWidget *widget)
{
    widget->setFont(KoreanFonts::Make(KoreanFonts::Dotum(), 12));
}

} // namespace EditorStyle
