#include "orvokit/widgets/koreanfonts.h"

#include <QGuiApplication>

QString KoreanFonts::Dotum()
{
    return QStringLiteral("돋움");
}

QString KoreanFonts::Gulim()
{
    return QStringLiteral("굴림");
}

QString KoreanFonts::Target()
{
    return QStringLiteral("NanumGothic");
}

void KoreanFonts::Install()
{
    // Substitutions belong to the whole process, so one pass serves every later font.
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    // The Latin names are what some Korean systems report for the same faces.
    for (const QString &face : {Dotum(), Gulim(), QStringLiteral("Dotum"), QStringLiteral("Gulim"),
                                QStringLiteral("DotumChe"), QStringLiteral("GulimChe")})
        QFont::insertSubstitution(face, Target());
}

void KoreanFonts::UseAsApplicationFont()
{
    // The desktop's usual light hinting runs FreeType's auto-hinter, which reads glyphs from all over a
    // face the first time it draws with it: for NanumGothic that maps 3 MiB of the file. The faces carry
    // hinting of their own, which the skins' fonts use already. The desktop's default family would add a
    // third face to every process for the Latin letters of a line edit, beside the Korean one its Hangul
    // falls back to.
    QFont font = QGuiApplication::font();
    if (font.hintingPreference() == QFont::PreferFullHinting && font.family() == Target())
        return;
    Install();
    font.setFamily(Target());
    font.setHintingPreference(QFont::PreferFullHinting);
    QGuiApplication::setFont(font);
}

QFont KoreanFonts::Make(const QString &face, int pixelHeight, bool bold, bool underline)
{
    Install();
    QFont f(face);
    // Qt rejects sizes of zero or less, so such a height becomes 12 pixels.
    f.setPixelSize(pixelHeight > 0 ? pixelHeight : 12);
    f.setBold(bold);
    f.setUnderline(underline);
    f.setHintingPreference(QFont::PreferFullHinting);
    return f;
}

QFont KoreanFonts::MakePoints(const QString &face, int points, bool bold)
{
    Install();
    QFont f(face);
    f.setPointSize(points > 0 ? points : 8);
    f.setBold(bold);
    // Not hinted: the face's own hinting widens its digits by a pixel at this size, and the month
    // calendar's cells are measured from them to fit a fixed popup. Light hinting would run the
    // auto-hinter (see UseAsApplicationFont).
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}
