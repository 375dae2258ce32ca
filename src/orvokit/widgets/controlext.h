#pragma once

class QWidget;

// Control ids: every child control of a dialog carries the numeric id of its dialog template, so that
// commands and notifications name the control the way the dialogs route them.
class CControlExt
{
public:
    static void SetDlgCtrlID(QWidget *control, int id);
    // The control's id, or 0 when it has none.
    static int GetDlgCtrlID(const QWidget *control);
    // The first descendant of the parent with that id, or null.
    static QWidget *GetDlgItem(const QWidget *parent, int id);
};
