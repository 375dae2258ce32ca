/*
 * Paints a label either as a skin picture or as text laid out from style bits. SetStyle stores the
 * bits, ElideMode and TextFlags work out the layout from them at paint time, and the setters store
 * their values and ask for a repaint. Once a skin is set it takes precedence: the text is kept but
 * no longer drawn.
 */
#include "skin/orvostatic.h"

#include "orvokit/widgets/koreanfonts.h"

#include <QFontMetrics>
#include <QPainter>

namespace {

// Both skins are loaded on the first call and then shared by all controls, so a caller must not
// delete the result.
CDrawHelper *PopupSkin(int variant)
{
    auto build = [](int id) {
        CDrawHelper s;
        s.LoadImage(CDrawHelper::SkinBitmapPath(id), 1, QSize(15, 15));
        s.SetResizeMargins(1, QMargins(7, 7, 7, 7));
        return s;
    };
    static CDrawHelper popup = build(4002);
    static CDrawHelper alternate = build(4008);
    return variant == 0 ? &popup : &alternate;
}

// "&&" stands for one ampersand; a single one only marks the next character.
QString StripMnemonics(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (int i = 0; i < text.size(); ++i) {
        // Skipping the marker copies the character after it unchecked: "A&&B" gives "A&B" and
        // "&Open" gives "Open". A lone ampersand at the end is dropped.
        if (text.at(i) == QLatin1Char('&') && i + 1 < text.size())
            ++i;
        else if (text.at(i) == QLatin1Char('&'))
            continue;
        out += text.at(i);
    }
    return out;
}

} // namespace

COrvoStatic::COrvoStatic(QWidget *parent)
    : COrvoStatic(QString(), parent)
{
}

COrvoStatic::COrvoStatic(const QString &text, QWidget *parent, unsigned style)
    : QWidget(parent)
    , m_text(text)
{
    m_font = KoreanFonts::Make(KoreanFonts::Dotum(), 12);
    SetStyle(style);
}

COrvoStatic::~COrvoStatic()
{
    if (m_skinOwned)
        delete m_skin;
}

void COrvoStatic::SetDrawPopupBkgnd(int variant)
{
    // An owned skin has to go before the pointer is overwritten; the shared one set below must not
    // be deleted, hence the cleared flag.
    if (m_skinOwned)
        delete m_skin;
    m_skin = PopupSkin(variant);
    m_skinOwned = false;
    update();
}

int COrvoStatic::SetFont(const QString &face, int height, const QColor &color, int bold, int underline)
{
    m_font = KoreanFonts::Make(face, height, bold == 1, underline != 0);
    m_color = color;
    update();
    return 0;
}

void COrvoStatic::SetTextColor(const QColor &c)
{
    m_color = c;
    update();
}

void COrvoStatic::SetStyle(unsigned style)
{
    m_style = style;
    // A plain static lets clicks through to the window under it (so a skinned dialog can be dragged by
    // its labels); one that notifies takes them.
    setAttribute(Qt::WA_TransparentForMouseEvents, !(style & SS_NOTIFY));
    update();
}

void COrvoStatic::SetWindowText(const QString &text)
{
    m_text = text;
    update();
}

int COrvoStatic::GetWindowText(QChar *buffer, int maxCount) const
{
    if (!buffer || maxCount <= 0)
        return 0;
    // One place is kept for the zero: with maxCount 4, "Hello" gives n = 3, so "Hel" is copied and
    // the zero lands at index 3.
    const int n = qMin(int(m_text.size()), maxCount - 1);
    for (int i = 0; i < n; ++i)
        buffer[i] = m_text.at(i);
    buffer[n] = QChar(0);
    return n;
}

Qt::TextElideMode COrvoStatic::ElideMode() const
{
    // SS_WORDELLIPSIS has both ellipsis bits set, so the masked value is compared whole; testing
    // single bits would mistake it for one of the other two.
    switch (m_style & SS_ELLIPSISMASK) {
    case SS_ENDELLIPSIS:
    case SS_WORDELLIPSIS:
        return Qt::ElideRight;
    case SS_PATHELLIPSIS:
        return Qt::ElideMiddle;
    default:
        return Qt::ElideNone;
    }
}

int COrvoStatic::TextFlags() const
{
    int flags = 0;
    switch (m_style & 0x3) {
    case SS_CENTER:
        flags |= Qt::AlignHCenter;
        break;
    case SS_RIGHT:
        flags |= Qt::AlignRight;
        break;
    default:
        flags |= Qt::AlignLeft;
        break;
    }
    if (m_style & SS_CENTERIMAGE)
        flags |= Qt::AlignVCenter | Qt::TextSingleLine;
    else
        flags |= Qt::AlignTop;
    if (!(m_style & SS_NOPREFIX))
        flags |= Qt::TextShowMnemonic;
    const bool noWrap = ElideMode() != Qt::ElideNone || (m_style & (SS_CENTERIMAGE | SS_TYPE4 | SS_TYPE8));
    if (!noWrap)
        flags |= Qt::TextWordWrap;
    else
        flags |= Qt::TextSingleLine;
    return flags;
}

void COrvoStatic::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    if (m_skin) {
        m_skin->DrawBackground(p, rect(), 1);
        return;
    }
    if (m_text.isEmpty())
        return;
    p.setFont(m_font);
    p.setPen(m_color);
    QString shown = m_text;
    if (ElideMode() != Qt::ElideNone) {
        // Markers are removed before measuring so that they take up no width. The mnemonic flag is
        // cleared for drawing, or an ampersand left over from "&&" would be read as a marker
        // again.
        const QString plain = (m_style & SS_NOPREFIX) ? m_text : StripMnemonics(m_text);
        shown = QFontMetrics(m_font).elidedText(plain, ElideMode(), width());
        p.drawText(rect(), TextFlags() & ~Qt::TextShowMnemonic, shown);
        return;
    }
    p.drawText(rect(), TextFlags(), shown);
}
