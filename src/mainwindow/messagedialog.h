#pragma once

#include <QString>

class QWidget;

// The main window's message dialog (Orvolink's CHelpDlg): `caption` and `text` in the modes of
// WindowOpener::Message. A notice or a question answers true on OK; the suppressible notice answers true
// when "다시 보지 않기" was ticked. With an owner it is modal to that window only, so an alarm pop-up that
// falls due meanwhile stays usable.
namespace MessageDialog {
bool Show(QWidget *owner, const QString &caption, const QString &text, int mode);
}
