/*
 * Supplies the shared look of the editors' plain Qt controls: a style sheet text for a whole
 * dialog and a font for a single widget.
 */
#include "editors/editorstyle.h"

#include "orvokit/widgets/koreanfonts.h"

#include <QWidget>

using namespace Qt::StringLiterals;

namespace EditorStyle {

// The class name replaces %1 as a type selector, so "CDlgSetRecurrence" yields a sheet starting
// "CDlgSetRecurrence { background: white; }". It must equal the dialog's real class name or the
// white background is lost; the other rules match by control type and reach all children. The text
// may not contain another % followed by a digit, which arg would treat as a place marker. The
// combo arrow is a zero-size box whose white side borders cut its grey top border into a triangle.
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
QCheckBox::indicator, QRadioButton::indicator { width: 9px; height: 9px; border: 1px solid #A8A8A8;
    background: white; }
QRadioButton::indicator { border-radius: 5px; }
QCheckBox::indicator:checked { border: 1px solid #D86A00; background: qlineargradient(x1:0, y1:0, x2:0, y2:1,
    stop:0 #FFA040, stop:1 #FB8102); }
QRadioButton::indicator:checked { border: 1px solid #D86A00; background: qradialgradient(cx:0.5, cy:0.5,
    radius:0.5, fx:0.5, fy:0.5, stop:0 #FB8102, stop:0.55 #FB8102, stop:0.65 white, stop:1 white); }
QCheckBox::indicator:disabled, QRadioButton::indicator:disabled { border-color: #D8D8D8; background: #F4F4F4; }
QCheckBox::indicator:checked:disabled { background: #E0C0A0; }
)"_s.arg(dialogClass);
}

void Apply(QWidget *widget)
{
    // Sets the font alone; colours and frames come from a SheetFor sheet on the widget or a
    // parent.
    widget->setFont(KoreanFonts::Make(KoreanFonts::Dotum(), 12));
}

} // namespace EditorStyle
