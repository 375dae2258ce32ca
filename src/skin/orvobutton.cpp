/*
 * Gives buttons their look by attaching a CDrawHelper skin, filled by one builder for push faces
 * and another for links, or loaded directly from a bitmap. The shared skins are function-local
 * statics passed to SetDrawHelper with false, while skins made with new are passed with true; keep
 * that pairing. A shared skin is a single object, so it must not be altered for the sake of one
 * button.
 */
#include "skin/orvobutton.h"

#include "orvokit/widgets/koreanfonts.h"

namespace {

constexpr QSize kButtonSkinSize(67, 95);

void BuildPushSkin(CDrawHelper &skin, int bitmapId)
{
    skin.LoadImage(CDrawHelper::SkinBitmapPath(bitmapId), 5, kButtonSkinSize);
    skin.SetResizeMargins(0, QMargins(8, 8, 8, 8));
    // The vertical margins 5 + 3 add up to the same 8 as 4 + 4, so the caption moves without
    // losing height.
    skin.SetContentMargins(0, QMargins(4, 4, 4, 4));
    // Pressed: the caption sinks by one pixel.
    skin.SetContentMargins(3, QMargins(4, 5, 4, 3));
    skin.SetEnum(0, CDrawHelper::EnumAlign, CDrawHelper::AlignCenter);
    skin.SetColor(0, CDrawHelper::ColorDefaultText, QColor(255, 255, 255));
    const QFont font = KoreanFonts::Make(KoreanFonts::Dotum(), 11);
    for (int state = 1; state <= 5; ++state)
        skin.SetFont(state, font);
    skin.SetColor(4, CDrawHelper::ColorText, QColor(169, 169, 169));
}

void BuildLinkSkin(CDrawHelper &skin, const QFont *font, const QColor &text, const QColor &hover)
{
    // With an invalid hover colour the draw mode is left alone, and the hover state differs by its
    // underlined font. LinkSkin relies on this.
    if (hover.isValid()) {
        skin.SetEnum(0, CDrawHelper::EnumDrawMode, CDrawHelper::DrawHoverColor);
        skin.SetColor(0, CDrawHelper::ColorHover, hover);
        skin.SetColor(0, CDrawHelper::ColorHoverAlt, hover);
    }
    const QFont base = font ? *font : KoreanFonts::Make(KoreanFonts::Gulim(), 12);
    skin.SetFont(0, base);
    // Copied from the base font so that hovering changes the underline but not the family or size.
    QFont underlined = base;
    underlined.setUnderline(true);
    skin.SetFont(2, underlined);
    // State 4 gets this font even when the caller supplied one.
    skin.SetFont(4, KoreanFonts::Make(KoreanFonts::Gulim(), 11, true));
    skin.SetColor(0, CDrawHelper::ColorText, text);
    // A disabled link reads as disabled, like the push buttons.
    skin.SetColor(4, CDrawHelper::ColorText, QColor(169, 169, 169));
    skin.SetEnum(0, CDrawHelper::EnumAlign, CDrawHelper::AlignLeft);
}

} // namespace

COrvoButton::COrvoButton(QWidget *parent)
    : CButtonExt(parent)
{
}

COrvoButton::COrvoButton(const QString &text, QWidget *parent)
    : CButtonExt(parent)
{
    setText(text);
}

COrvoButton::~COrvoButton() = default;

CDrawHelper *COrvoButton::NormalSkin()
{
    static CDrawHelper skin = [] {
        CDrawHelper s;
        BuildPushSkin(s, 4001);
        return s;
    }();
    return &skin;
}

CDrawHelper *COrvoButton::WhiteSkin()
{
    static CDrawHelper skin = [] {
        CDrawHelper s;
        BuildPushSkin(s, 4014);
        return s;
    }();
    return &skin;
}

CDrawHelper *COrvoButton::LinkSkin()
{
    static CDrawHelper skin = [] {
        CDrawHelper s;
        BuildLinkSkin(s, nullptr, QColor(0, 0, 255), QColor());
        return s;
    }();
    return &skin;
}

void COrvoButton::SetDrawNormal()
{
    SetDrawHelper(NormalSkin(), false);
}

void COrvoButton::SetDrawWhite()
{
    SetDrawHelper(WhiteSkin(), false);
}

void COrvoButton::SetDrawLink()
{
    SetDrawHelper(LinkSkin(), false);
}

void COrvoButton::SetDrawLink(const QFont *font, const QColor &textColor, const QColor &hoverColor)
{
    auto *skin = new CDrawHelper;
    // The font is read during this call, so the caller's pointer need not stay valid afterwards.
    BuildLinkSkin(*skin, font, textColor, hoverColor);
    SetDrawHelper(skin, true);
}

void COrvoButton::SetDrawBitmap(int id, int states)
{
    auto *skin = new CDrawHelper;
    skin->LoadBitmapW(id, states, -1, false);
    SetDrawHelper(skin, true);
    // Has to come after SetDrawHelper, since the size is taken from the picture just attached.
    SizeToContent();
}
