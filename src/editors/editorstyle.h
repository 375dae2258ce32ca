#pragma once

#include <QColor>
#include <QString>

class QWidget;

// The look the editors give their plain Qt controls (edits, combos, check and radio boxes) so that they sit
// in the skinned frames like the rest of Orvoskin: white faces, thin grey frames, the skins' grey labels.
namespace EditorStyle {

inline const QColor kLabelGrey(136, 136, 136);
inline const QColor kFrameGrey(0xC8, 0xC8, 0xC8);

// The style sheet for a dialog and everything in it.
QString SheetFor(const QString &dialogClass);
// Font and style for one control made outside a styled dialog.
void Apply(QWidget *widget);

} // namespace EditorStyle
