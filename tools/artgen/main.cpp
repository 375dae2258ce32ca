// Draws every picture the skin library and the program load by resource id, from manifest.txt and the
// one palette, so the artwork can be reviewed as code and rebuilt at will.
//
//   orvo_artgen <manifest> <set> <output folder>
//
// writes <output folder>/<kind>/<id>.png for every entry of the set and fails on an entry it cannot draw.

#include "orvokit/widgets/palette.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QTextStream>

#include <cstdio>
#include <functional>
#include <map>

namespace {

using Painter = std::function<void(QImage &)>;

// Sizes are in pixels, so the text keeps its fit in a picture of fixed size whatever the screen
// resolution. Antialiasing is off because some labels are drawn over magenta or end up on it,
// where half-blended edge pixels would no longer match the key colour.
QFont ArtFont(int pixels, bool bold = false)
{
    QFont f(QStringLiteral("NanumGothic"));
    f.setPixelSize(pixels);
    f.setBold(bold);
    f.setHintingPreference(QFont::PreferFullHinting);
    f.setStyleStrategy(QFont::NoAntialias);
    return f;
}

// Blends channel by channel: t = 0 gives a, t = 1 gives b. The cast drops the fraction, so going
// from 100 to 201 at t = 0.5 gives 150. Alpha is not carried over and t is not limited here, so a
// caller has to keep it within 0 to 1, as TitleRow does.
QColor Mix(const QColor &a, const QColor &b, double t)
{
    return QColor(int(a.red() + (b.red() - a.red()) * t), int(a.green() + (b.green() - a.green()) * t),
                  int(a.blue() + (b.blue() - a.blue()) * t));
}

// The title band's colour on row y of a frame 27 rows high; the slider channel repeats it so the
// transparency slider sits on the title bar without a seam.
QColor TitleRow(int y)
{
    // Dividing by 26 rather than 27 makes row 0 exactly TitleTop and row 26 exactly TitleBottom;
    // row 13 is the even mix. Rows outside the band are held at the nearest end colour, which the
    // slider channel may rely on when it asks for rows with an offset.
    return Mix(Palette::TitleTop, Palette::TitleBottom, qBound(0.0, y / 26.0, 1.0));
}

// Light is treated apart from the other two in several places: it shows hover and focus through
// its border, and its label is not bold.
enum class Face { Orange, Grey, Light };

// ColorsFor fills this by position, so the order top, bottom, border, text must match its brace
// lists.
struct FaceColors
{
    QColor top, bottom, border, text;
};

// Disabled is answered before the face is looked at, so all three faces look the same in that
// state. Normal returns the base colours. Focused Orange and Grey also return them unchanged,
// since ButtonFace marks their focus with an inner ring instead.
FaceColors ColorsFor(Face face, int state)
{
    // States: 0 normal, 1 hot, 2 pressed, 3 disabled, 4 focused.
    if (state == 3)
        return {Palette::Disabled.lighter(104), Palette::Disabled, Palette::DisabledBorder,
                Palette::DisabledText};
    // The four colours are invalid until the switch sets them. Each Face has a case now; a new one
    // needs its own case too, or its button would be painted with invalid colours.
    FaceColors c;
    switch (face) {
    case Face::Orange:
        c = {Palette::OrangeLight, Palette::Orange, Palette::OrangeDark, Palette::White};
        break;
    case Face::Grey:
        c = {QColor(0xB4, 0xB4, 0xB4), QColor(0x8E, 0x8E, 0x8E), QColor(0x70, 0x70, 0x70), Palette::White};
        break;
    case Face::Light:
        c = {Palette::White, QColor(0xEE, 0xEE, 0xEE), Palette::GreyBorder, QColor(0x55, 0x55, 0x55)};
        break;
    }
    // A Light face has hardly any room to brighten: its lower shade EE times 1.12 passes FF and is
    // capped at white. The orange border is therefore what tells hover from normal on that face.
    if (state == 1) {
        c.top = c.top.lighter(110);
        c.bottom = c.bottom.lighter(112);
        if (face == Face::Light)
            c.border = Palette::OrangeLight;
    } else if (state == 2) {
        // Swapping first turns the gradient over, so the darker shade lies on top and the face
        // looks sunken. The darkening then applies to the swapped ends: for Grey, 8E (142) moves
        // to the top and becomes about 131, while B4 (180) moves to the bottom and becomes about
        // 173.
        std::swap(c.top, c.bottom);
        c.top = c.top.darker(108);
        c.bottom = c.bottom.darker(104);
    } else if (state == 4 && face == Face::Light) {
        c.border = Palette::Orange;
    }
    return c;
}

// One button face in a cell; the corners show white, the background the buttons sit on.
void ButtonFace(QPainter &p, const QRect &cell, Face face, int state, const QString &text, int textPixels,
                const std::function<void(QPainter &, const QRect &, const QColor &)> &glyph = {})
{
    const FaceColors c = ColorsFor(face, state);
    p.fillRect(cell, Palette::White);
    p.setRenderHint(QPainter::Antialiasing, true);
    // The half-pixel inset puts the one-pixel border on pixel centres. Without it the smoothed
    // line would spread over two rows of pixels and reach across the cell's edge into the
    // neighbouring state.
    const QRectF r = QRectF(cell).adjusted(0.5, 0.5, -0.5, -0.5);
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, c.top);
    g.setColorAt(1, c.bottom);
    p.setPen(QPen(c.border, 1));
    p.setBrush(g);
    p.drawRoundedRect(r, 3, 3);
    // The focus ring for Orange and Grey is a half-transparent white line inside the border, so
    // the gradient shines through it. Light has its focus colour in the border already.
    if (state == 4 && face != Face::Light) {
        p.setPen(QPen(QColor(255, 255, 255, 150), 1));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(r.adjusted(1.5, 1.5, -1.5, -1.5), 2, 2);
    }
    // Smoothing ends before the glyph and the label, so they are drawn with hard edges. The glyph
    // callbacks count on getting the painter in this state.
    p.setRenderHint(QPainter::Antialiasing, false);
    // When pressed, the contents move down one pixel while the face stays in place, so the cell's
    // outline is the same in all states.
    const QRect content = cell.translated(0, state == 2 ? 1 : 0);
    if (glyph)
        glyph(p, content, c.text);
    // Font and pen are set after the glyph has run, because a glyph callback is free to change the
    // painter's pen and brush.
    if (!text.isEmpty()) {
        p.setFont(ArtFont(textPixels, face != Face::Light));
        p.setPen(c.text);
        QRect textRect = content;
        // With a glyph, a square as wide as the cell is high is kept free at the left. In a cell
        // 20 high the label is centred from x = 20 to the right edge. Moving the left edge keeps
        // the right one, so the box gets narrower.
        if (glyph)
            textRect.setLeft(textRect.left() + textRect.height());
        p.drawText(textRect, Qt::AlignCenter, text);
    }
}

