#pragma once

#include "orvokit/widgets/buttonext.h"
#include "skin/orvoskinexport.h"

#include <QColor>

class QFont;

// A push or link button painted by one of the shared skins, or by a skin of its own.
class ORVOSKIN_EXPORT COrvoButton : public CButtonExt
{
    Q_OBJECT
public:
    explicit COrvoButton(QWidget *parent = nullptr);
    COrvoButton(const QString &text, QWidget *parent);
    ~COrvoButton() override;

    // The shared normal (white text on the orange face) and white skins.
    void SetDrawNormal();
    void SetDrawWhite();
    // The shared link skin: blue text, underlined on hover.
    void SetDrawLink();
    // A link skin of this button's own: the given font (or "굴림" 12 px), text colour, hover colour
    // (invalid for none).
    void SetDrawLink(const QFont *font, const QColor &textColor, const QColor &hoverColor = QColor());
    // A picture button: program bitmap `id` holding `states` stacked states, sized to one state.
    void SetDrawBitmap(int id, int states = 5);

    void EnableWindow(bool enable) { setEnabled(enable); }

    // The shared skins, built on first use.
    static CDrawHelper *NormalSkin();
    static CDrawHelper *WhiteSkin();
    static CDrawHelper *LinkSkin();
};
