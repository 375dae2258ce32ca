#pragma once

#include "orvokit/widgets/drawhelper.h"
#include "skin/orvoskinexport.h"

#include <QColor>
#include <QFont>
#include <QWidget>

// A static that paints either a skin picture or its own text in its own font and colour. The text is
// held by the control itself.
class ORVOSKIN_EXPORT COrvoStatic : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText)
public:
    // Static styles that steer the text layout.
    enum Style : unsigned {
        SS_LEFT = 0x0,
        SS_CENTER = 0x1,
        SS_RIGHT = 0x2,
        SS_TYPE4 = 0x4,
        SS_TYPE8 = 0x8,
        SS_NOPREFIX = 0x80,
        SS_NOTIFY = 0x100,
        SS_CENTERIMAGE = 0x200,
        SS_ENDELLIPSIS = 0x4000,
        SS_PATHELLIPSIS = 0x8000,
        SS_WORDELLIPSIS = 0xC000,
        SS_ELLIPSISMASK = 0xC000,
    };

    explicit COrvoStatic(QWidget *parent = nullptr);
    COrvoStatic(const QString &text, QWidget *parent, unsigned style = SS_LEFT);
    ~COrvoStatic() override;

    // Paint the pop-up background skin (variant 0) or the alternate one (any other variant).
    void SetDrawPopupBkgnd(int variant = 0);
    bool HasSkin() const { return m_skin != nullptr; }
    // Font from face, pixel height, colour, bold (1 = weight 700) and underline; returns 0.
    int SetFont(const QString &face, int height, const QColor &color, int bold = 0, int underline = 0);
    QColor TextColor() const { return m_color; }
    // The font the text is drawn in.
    QFont TextFont() const { return m_font; }
    void SetTextColor(const QColor &c);

    void SetStyle(unsigned style);
    unsigned GetStyle() const { return m_style; }

    void SetWindowText(const QString &text);
    QString GetWindowText() const { return m_text; }
    // Copies at most maxCount - 1 characters and a terminating zero; returns the number copied.
    int GetWindowText(QChar *buffer, int maxCount) const;
    int GetWindowTextLength() const { return int(m_text.size()); }
    void setText(const QString &text) { SetWindowText(text); }
    QString text() const { return m_text; }

    // The text flags the style gives (alignment, wrapping, ellipsis), for painting and for tests.
    int TextFlags() const;
    Qt::TextElideMode ElideMode() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    CDrawHelper *m_skin = nullptr;
    bool m_skinOwned = false;
    QFont m_font;
    QColor m_color = Qt::black;
    QString m_text;
    unsigned m_style = SS_LEFT;
};
