/*
 * Keeps control ids in a dynamic widget property; GetDlgItem tests each descendant's id through
 * GetDlgCtrlID.
 */
#include "orvokit/widgets/controlext.h"

#include <QVariant>
#include <QWidget>

namespace {
constexpr char kIdProperty[] = "orvoCtrlId";
}

void CControlExt::SetDlgCtrlID(QWidget *control, int id)
{
    if (control)
        control->setProperty(kIdProperty, id);
}

int CControlExt::GetDlgCtrlID(const QWidget *control)
{
    return control ? control->property(kIdProperty).toInt() : 0;
}

QWidget *CControlExt::GetDlgItem(const QWidget *parent, int id)
{
    // A search for id 0 matches the first descendant with no id set, since an unset property reads
    // as 0.
    if (!parent)
        return nullptr;
    const auto children = parent->findChildren<QWidget *>();
    for (QWidget *w : children)
        if (GetDlgCtrlID(w) == id)
            return w;
    return nullptr;
}
