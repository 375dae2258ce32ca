#pragma once

#include <QFont>
#include <QString>

// The skins name the Korean system faces "돋움" and "굴림". Where those are not installed they are
// mapped, in this one place, to a Korean face that is (NanumGothic from fonts-nanum).
class KoreanFonts
{
public:
    static QString Dotum();  // "돋움"
    static QString Gulim();  // "굴림"
    static QString Target(); // the installed face the two are mapped to

    // Registers the substitutions once per process; safe to call again.
    static void Install();
    // Makes the Korean face, with its own hinting as the skins' fonts have it, the application's default
    // font (line edits, lists, Qt's own dialogs). Call after the application object is made.
    static void UseAsApplicationFont();

    // A font given the way the skins give it: face, height in pixels, bold, underline.
    static QFont Make(const QString &face, int pixelHeight, bool bold = false, bool underline = false);
    // A font given in points (the month calendar's "8 pt").
    static QFont MakePoints(const QString &face, int points, bool bold = false);
};