// Five states stacked from top to bottom, as the skins cut them.
Painter StackedButton(Face face, const QString &text, int textPixels = 12,
                      std::function<void(QPainter &, const QRect &, const QColor &)> glyph = {})
{
    // The captures are copies because the returned painter is kept in the map and runs long after
    // this call has ended. References to the parameters would be dangling by then.
    return [=](QImage &img) {
        QPainter p(&img);
        // The height should be a multiple of 5. With a height of 112 each cell gets 22 rows and
        // the last 2 rows keep the white that main filled in.
        const int h = img.height() / 5;
        // The loop index is the state number of ColorsFor, so the order of the cells and the
        // meaning of the states have to be changed together.
        for (int s = 0; s < 5; ++s)
            ButtonFace(p, QRect(0, s * h, img.width(), h), face, s, text, textPixels, glyph);
    };
}

// Five title-bar glyph cells side by side on magenta.
Painter GlyphStrip(int cellWidth, std::function<void(QPainter &, const QRect &)> glyph)
{
    // The picture is expected to be five cells wide. The callback finds the state's colour in both
    // pen and brush, and since both are set again for each cell, it may switch the brush off
    // without affecting the next one.
    return [=](QImage &img) {
        img.fill(Palette::Magenta);
        QPainter p(&img);
        for (int s = 0; s < 5; ++s) {
            p.setPen(Palette::GlyphStates[s]);
            p.setBrush(Palette::GlyphStates[s]);
            const QRect cell(s * cellWidth, 0, cellWidth, img.height());
            // The pressed glyph sits one row lower. The intersection shortens the rectangle handed
            // to the callback but does not clip the painter: a cell 11 high arrives as top 1,
            // height 10. A glyph of fixed size therefore needs a spare row at the bottom of the
            // cell.
            glyph(p, cell.translated(0, s == 2 ? 1 : 0).intersected(cell));
        }
    };
}

// Draws a cross in the painter's current pen, each stroke being two one-pixel diagonals side by
// side. For a 7 x 7 rectangle n is 6: the strokes start at columns 0 and 1 and run over rows 0 to
// 5, so the cross is 7 pixels wide and 6 high.
void CloseGlyph(QPainter &p, const QRect &c)
{
    const int n = qMin(c.width(), c.height()) - 1;
    p.drawLine(c.left(), c.top(), c.left() + n - 1, c.top() + n - 1);
    p.drawLine(c.left() + 1, c.top(), c.left() + n, c.top() + n - 1);
    p.drawLine(c.left() + n - 1, c.top(), c.left(), c.top() + n - 1);
    p.drawLine(c.left() + n, c.top(), c.left() + 1, c.top() + n - 1);
}

// The white fill shows in the four corners outside the rounded outline. The half-pixel inset keeps
// the border one pixel thin and wholly inside the picture.
void PanelBackground(QImage &img, const QColor &fill, const QColor &border)
{
    img.fill(Palette::White);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(border, 1));
    p.setBrush(fill);
    p.drawRoundedRect(QRectF(img.rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
}

// A speech balloon on magenta with its pointer at the top left (up) or the bottom right (down). The
// pointer stays within 9 pixels of its side, inside the corner that the tool tips keep unstretched.
void Balloon(QImage &img, bool pointerUp, const QColor &fill, const QColor &border, int tail)
{
    img.fill(Palette::Magenta);
    QPainter p(&img);
    const int w = img.width();
    const int h = img.height();
    // The tail's height is taken from the body, so the two together fill the picture. With tail 12
    // and height 40, an upward balloon has its body on rows 12 to 39.
    QRect body = pointerUp ? QRect(0, tail, w, h - tail) : QRect(0, 0, w, h - tail);
    QPainterPath path;
    path.addRoundedRect(QRectF(body).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    // The pointer's base is set half a pixel inside the body's edge: the edge lies at tail + 0.5
    // and the base at tail + 1. The two shapes thus overlap, and the union below has no gap or
    // border line between them.
    QPolygonF pointer;
    if (pointerUp)
        pointer << QPointF(3, tail + 1) << QPointF(3, 0.5) << QPointF(9, tail + 1);
    else
        pointer << QPointF(w - 3, h - tail - 1) << QPointF(w - 3, h - 0.5) << QPointF(w - 9, h - tail - 1);
    QPainterPath tailPath;
    tailPath.addPolygon(pointer);
    // Joined into one shape before drawing, so the border runs round body and pointer together.
    // Drawing them one after the other would leave a line across the pointer's base.
    path = path.united(tailPath);
    // Hard edges: every pixel is either balloon or magenta, so the window shape has no fringe.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QPen(border, 1));
    p.setBrush(fill);
    p.drawPath(path.simplified());
}

void HandCursor(QImage &img)
{
    // This clear background needs an image with an alpha channel, which main creates for every
    // kind except bitmap.
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, false);
    // The fingertip is the hot spot at (6, 0).
    QPainterPath hand;
    // The forefinger begins at the top and the other three start at 6.5, 7.5 and 8.5, each a step
    // lower. The shapes overlap each other and the palm on purpose and are merged further down.
    hand.addRoundedRect(QRectF(4.5, 0.5, 4, 11), 2, 2);
    hand.addRoundedRect(QRectF(7.5, 6.5, 4, 7), 2, 2);
    hand.addRoundedRect(QRectF(10.5, 7.5, 4, 7), 2, 2);
    hand.addRoundedRect(QRectF(13.5, 8.5, 3.5, 7), 1.8, 1.8);
    hand.addRoundedRect(QRectF(4.5, 10.5, 12.5, 9), 3, 3);
    QPainterPath thumb;
    // The thumb's outline is left open here; uniting paths treats an open path as a closed area.
    thumb.moveTo(5, 16);
    thumb.lineTo(1.5, 11.5);
    thumb.lineTo(3, 10);
    thumb.lineTo(5.5, 12);
    // The merge removes the inner outlines. It also matters for the fill: a path fills by the
    // odd-even rule by default, so places covered by two fingers or by finger and palm would
    // otherwise come out as holes.
    hand = hand.united(thumb).simplified();
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::white);
    p.drawPath(hand);
}

