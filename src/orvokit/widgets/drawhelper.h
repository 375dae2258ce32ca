#pragma once

#include <QColor>
#include <QCursor>
#include <QFont>
#include <QImage>
#include <QMargins>
#include <QString>

#include <map>
#include <optional>

class QPainter;

// A skin: one picture holding a control's state images stacked from top to bottom, painted as a nine-grid
// (corners kept, edges and centre stretched by the resizing margins), plus per-state text properties.
// States are numbered from 1 (1 normal, 2 hot, 3 pressed, 4 disabled, 5 focused or default); state 0
// holds the base properties every state falls back to.
//
// The static loaders find artwork by resource id. Program art lives under ":/res/", the skin library's under
// ":/orvoskin/"; a lookup by bare id tries the program first, then the skin library. A missing or
// wrong-sized picture is reported once per path and answered with a plain stand-in of the expected size.
class CDrawHelper
{
public:
    enum ColorSlot : int { ColorText = 0, ColorDefaultText = 2, ColorHover = 6, ColorHoverAlt = 7 };
    enum EnumSlot : int { EnumDrawMode = 1, EnumAlign = 3 };
    enum DrawMode : int { DrawNormal = 0, DrawHoverColor = 2 };
    enum Align : int { AlignLeft = 0, AlignCenter = 1 };

    static QString BitmapPath(int id);     // ":/res/bitmap/<id>.png"
    static QString IconPath(int id);       // ":/res/icon/<id>.png"
    static QString CursorPath(int id);     // ":/res/cursor/<id>.png"
    static QString SkinBitmapPath(int id); // ":/orvoskin/bitmap/<id>.png"
    static QString SkinCursorPath(int id); // ":/orvoskin/cursor/<id>.png"

    // Reads an image file in the format its suffix names, null when it cannot. The image plugins are never
    // asked to guess: for that Qt loads every one of them (gif, ico, jpeg, svg with its library) into the
    // process, while the artwork is PNG, which Qt reads itself.
    static QImage ReadImageFile(const QString &path);
    // Loads a picture; when it is missing, or its size differs from a given expected size, reports that
    // once and answers a plain stand-in (of the expected size, or 16 x 16).
    static QImage LoadImageChecked(const QString &path, const QSize &expected = {}, bool *fallback = nullptr);
    // A bitmap by id, through the program then the skin library.
    static QImage LoadBitmapById(int id, const QSize &expected = {}, bool *fallback = nullptr);
    // An icon of the program by id.
    static QImage LoadIconById(int id, const QSize &expected = {});
    // A cursor by id (program then skin library) with its hot spot; the arrow-free hand when missing.
    static QCursor LoadCursorById(int id, const QPoint &hotSpot);
    // True once a problem with that path has been reported.
    static bool WasReported(const QString &path);

    CDrawHelper() = default;

    // Takes a picture of `states` stacked state images. `colorKey` marks see-through pixels; invalid = none.
    bool LoadImage(const QString &path, int states, const QSize &expected = {}, const QColor &colorKey = {});
    // As the program loads its button skins: bitmap `id`, `states` stacked states, colour key -1 for none.
    bool LoadBitmapW(int id, int states, int colorKey = -1, bool unused = false);
    void SetImage(const QImage &image, int states, const QColor &colorKey = {});
    bool HasImage() const { return !m_image.isNull(); }
    bool IsFallback() const { return m_fallback; }
    int States() const { return m_states; }
    QSize StateSize() const;
    QImage StateImage(int state) const;

    void SetResizeMargins(int state, const QMargins &m);
    void SetContentMargins(int state, const QMargins &m);
    void SetFont(int state, const QFont &font);
    void SetColor(int state, int slot, const QColor &color);
    void SetEnum(int state, int slot, int value);

    QMargins ResizeMargins(int state) const;
    QMargins ContentMargins(int state) const;
    QFont Font(int state) const;
    std::optional<QColor> Color(int state, int slot) const;
    int Enum(int state, int slot, int fallback = 0) const;
    QColor TextColor(int state) const;

    // Paints state `state` over the rectangle, stretched by that state's resizing margins.
    void DrawBackground(QPainter &painter, const QRect &rect, int state) const;
    // Draws a text inside the rectangle less the state's content margins, in the state's font and colour.
    void DrawText(QPainter &painter, const QRect &rect, const QString &text, int state, int flags) const;

private:
    struct StateProps
    {
        std::optional<QMargins> resize;
        std::optional<QMargins> content;
        std::optional<QFont> font;
        std::map<int, QColor> colors;
        std::map<int, int> enums;
    };
    const StateProps *Props(int state) const;

    QImage m_image; // already keyed when a colour key was given
    int m_states = 1;
    bool m_fallback = false;
    std::map<int, StateProps> m_props;
};

// Paints a picture as a nine-grid: corners at their size, edges stretched one way, the centre both ways.
void DrawNineGrid(QPainter &painter, const QRect &target, const QImage &source, const QRect &sourceRect,
                  const QMargins &margins);
