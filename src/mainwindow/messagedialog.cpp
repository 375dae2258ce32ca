/*
 * Puts up a modal message box on the stack and turns its end into one bool, according to the mode.
 */
#include "mainwindow/messagedialog.h"

#include "orvolink/helpdlg.h"
#include "service/windowopener.h"

#include <QWidget>

namespace MessageDialog {

bool Show(QWidget *owner, const QString &caption, const QString &text, int mode)
{
    CHelpDlg dialog(owner);
    if (mode == WindowOpener::kMessageSuppressible)
        dialog.SetMode(1, 0);
    else
        dialog.SetMode(mode == WindowOpener::kMessageNotice ? 0 : 1, 1);
    dialog.m_strTitle = caption;
    dialog.m_strMessage = text;
    if (owner)
        dialog.setWindowModality(Qt::WindowModal);
    const bool ok = dialog.DoModal() == CHelpDlg::IDOK;
    // The tick decides here; `ok` is ignored, so closing with the box ticked still gives true.
    if (mode == WindowOpener::kMessageSuppressible)
        return dialog.m_nNotShowAgain != 0;
    return ok;
}

} // namespace MessageDialog