// A negative frame draws the resting icon with day squares. Otherwise frame has to be 0 to 3,
// since it directly indexes the table of spots.
void TrayIcon(QImage &img, const QColor &body, int frame)
{
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    // All coordinates below are on a 16 x 16 grid. At 32 pixels the scale is 2, and the one-unit
    // outline becomes two pixels thick. The scale comes from the width alone, so the picture has
    // to be square.
    const double s = img.width() / 16.0;
    p.scale(s, s);
    // A calendar page: binding rings, an orange head, a white sheet.
    p.setPen(QPen(body.darker(150), 1));
    p.setBrush(Palette::White);
    p.drawRoundedRect(QRectF(1.5, 2.5, 13, 12), 2, 2);
    p.setBrush(body);
    // The head is painted over the top of the finished sheet with the same outline, so both share
    // their upper edge.
    p.drawRoundedRect(QRectF(1.5, 2.5, 13, 4), 2, 2);
    p.setPen(QPen(Palette::GreyDark, 1.2));
    p.drawLine(QPointF(5, 1), QPointF(5, 4));
    p.drawLine(QPointF(11, 1), QPointF(11, 4));
    p.setPen(Qt::NoPen);
    p.setBrush(body.darker(120));
    if (frame < 0) {
        p.drawRect(QRectF(4, 8.5, 2, 2));
        p.drawRect(QRectF(7, 8.5, 2, 2));
        p.drawRect(QRectF(10, 8.5, 2, 2));
        p.drawRect(QRectF(4, 11.5, 2, 2));
        p.drawRect(QRectF(7, 11.5, 2, 2));
    } else {
        // Synchronisation running: a dot walks round the sheet.
        static const QPointF spots[4] = {QPointF(4, 8.5), QPointF(10, 8.5), QPointF(10, 11.5),
                                         QPointF(4, 11.5)};
        p.setBrush(Palette::Grey);
        // All four spots are drawn in grey first, then the current one is covered, so each frame
        // differs from the next in the place of the dot alone. The table lists the spots clockwise
        // from the upper left.
        for (const QPointF &pt : spots)
            p.drawRect(QRectF(pt, QSizeF(2, 2)));
        p.setBrush(Palette::OrangeDark);
        // The dot is 3 wide over a spot of 2, so it moves back half a unit to stay centred: the
        // spot from 4 to 6 gets a dot from 3.5 to 6.5.
        p.drawEllipse(QRectF(spots[frame] - QPointF(0.5, 0.5), QSizeF(3, 3)));
    }
}

void MenuIcon(QImage &img, const std::function<void(QPainter &)> &draw)
{
    // Drawn on a clear layer and put on magenta pixel by pixel: a smoothed edge blended into the magenta
    // key would stay as a pink fringe once the key is made see-through.
    QImage layer(img.size(), QImage::Format_ARGB32);
    layer.fill(Qt::transparent);
    {
        // The inner block ends the painter before the layer is read back. Smoothing starts
        // switched off, and a callback that draws curves may turn it on, since the copy below
        // hardens the edges again.
        QPainter p(&layer);
        p.setRenderHint(QPainter::Antialiasing, false);
        draw(p);
    }
    img.fill(Palette::Magenta);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QColor c = layer.pixelColor(x, y);
            // A pixel at least half covered is taken over at full strength in its own colour; a
            // fainter one stays magenta. An edge pixel with alpha 200 becomes solid, one with
            // alpha 100 vanishes.
            if (c.alpha() >= 128)
                img.setPixelColor(x, y, QColor(c.red(), c.green(), c.blue()));
        }
}

// Draws five stars in equal segments. Their size follows the height alone, so the width should be
// at least five times the height to keep them from overlapping.
void Stars(QImage &img, const QColor &fill, const QColor &border)
{
    img.fill(Palette::White);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    const int seg = img.width() / 5;
    for (int i = 0; i < 5; ++i) {
        const QPointF c(i * seg + seg / 2.0, img.height() / 2.0);
        // The 0.8 taken off leaves room for the outline inside the picture. At height 12 the
        // points reach 5.2 from the centre and the notches 2.34.
        const double R = img.height() / 2.0 - 0.8;
        const double r = R * 0.45;
        QPolygonF star;
        for (int k = 0; k < 10; ++k) {
            // The angle starts at minus a quarter turn, which points up because y grows downwards,
            // and advances 36 degrees a step. Even steps are points and odd steps notches, so k =
            // 0 is the tip straight above the centre.
            const double a = -M_PI / 2 + k * M_PI / 5;
            const double rad = k % 2 ? r : R;
            star << c + QPointF(std::cos(a) * rad, std::sin(a) * rad);
        }
        p.setPen(QPen(border, 1));
        p.setBrush(fill);
        p.drawPolygon(star);
    }
}

// A small triangle whose centre column is always 8 pixels from the left edge, whatever the width,
// so that a label can follow at a fixed distance. Only its height in the cell depends on the
// rectangle.
void ArrowGlyph(QPainter &p, const QRect &r, const QColor &c, bool down)
{
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    const int cx = r.left() + 8;
    const int cy = r.center().y();
    QPolygon t;
    if (down)
        t << QPoint(cx - 3, cy - 1) << QPoint(cx + 3, cy - 1) << QPoint(cx, cy + 2);
    else
        t << QPoint(cx - 3, cy + 2) << QPoint(cx + 3, cy + 2) << QPoint(cx, cy - 1);
    p.drawPolygon(t);
}

// Builds the table main looks pictures up in; the keys have the form set/kind/id. A key assigned
// twice would silently keep the later painter. The painters take their size from the image they
// are given, though many use fixed coordinates that suit one size only.
std::map<QString, Painter> Painters()
{
    using namespace Palette;
    std::map<QString, Painter> m;

    // --- Skin library ---------------------------------------------------------------------------
    m[QStringLiteral("skin/bitmap/4000")] = [](QImage &img) {
        img.fill(White);
        QPainter p(&img);
        // The 27 rows are the full range of TitleRow; the body below keeps the white fill.
        for (int y = 0; y < 27; ++y)
            p.fillRect(0, y, img.width(), 1, TitleRow(y));
        // The highlight lies on row 1 between the side borders, starting at x = 1 and ending one
        // pixel before the right edge, so the border lines drawn next do not cross it.
        p.setPen(TitleHighlight);
        p.drawLine(1, 1, img.width() - 2, 1);
        p.setPen(TitleBorder);
        p.drawLine(0, 0, img.width() - 1, 0);
        p.drawLine(0, 0, 0, 26);
        p.drawLine(img.width() - 1, 0, img.width() - 1, 26);
        // The side lines change colour at row 27, exactly where the title band ends, so this row
        // and the band's height have to be kept in step.
        p.setPen(BodyBorder);
        p.drawLine(0, 27, 0, img.height() - 1);
        p.drawLine(img.width() - 1, 27, img.width() - 1, img.height() - 1);
        p.drawLine(0, img.height() - 1, img.width() - 1, img.height() - 1);
    };
    // An empty text makes ButtonFace skip the label, which leaves five blank faces.
    m[QStringLiteral("skin/bitmap/4001")] = StackedButton(Face::Orange, {});
    m[QStringLiteral("skin/bitmap/4014")] = StackedButton(Face::Grey, {});
    m[QStringLiteral("skin/bitmap/4002")] = [](QImage &img) { PanelBackground(img, White, GreyBorder); };
    m[QStringLiteral("skin/bitmap/4008")] = [](QImage &img) {
        PanelBackground(img, OrangePale, OrangeLight);
    };
    // The cross gets a fixed 7 x 7 rectangle instead of the cell itself, so it has the same size
    // in the pressed state, where the cell is a row shorter. The eighth column stays magenta and
    // separates the cells.
    m[QStringLiteral("skin/bitmap/4003")] =
        GlyphStrip(8, [](QPainter &p, const QRect &c) { CloseGlyph(p, QRect(c.left(), c.top(), 7, 7)); });
    m[QStringLiteral("skin/bitmap/4004")] = GlyphStrip(8, [](QPainter &p, const QRect &c) {
        p.fillRect(QRect(c.left(), c.top() + 4, 7, 2), p.pen().color());
    });
    m[QStringLiteral("skin/bitmap/4006")] = GlyphStrip(8, [](QPainter &p, const QRect &c) {
        // Mini mode: a small box.
        p.setBrush(Qt::NoBrush);
        // An outlined rectangle covers one pixel more than its given size each way: 6 by 4 fills 7
        // columns and rows 3 to 7. The line below it doubles the top edge into a title bar.
        p.drawRect(c.left(), c.top() + 3, 6, 4);
        p.drawLine(c.left(), c.top() + 4, c.left() + 6, c.top() + 4);
    });
    m[QStringLiteral("skin/bitmap/4007")] = GlyphStrip(8, [](QPainter &p, const QRect &c) {
        // Expanded mode: a tall box.
        p.setBrush(Qt::NoBrush);
        // Given as 6 by 7, this box covers 7 columns and rows 0 to 7, so it stands on the same
        // bottom row as the small box.
        p.drawRect(c.left(), c.top(), 6, 7);
        p.drawLine(c.left(), c.top() + 1, c.left() + 6, c.top() + 1);
    });
    m[QStringLiteral("skin/bitmap/4009")] = GlyphStrip(10, [](QPainter &p, const QRect &c) {
        // A circular arrow, pixel by pixel: smoothing would blend the glyph into the magenta key.
        const QColor g = p.pen().color();
        const int l = c.left();
        const int t = c.top();
        // The ring is open at the upper right: its right side covers rows 5 to 7 only. The head
        // fills that gap with three columns of 5, 3 and 1 pixels, which together make a triangle
        // pointing right.
        p.fillRect(QRect(l + 3, t + 1, 4, 1), g);
        p.fillRect(QRect(l + 2, t + 2, 1, 1), g);
        p.fillRect(QRect(l + 1, t + 3, 1, 5), g);
        p.fillRect(QRect(l + 2, t + 8, 1, 1), g);
        p.fillRect(QRect(l + 3, t + 9, 4, 1), g);
        p.fillRect(QRect(l + 7, t + 8, 1, 1), g);
        p.fillRect(QRect(l + 8, t + 5, 1, 3), g);
        // The arrow head at the top right.
        p.fillRect(QRect(l + 6, t + 0, 1, 5), g);
        p.fillRect(QRect(l + 7, t + 1, 1, 3), g);
        p.fillRect(QRect(l + 8, t + 2, 1, 1), g);
    });
    m[QStringLiteral("skin/bitmap/4011")] = [](QImage &img) {
        // The corners round the knob take the title's middle colour, the even mix of its two ends.
        // Changing the title gradient changes them along with it.
        img.fill(TitleRow(13));
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(QPen(OrangeDark, 1));
        p.setBrush(White);
        p.drawEllipse(QRectF(0.5, 0.5, 7, 7));
    };
    m[QStringLiteral("skin/bitmap/4013")] = [](QImage &img) {
        // The channel begins five rows down the title band, so its row 0 equals title row 5 and
        // its row 8 equals title row 13, the colour behind the knob. Placed at another height, the
        // channel would show as a patch on the title.
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                img.setPixelColor(x, y, TitleRow(y + 5));
    };
    m[QStringLiteral("skin/bitmap/4015")] = [](QImage &img) {
        Balloon(img, true, QColor(0xFF, 0xFF, 0xF2), Grey, 12);
    };
    m[QStringLiteral("skin/bitmap/4016")] = [](QImage &img) {
        Balloon(img, false, QColor(0xFF, 0xFF, 0xF2), Grey, 12);
    };
    m[QStringLiteral("skin/cursor/4010")] = HandCursor;

    // --- Program --------------------------------------------------------------------------------
    m[QStringLiteral("program/cursor/184")] = HandCursor;
    m[QStringLiteral("program/bitmap/131")] = [](QImage &img) {
        img.fill(White);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(Qt::NoPen);
        p.setBrush(Orange);
        // The orange disc and the white one over it leave a ring 7 pixels thick that serves as the
        // first letter of the word. Its centre is at y = 19.5, the middle of the 39-row box in
        // which the following text is centred.
        p.drawEllipse(QRectF(40, 6, 27, 27));
        p.setBrush(White);
        p.drawEllipse(QRectF(47, 13, 13, 13));
        p.setFont(ArtFont(20, true));
        p.setPen(Orange);
        p.drawText(QRect(70, 0, 60, 39), Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("rvo"));
        p.setPen(GreyDark);
        p.drawText(QRect(112, 0, 98, 39), Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("캘린더"));
    };
    // The colour is captured by value because the painter outlives the reference it was passed by.
    auto rule = [](const QColor &c) { return [c](QImage &img) { img.fill(c); }; };
    m[QStringLiteral("program/bitmap/132")] = rule(GreyLight);
    m[QStringLiteral("program/bitmap/159")] = rule(GreyLight);
    m[QStringLiteral("program/bitmap/167")] = rule(GreyLight);
    m[QStringLiteral("program/bitmap/134")] = StackedButton(Face::Orange, QStringLiteral("로그인"), 14);
    m[QStringLiteral("program/bitmap/157")] = StackedButton(Face::Orange, QStringLiteral("확인"), 12);
    m[QStringLiteral("program/bitmap/136")] =
        StackedButton(Face::Light, {}, 12, [](QPainter &p, const QRect &r, const QColor &c) {
            // Three bars of 2 rows with 1 row between them, at 4, 7 and 10 below the top. The
            // colour test recognises the normal Light label colour from ColorsFor and turns it
            // orange; the disabled label colour passes through. If that grey changes in ColorsFor,
            // it has to change here too.
            for (int i = 0; i < 3; ++i)
                p.fillRect(QRect(r.left() + 4, r.top() + 4 + i * 3, 8, 2),
                           c == QColor(0x55, 0x55, 0x55) ? Orange : c);
        });
    auto tab = [](const QString &text, bool active) {
        return [=](QImage &img) {
            img.fill(Magenta);
            QPainter p(&img);
            p.setRenderHint(QPainter::Antialiasing, true);
            QPainterPath path;
            // The shape is 4 pixels taller than the picture, as much as its corner radius, so the
            // lower corners and the bottom border fall outside. The tab shows rounded corners at
            // the top and stays open below.
            path.addRoundedRect(QRectF(0.5, 0.5, img.width() - 1, img.height() + 4), 4, 4);
            p.setPen(QPen(active ? OrangeDark : GreyBorder, 1));
            p.setBrush(active ? Orange : GreyPanel);
            p.setClipRect(img.rect());
            p.drawPath(path);
            p.setRenderHint(QPainter::Antialiasing, false);
            p.setFont(ArtFont(12, active));
            p.setPen(active ? White : GreyText);
            p.drawText(img.rect(), Qt::AlignCenter, text);
        };
    };
    m[QStringLiteral("program/bitmap/146")] = tab(QStringLiteral("기본 설정"), true);
    m[QStringLiteral("program/bitmap/147")] = tab(QStringLiteral("기본 설정"), false);
    m[QStringLiteral("program/bitmap/145")] = tab(QStringLiteral("아웃룩 싱크"), true);
    m[QStringLiteral("program/bitmap/148")] = tab(QStringLiteral("아웃룩 싱크"), false);

    // Menu pictures, 15 x 15 on magenta.
    m[QStringLiteral("program/bitmap/150")] = [](QImage &img) { // exit
        // MenuIcon takes care of the magenta, so this callback and the ones after it draw on a
        // clear layer and never touch the key colour themselves.
        MenuIcon(img, [](QPainter &p) {
            p.setPen(QPen(Red, 2));
            p.drawLine(4, 4, 10, 10);
            p.drawLine(10, 4, 4, 10);
        });
    };
    m[QStringLiteral("program/bitmap/151")] = [](QImage &img) { // open / hide
        MenuIcon(img, [](QPainter &p) {
            p.setPen(GreyDark);
            p.setBrush(White);
            // The outline covers columns 2 to 12 and rows 3 to 12. The orange bar is sized to the
            // inside, columns 3 to 11, so the border stays visible round it. The other sheets and
            // windows here follow the same pattern.
            p.drawRect(2, 3, 10, 9);
            p.fillRect(QRect(3, 4, 9, 2), Orange);
        });
    };
    m[QStringLiteral("program/bitmap/152")] = [](QImage &img) { // options
        MenuIcon(img, [](QPainter &p) {
            p.setRenderHint(QPainter::Antialiasing, true);
            p.setPen(QPen(GreyDark, 2));
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(QRectF(4, 4, 7, 7));
            // Eight teeth at steps of 45 degrees, each a short line from 4.5 to 6 away from the
            // ring's centre at (7.5, 7.5). The ring has a radius of 3.5, so with the 2-pixel pen
            // the teeth join on to it.
            for (int k = 0; k < 8; ++k) {
                const double a = k * M_PI / 4;
                p.drawLine(QPointF(7.5 + std::cos(a) * 4.5, 7.5 + std::sin(a) * 4.5),
                           QPointF(7.5 + std::cos(a) * 6, 7.5 + std::sin(a) * 6));
            }
        });
    };
    m[QStringLiteral("program/bitmap/153")] = [](QImage &img) { // lock
        MenuIcon(img, [](QPainter &p) {
            p.setPen(QPen(GreyDark, 1));
            p.setBrush(Qt::NoBrush);
            // Arc angles count in sixteenths of a degree, anticlockwise from three o'clock, so 180
            // * 16 is the upper half. It ends at y = 6, where the two short lines carry it down to
            // the body.
            p.drawArc(QRect(4, 2, 6, 8), 0, 180 * 16);
            p.drawLine(4, 6, 4, 7);
            p.drawLine(10, 6, 10, 7);
            p.fillRect(QRect(3, 7, 9, 6), Orange);
        });
    };
    m[QStringLiteral("program/bitmap/154")] = [](QImage &img) { // new to-do
        MenuIcon(img, [](QPainter &p) {
            p.setPen(GreyDark);
            p.setBrush(White);
            p.drawRect(3, 2, 9, 11);
            p.setPen(QPen(Green, 2));
            p.drawLine(5, 8, 7, 10);
            p.drawLine(7, 10, 11, 5);
        });
    };
    m[QStringLiteral("program/bitmap/254")] = [](QImage &img) { // new event
        MenuIcon(img, [](QPainter &p) {
            p.setPen(GreyDark);
            p.setBrush(White);
            p.drawRect(2, 3, 10, 10);
            p.fillRect(QRect(3, 4, 9, 3), Orange);
            p.setPen(QPen(Orange, 2));
            // The two strokes cross at (7, 10) and form a plus in the free part of the sheet below
            // the head.
            p.drawLine(7, 8, 7, 12);
            p.drawLine(5, 10, 9, 10);
        });
    };
    m[QStringLiteral("program/bitmap/271")] = [](QImage &img) { // log out: a door and an arrow out
        MenuIcon(img, [](QPainter &p) {
            p.setPen(GreyDark);
            p.setBrush(White);
            p.drawRect(2, 2, 6, 11);
            p.fillRect(QRect(6, 7, 1, 2), GreyDark);
            p.setPen(QPen(Orange, 2));
            p.drawLine(8, 8, 12, 8);
            p.drawLine(11, 6, 13, 8);
            p.drawLine(11, 10, 13, 8);
        });
    };
    m[QStringLiteral("program/bitmap/272")] = [](QImage &img) { // always on top: a pin
        MenuIcon(img, [](QPainter &p) {
            p.setPen(OrangeDark);
            p.setBrush(Orange);
            p.drawRect(5, 2, 4, 5);
            p.drawLine(3, 7, 11, 7);
            p.setPen(QPen(GreyDark, 1));
            p.drawLine(7, 8, 7, 13);
        });
    };
    m[QStringLiteral("program/bitmap/273")] = [](QImage &img) { // Outlook sync: two turning arrows
        MenuIcon(img, [](QPainter &p) {
            p.setRenderHint(QPainter::Antialiasing, true);
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(Blue, 1.6));
            // Each arc spans 150 degrees, one from 30 to 180 and the other from 210 to 360. The
            // triangles drawn below sit where the arcs end, the blue one at the left pointing down
            // and the orange one at the right pointing up.
            p.drawArc(QRectF(2.5, 2.5, 10, 10), 30 * 16, 150 * 16);
            p.setPen(QPen(Orange, 1.6));
            p.drawArc(QRectF(2.5, 2.5, 10, 10), 210 * 16, 150 * 16);
            p.setPen(Qt::NoPen);
            p.setBrush(Blue);
            p.drawPolygon(QPolygonF({QPointF(1, 7), QPointF(5, 7), QPointF(3, 10)}));
            p.setBrush(Orange);
            p.drawPolygon(QPolygonF({QPointF(10, 8), QPointF(14, 8), QPointF(12, 5)}));
        });
    };
    m[QStringLiteral("program/bitmap/274")] = [](QImage &img) { // mini / expanded: a small and a big window
        MenuIcon(img, [](QPainter &p) {
            p.setPen(GreyDark);
            p.setBrush(White);
            p.drawRect(1, 4, 12, 9);
            p.fillRect(QRect(2, 5, 11, 2), Orange);
            // The small window comes second because its white filling has to cover the corner of
            // the big one behind it.
            p.drawRect(7, 1, 6, 5);
            p.fillRect(QRect(8, 2, 5, 1), OrangeDark);
        });
    };
    m[QStringLiteral("program/bitmap/275")] = [](QImage &img) { // the web calendar: a globe
        MenuIcon(img, [](QPainter &p) {
            p.setRenderHint(QPainter::Antialiasing, true);
            p.setPen(QPen(Blue, 1));
            p.setBrush(White);
            p.drawEllipse(QRectF(1.5, 1.5, 11, 11));
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(QRectF(4.5, 1.5, 5, 11));
            p.drawLine(QPointF(1.5, 7), QPointF(12.5, 7));
            p.drawLine(QPointF(7, 1.5), QPointF(7, 12.5));
        });
    };
    m[QStringLiteral("program/bitmap/276")] = [](QImage &img) { // the blog: a pen on a page
        MenuIcon(img, [](QPainter &p) {
            p.setPen(GreyDark);
            p.setBrush(White);
            p.drawRect(1, 2, 9, 11);
            for (int y : {5, 7, 9})
                p.fillRect(QRect(3, y, 5, 1), Grey);
            p.setRenderHint(QPainter::Antialiasing, true);
            // The flat cap ends the thick stroke exactly at its end point, which leaves the nib
            // below it as a point of its own.
            p.setPen(QPen(Orange, 2.2, Qt::SolidLine, Qt::FlatCap));
            p.drawLine(QPointF(13, 2), QPointF(7.5, 10.5));
            p.setPen(QPen(OrangeDark, 1));
            p.drawPoint(QPointF(7, 11.5));
        });
    };
    m[QStringLiteral("program/bitmap/277")] = [](QImage &img) { // help: a question mark
        MenuIcon(img, [](QPainter &p) {
            p.setRenderHint(QPainter::Antialiasing, true);
            p.setPen(Qt::NoPen);
            p.setBrush(Blue);
            p.drawEllipse(QRectF(1, 1, 13, 13));
            p.setFont(ArtFont(11, true));
            p.setPen(White);
            p.drawText(QRect(1, 1, 13, 13), Qt::AlignCenter, QStringLiteral("?"));
        });
    };
    m[QStringLiteral("program/bitmap/278")] = [](QImage &img) { // about: an "i"
        MenuIcon(img, [](QPainter &p) {
            p.setRenderHint(QPainter::Antialiasing, true);
            p.setPen(Qt::NoPen);
            p.setBrush(Orange);
            p.drawEllipse(QRectF(1, 1, 13, 13));
            p.setRenderHint(QPainter::Antialiasing, false);
            p.fillRect(QRect(7, 3, 2, 2), White);
            p.fillRect(QRect(7, 6, 2, 6), White);
        });
    };
    // The counters of the narrow row, 15 x 15 on magenta: today's schedule, shares, invitations.
    m[QStringLiteral("program/bitmap/279")] = [](QImage &img) { // schedule: a day sheet
        MenuIcon(img, [](QPainter &p) {
            p.setPen(GreyDark);
            p.setBrush(White);
            p.drawRect(1, 2, 12, 11);
            p.fillRect(QRect(2, 3, 11, 3), Orange);
            // The two rings start at row 1, one row above the sheet, and reach down into the
            // orange head, so they must be drawn after it.
            p.fillRect(QRect(4, 1, 1, 3), GreyDark);
            p.fillRect(QRect(10, 1, 1, 3), GreyDark);
            for (int y : {8, 10})
                for (int x : {3, 6, 9})
                    p.fillRect(QRect(x, y, 2, 1), Grey);
        });
    };
    m[QStringLiteral("program/bitmap/280")] = [](QImage &img) { // shares: two people
        MenuIcon(img, [](QPainter &p) {
            p.setRenderHint(QPainter::Antialiasing, true);
            p.setPen(Qt::NoPen);
            // The grey figure is drawn first so that the orange one stands in front where they
            // overlap. The shoulders are the upper halves of circles, cut off straight by the
            // chord.
            p.setBrush(Grey);
            p.drawEllipse(QRectF(8, 2, 4.5, 4.5));
            p.drawChord(QRectF(6, 7, 8, 8), 0, 180 * 16);
            p.setBrush(Orange);
            p.drawEllipse(QRectF(2.5, 3, 5, 5));
            p.drawChord(QRectF(0.5, 9, 9, 9), 0, 180 * 16);
        });
    };
    m[QStringLiteral("program/bitmap/281")] = [](QImage &img) { // invitations: a card in an envelope
        MenuIcon(img, [](QPainter &p) {
            p.setPen(OrangeDark);
            p.setBrush(OrangePale);
            p.drawRect(1, 3, 12, 9);
            p.drawLine(1, 3, 7, 8);
            p.drawLine(13, 3, 7, 8);
            p.fillRect(QRect(6, 9, 3, 2), Red);
        });
    };
    m[QStringLiteral("program/bitmap/156")] = [](QImage &img) {
        img.fill(White);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(Qt::NoPen);
        p.setBrush(OrangeText);
        p.drawEllipse(QRectF(1, 1, 31, 31));
        p.setRenderHint(QPainter::Antialiasing, false);
        // The disc runs from 1 to 32, so its middle is at 16.5. The stroke and the dot of the
        // exclamation mark are 3 pixels wide from x = 15, which centres them on it.
        p.fillRect(QRect(15, 7, 3, 13), White);
        p.fillRect(QRect(15, 23, 3, 3), White);
    };
    m[QStringLiteral("program/bitmap/160")] = [](QImage &img) { Balloon(img, true, White, Grey, 10); };
    m[QStringLiteral("program/bitmap/168")] =
        GlyphStrip(8, [](QPainter &p, const QRect &c) { CloseGlyph(p, QRect(c.left(), c.top(), 7, 7)); });
    m[QStringLiteral("program/bitmap/270")] = [](QImage &img) {
        img.fill(Magenta);
        QPainter p(&img);
        for (int s = 0; s < 5; ++s) {
            // Painted by hand rather than through GlyphStrip because the colours differ: hover and
            // pressed are orange, and normal, disabled and focused share one grey. The cells are 8
            // wide and the pressed cross is a row lower, as in the other strips.
            p.setPen(s == 1 || s == 2 ? OrangeText : GreyDark);
            CloseGlyph(p, QRect(s * 8, s == 2 ? 1 : 0, 7, 7));
        }
    };
    m[QStringLiteral("program/bitmap/169")] = [](QImage &img) {
        img.fill(White);
        QPainter p(&img);
        p.setPen(Palette::Grey);
        p.setBrush(Palette::Grey);
        p.drawPolygon(QPolygon({QPoint(1, 2), QPoint(5, 5), QPoint(1, 8)}));
        p.setFont(ArtFont(10));
        p.drawText(QRect(8, -1, 37, 12), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("자세히"));
    };
    m[QStringLiteral("program/bitmap/170")] = [](QImage &img) { // bell
        img.fill(Magenta);
        QPainter p(&img);
        p.setPen(OrangeDark);
        p.setBrush(Orange);
        p.drawPolygon(QPolygon({QPoint(7, 1), QPoint(10, 3), QPoint(11, 9), QPoint(13, 10), QPoint(0, 10),
                                QPoint(2, 9), QPoint(3, 3)}));
        p.fillRect(QRect(6, 11, 3, 2), OrangeDark);
    };
    auto alertBackground = [](QImage &img) {
        img.fill(White);
        QPainter p(&img);
        for (int y = 0; y < 27; ++y)
            p.fillRect(0, y, img.width(), 1, TitleRow(y));
        p.setPen(TitleBorder);
        // This frame goes round the whole picture in the title's colour, but the lines below
        // repaint its sides from row 27 on and its bottom. What remains of it is the border of the
        // title band.
        p.drawRect(0, 0, img.width() - 1, img.height() - 1);
        p.fillRect(QRect(1, 27, img.width() - 2, img.height() - 28), White);
        p.setPen(BodyBorder);
        p.drawLine(0, 27, 0, img.height() - 1);
        p.drawLine(img.width() - 1, 27, img.width() - 1, img.height() - 1);
        p.drawLine(0, img.height() - 1, img.width() - 1, img.height() - 1);
    };
    m[QStringLiteral("program/bitmap/172")] = alertBackground;
    m[QStringLiteral("program/bitmap/256")] = alertBackground;
    // The folder fills columns 5 to 14, inside the square that ButtonFace keeps free left of the
    // label. As with the three bars above, the normal Light label colour becomes orange and the
    // disabled one is used as it comes.
    auto folder = [](QPainter &p, const QRect &r, const QColor &c) {
        const QColor f = c == QColor(0x55, 0x55, 0x55) ? Orange : c;
        p.fillRect(QRect(r.left() + 5, r.top() + 6, 5, 2), f);
        p.fillRect(QRect(r.left() + 5, r.top() + 7, 10, 7), f);
    };
    m[QStringLiteral("program/bitmap/173")] =
        StackedButton(Face::Light, QStringLiteral("찾아보기"), 11, folder);
    m[QStringLiteral("program/bitmap/174")] = StackedButton(Face::Light, QStringLiteral("미리듣기"), 11);
    m[QStringLiteral("program/bitmap/186")] = StackedButton(Face::Light, QStringLiteral("아웃룩 싱크"), 11);
    m[QStringLiteral("program/bitmap/188")] = StackedButton(Face::Orange, QStringLiteral("저장"), 12);
    m[QStringLiteral("program/bitmap/189")] = StackedButton(Face::Light, QStringLiteral("취소"), 12);
    m[QStringLiteral("program/bitmap/191")] = StackedButton(Face::Light, QStringLiteral("삭제"), 12);
    m[QStringLiteral("program/bitmap/199")] = StackedButton(Face::Light, QStringLiteral("완료"), 12);
    m[QStringLiteral("program/bitmap/200")] = StackedButton(Face::Light, QStringLiteral("완료 취소"), 11);
    m[QStringLiteral("program/bitmap/253")] = StackedButton(Face::Orange, QStringLiteral("잠금해제"), 11);
    m[QStringLiteral("program/bitmap/259")] = StackedButton(Face::Light, QStringLiteral("직접입력"), 10);
    m[QStringLiteral("program/bitmap/260")] = StackedButton(Face::Light, QStringLiteral("마감일 없음"), 10);
    m[QStringLiteral("program/bitmap/3016")] = StackedButton(Face::Light, QStringLiteral("?"), 11);
    m[QStringLiteral("program/bitmap/193")] = [](QImage &img) {
        img.fill(White);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(Qt::NoPen);
        p.setBrush(Orange);
        p.drawEllipse(QRectF(0.5, 0.5, 11, 11));
        p.setRenderHint(QPainter::Antialiasing, false);
        p.fillRect(QRect(5, 2, 2, 2), White);
        p.fillRect(QRect(5, 5, 2, 5), White);
    };
    m[QStringLiteral("program/bitmap/195")] = [](QImage &img) { img.fill(White); };
    m[QStringLiteral("program/bitmap/196")] = [](QImage &img) {
        img.fill(White);
        QPainter p(&img);
        p.setPen(OrangeDark);
        p.setBrush(Orange);
        p.drawPolygon(QPolygon({QPoint(0, 0), QPoint(8, 0), QPoint(8, 8), QPoint(4, 11), QPoint(0, 8)}));
    };
    // Both rows of stars come from the same function and differ in colour alone, so given the same
    // size in the manifest they match pixel for pixel in shape.
    m[QStringLiteral("program/bitmap/207")] = [](QImage &img) { Stars(img, GreyLight, Grey); };
    m[QStringLiteral("program/bitmap/208")] = [](QImage &img) { Stars(img, OrangeLight, OrangeDark); };
    auto detail = [](const QString &text, bool down) {
        return [=](QImage &img) {
            img.fill(Magenta);
            QPainter p(&img);
            // The face is drawn without text because the label needs its own position. The arrow
            // covers x = 5 to 11 and the label is centred in the space from 14 on. ButtonFace
            // leaves smoothing off, so the arrow has hard edges.
            ButtonFace(p, img.rect(), Face::Light, 0, {}, 11);
            ArrowGlyph(p, img.rect(), Orange, down);
            p.setFont(ArtFont(11));
            p.setPen(GreyDark);
            p.drawText(img.rect().adjusted(14, 0, 0, 0), Qt::AlignCenter, text);
        };
    };
    m[QStringLiteral("program/bitmap/228")] = detail(QStringLiteral("자세히"), true);
    m[QStringLiteral("program/bitmap/229")] = detail(QStringLiteral("간단히"), false);
    m[QStringLiteral("program/bitmap/252")] = [](QImage &img) {
        img.fill(White);
        QPainter p(&img);
        p.setPen(GreyDark);
        p.drawLine(2, 1, 5, 1);
        p.drawLine(1, 2, 1, 3);
        p.drawLine(6, 2, 6, 3);
        p.fillRect(QRect(0, 4, 8, 5), Orange);
    };
    m[QStringLiteral("program/bitmap/261")] = [](QImage &img) {
        Balloon(img, true, QColor(0xFF, 0xFF, 0xF2), Grey, 10);
        // Balloon's own painter ended when it returned, so a second one can be opened on the image
        // here. The text box starts at row 12, below the 10 rows of the pointer and the body's
        // border.
        QPainter p(&img);
        p.setFont(ArtFont(11));
        p.setPen(GreyDark);
        p.drawText(QRect(8, 12, img.width() - 16, img.height() - 14), Qt::AlignCenter | Qt::TextWordWrap,
                   QStringLiteral("제목에 시간을 쓰면\n그 시간으로 저장됩니다. 예) 내일 3시 회의"));
    };
    m[QStringLiteral("program/bitmap/3004")] = [](QImage &img) { // speaker
        img.fill(White);
        QPainter p(&img);
        p.setPen(Qt::NoPen);
        p.setBrush(Orange);
        p.drawPolygon(QPolygon(
            {QPoint(2, 6), QPoint(5, 6), QPoint(9, 2), QPoint(9, 14), QPoint(5, 10), QPoint(2, 10)}));
        p.setPen(QPen(OrangeDark, 1));
        p.setBrush(Qt::NoBrush);
        // The sweep starts 60 degrees below three o'clock and goes 120 degrees anticlockwise, so
        // the waves open to the right. Both arcs are centred on y = 8, the middle of the speaker.
        p.drawArc(QRect(7, 4, 6, 8), -60 * 16, 120 * 16);
        p.drawArc(QRect(7, 2, 8, 12), -60 * 16, 120 * 16);
    };
    m[QStringLiteral("program/bitmap/3025")] = [](QImage &img) { // envelope
        img.fill(Magenta);
        QPainter p(&img);
        p.setPen(OrangeDark);
        p.setBrush(White);
        p.drawRect(0, 0, 12, 8);
        p.drawLine(0, 0, 6, 5);
        p.drawLine(12, 0, 6, 5);
    };
    m[QStringLiteral("program/icon/128")] = [](QImage &img) { TrayIcon(img, Orange, -1); };
    m[QStringLiteral("program/icon/161")] = [](QImage &img) { TrayIcon(img, Orange, -1); };
    m[QStringLiteral("program/icon/180")] = [](QImage &img) { TrayIcon(img, Grey, -1); };
    // The four frames do not follow the ids: the walk of the dot is 202, 203, 204 and then 201 for
    // the last step.
    m[QStringLiteral("program/icon/202")] = [](QImage &img) { TrayIcon(img, Orange, 0); };
    m[QStringLiteral("program/icon/203")] = [](QImage &img) { TrayIcon(img, Orange, 1); };
    m[QStringLiteral("program/icon/204")] = [](QImage &img) { TrayIcon(img, Orange, 2); };
    m[QStringLiteral("program/icon/201")] = [](QImage &img) { TrayIcon(img, Orange, 3); };
    return m;
}

} // namespace

// Returns 0 when every entry of the set was written, 1 when the manifest could not be read or at
// least one line failed, and 2 for wrong arguments. A failed line does not stop the loop, so one
// run reports all of them.
int main(int argc, char **argv)
{
    // Must be set before the application object is built, since that is when Qt picks its platform
    // plugin. The offscreen one lets the tool run without a display, while the application object
    // is still needed for drawing text.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // Checked after the application is built because Qt removes the options it knows from argc and
    // argv.
    if (argc != 4) {
        std::fprintf(stderr, "usage: orvo_artgen <manifest> <set> <output folder>\n");
        return 2;
    }
    const QString manifestPath = QString::fromLocal8Bit(argv[1]);
    const QString set = QString::fromLocal8Bit(argv[2]);
    const QDir out(QString::fromLocal8Bit(argv[3]));

    QFile manifest(manifestPath);
    if (!manifest.open(QIODevice::ReadOnly | QIODevice::Text)) {
        std::fprintf(stderr, "orvo_artgen: cannot read %s\n", argv[1]);
        return 1;
    }
    const auto painters = Painters();
    int failures = 0;
    QTextStream in(&manifest);
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        // The fields are set, kind, id, width and height. Empty parts are skipped, so columns may
        // be lined up with several spaces; a tab does not separate fields.
        const QStringList f = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // This comes before the set is compared, so a malformed line fails the run even if it was
        // meant for another set.
        if (f.size() != 5) {
            std::fprintf(stderr, "orvo_artgen: bad manifest line: %s\n", qPrintable(line));
            ++failures;
            continue;
        }
        if (f[0] != set)
            continue;
        // The line "program bitmap 131 ..." gives the key program/bitmap/131. The lookup goes from
        // manifest to painter only: a painter that no line names is never run, and nothing reports
        // it.
        const QString key = f[0] + QLatin1Char('/') + f[1] + QLatin1Char('/') + f[2];
        auto it = painters.find(key);
        if (it == painters.end()) {
            std::fprintf(stderr, "orvo_artgen: nothing draws %s\n", qPrintable(key));
            ++failures;
            continue;
        }
        // Bitmaps are opaque and mark see-through parts with magenta; cursors and icons carry real
        // transparency.
        const bool alpha = f[1] != QLatin1String("bitmap");
        // A width or height that is not a number reads as 0, which makes a null image. Saving that
        // fails, so the entry is still counted and reported below.
        QImage img(f[3].toInt(), f[4].toInt(), alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
        // A new image holds undefined pixels, so it is filled before the painter runs. Whatever a
        // painter leaves untouched, such as spare rows under a stack of buttons, keeps this
        // colour.
        img.fill(alpha ? QColor(Qt::transparent) : Palette::White);
        it->second(img);
        // Creates the output folder as well if it is missing, and accepts one that exists. Its
        // result is not looked at; if the folder cannot be made, the save below fails and is
        // counted.
        out.mkpath(f[1]);
        const QString path = out.filePath(f[1] + QLatin1Char('/') + f[2] + QStringLiteral(".png"));
        if (!img.save(path, "PNG")) {
            std::fprintf(stderr, "orvo_artgen: cannot write %s\n", qPrintable(path));
            ++failures;
        }
    }
    // The count is reduced to 0 or 1 because an exit status on Unix keeps only 8 bits: 256
    // failures returned as such would look like success.
    return failures ? 1 : 0;
}
