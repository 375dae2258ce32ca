/*
 * Loads artwork and paints controls from it. A picture is colour-keyed once in SetImage and
 * addressed as equal cells, one per state; DrawBackground picks a cell and hands it to
 * DrawNineGrid, while DrawText takes font, colour and margins from a separate per-state property
 * map. LoadImage and the by-id loaders go through LoadImageChecked, which turns a failed or
 * wrong-sized load into a grey picture, so there is still something to paint. Replacing the
 * picture leaves the properties alone.
 */
#include "orvokit/widgets/drawhelper.h"

#include "orvokit/widgets/graphicsext.h"
#include "orvokit/widgets/koreanfonts.h"

#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QImageReader>
#include <QLoggingCategory>
#include <QPainter>
#include <QPixmap>
#include <QSet>

Q_LOGGING_CATEGORY(lcArt, "orvo.art")

namespace {

QSet<QString> &ReportedPaths()
{
    // Per process: a picture that is missing is missing for every window that asks for it.
    static QSet<QString> reported;
    return reported;
}

// The path alone is the key, so a 16 x 16 picture asked for first as 20 x 20 and then as 30 x 30
// is logged once, with the first problem.
void ReportOnce(const QString &path, const QString &problem)
{
    if (ReportedPaths().contains(path))
        return;
    ReportedPaths().insert(path);
    qCWarning(lcArt).noquote() << "artwork" << path << problem << "- drawing a plain stand-in";
}

QImage StandIn(const QSize &size)
{
    const QSize s = size.isValid() && !size.isEmpty() ? size : QSize(16, 16);
    QImage img(s, QImage::Format_RGB32);
    img.fill(QColor(0xD8, 0xD8, 0xD8));
    QPainter p(&img);
    p.setPen(QColor(0x9A, 0x9A, 0x9A));
    p.drawRect(0, 0, s.width() - 1, s.height() - 1);
    return img;
}

} // namespace

QString CDrawHelper::BitmapPath(int id)
{
    return QStringLiteral(":/res/bitmap/%1.png").arg(id);
}

QString CDrawHelper::IconPath(int id)
{
    return QStringLiteral(":/res/icon/%1.png").arg(id);
}

QString CDrawHelper::CursorPath(int id)
{
    return QStringLiteral(":/res/cursor/%1.png").arg(id);
}

QString CDrawHelper::SkinBitmapPath(int id)
{
    return QStringLiteral(":/orvoskin/bitmap/%1.png").arg(id);
}

QString CDrawHelper::SkinCursorPath(int id)
{
    return QStringLiteral(":/orvoskin/cursor/%1.png").arg(id);
}

QImage CDrawHelper::ReadImageFile(const QString &path)
{
    if (!QFile::exists(path))
        return {}; // the reader would warn about the device it cannot open
    QImageReader reader(path, QFileInfo(path).suffix().toLower().toLatin1());
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}

QImage CDrawHelper::LoadImageChecked(const QString &path, const QSize &expected, bool *fallback)
{
    const QImage img = ReadImageFile(path);
    QString problem;
    if (img.isNull())
        problem = QFile::exists(path) ? QStringLiteral("is unreadable") : QStringLiteral("is missing");
    else if (expected.isValid() && !expected.isEmpty() && img.size() != expected)
        problem = QStringLiteral("is %1x%2, expected %3x%4")
                      .arg(img.width())
                      .arg(img.height())
                      .arg(expected.width())
                      .arg(expected.height());
    if (fallback)
        *fallback = !problem.isEmpty();
    if (problem.isEmpty())
        return img;
    ReportOnce(path, problem);
    return StandIn(expected);
}

QImage CDrawHelper::LoadBitmapById(int id, const QSize &expected, bool *fallback)
{
    const QString program = BitmapPath(id);
    if (QFile::exists(program))
        return LoadImageChecked(program, expected, fallback);
    return LoadImageChecked(SkinBitmapPath(id), expected, fallback);
}

QImage CDrawHelper::LoadIconById(int id, const QSize &expected)
{
    return LoadImageChecked(IconPath(id), expected);
}

QCursor CDrawHelper::LoadCursorById(int id, const QPoint &hotSpot)
{
    QString path = CursorPath(id);
    if (!QFile::exists(path))
        path = SkinCursorPath(id);
    bool fallback = false;
    const QImage img = LoadImageChecked(path, {}, &fallback);
    if (fallback)
        return QCursor(Qt::PointingHandCursor);
    return QCursor(QPixmap::fromImage(img), hotSpot.x(), hotSpot.y());
}

bool CDrawHelper::WasReported(const QString &path)
{
    return ReportedPaths().contains(path);
}

bool CDrawHelper::LoadImage(const QString &path, int states, const QSize &expected, const QColor &colorKey)
{
    bool fallback = false;
    const QImage img = LoadImageChecked(path, expected, &fallback);
    SetImage(img, states, colorKey);
    m_fallback = fallback;
    return !fallback;
}

bool CDrawHelper::LoadBitmapW(int id, int states, int colorKey, bool)
{
    bool fallback = false;
    const QImage img = LoadBitmapById(id, {}, &fallback);
    // A negative key means no keying; otherwise the number is read as 0xRRGGBB, so 0xFF00FF is
    // magenta.
    SetImage(img, states, colorKey < 0 ? QColor() : QColor::fromRgb(QRgb(colorKey)));
    m_fallback = fallback;
    return !fallback;
}

void CDrawHelper::SetImage(const QImage &image, int states, const QColor &colorKey)
{
    // An image with fewer rows than states, a null one included, counts as a single state. This
    // keeps m_states at 1 or more, so StateSize can divide by it and cells have at least one row.
    m_states = states > 0 ? states : 1;
    if (image.height() < m_states)
        m_states = 1;
    m_image = colorKey.isValid() ? CGraphicsExt::KeyedImage(image, colorKey.rgb()) : image;
    m_fallback = false;
}

QSize CDrawHelper::StateSize() const
{
    if (m_image.isNull())
        return {};
    // The remainder of the division stays unused at the bottom: 50 rows in 4 states give cells of
    // 12 rows and leave 2 over.
    return QSize(m_image.width(), m_image.height() / m_states);
}

QImage CDrawHelper::StateImage(int state) const
{
    if (m_image.isNull())
        return {};
    // A state outside the picture takes the nearest cell: with 4 states, 5 gives index 3 and 0
    // gives index 0.
    const int index = qBound(1, state, m_states) - 1;
    const QSize s = StateSize();
    return m_image.copy(0, index * s.height(), s.width(), s.height());
}

void CDrawHelper::SetResizeMargins(int state, const QMargins &m)
{
    m_props[state].resize = m;
}

void CDrawHelper::SetContentMargins(int state, const QMargins &m)
{
    m_props[state].content = m;
}

void CDrawHelper::SetFont(int state, const QFont &font)
{
    m_props[state].font = font;
}

void CDrawHelper::SetColor(int state, int slot, const QColor &color)
{
    m_props[state].colors[slot] = color;
}

void CDrawHelper::SetEnum(int state, int slot, int value)
{
    m_props[state].enums[slot] = value;
}

// Uses find so that asking about a state does not create an entry for it; null means nothing was
// set for that state.
const CDrawHelper::StateProps *CDrawHelper::Props(int state) const
{
    auto it = m_props.find(state);
    return it == m_props.end() ? nullptr : &it->second;
}

QMargins CDrawHelper::ResizeMargins(int state) const
{
    // A margin given for state 1 serves every state that has none of its own, as does the base.
    for (int s : {state, 1, 0})
        if (const StateProps *p = Props(s); p && p->resize)
            return *p->resize;
    return {};
}

QMargins CDrawHelper::ContentMargins(int state) const
{
    for (int s : {state, 0})
        if (const StateProps *p = Props(s); p && p->content)
            return *p->content;
    return {};
}

// The base is tried before state 1, the reverse of ResizeMargins, so a font set for state 1
// reaches other states only when the base has none.
QFont CDrawHelper::Font(int state) const
{
    for (int s : {state, 0, 1})
        if (const StateProps *p = Props(s); p && p->font)
            return *p->font;
    return KoreanFonts::Make(KoreanFonts::Dotum(), 11);
}

std::optional<QColor> CDrawHelper::Color(int state, int slot) const
{
    if (const StateProps *p = Props(state)) {
        auto it = p->colors.find(slot);
        if (it != p->colors.end())
            return it->second;
    }
    return std::nullopt;
}

int CDrawHelper::Enum(int state, int slot, int fallback) const
{
    for (int s : {state, 0})
        if (const StateProps *p = Props(s)) {
            auto it = p->enums.find(slot);
            if (it != p->enums.end())
                return it->second;
        }
    return fallback;
}

// The hover colour needs both state 2 and the base draw mode DrawHoverColor, and then wins even
// over a text colour set for state 2. Otherwise the state's own text colour comes first, then the
// base's, the base default and black.
QColor CDrawHelper::TextColor(int state) const
{
    if (state == 2 && Enum(0, EnumDrawMode) == DrawHoverColor)
        if (auto c = Color(0, ColorHover))
            return *c;
    if (auto c = Color(state, ColorText))
        return *c;
    if (auto c = Color(0, ColorText))
        return *c;
    if (auto c = Color(0, ColorDefaultText))
        return *c;
    return Qt::black;
}

void CDrawHelper::DrawBackground(QPainter &painter, const QRect &rect, int state) const
{
    if (m_image.isNull() || rect.isEmpty())
        return;
    const int index = qBound(1, state, m_states) - 1;
    const QSize s = StateSize();
    // Margins are looked up by the state as given, not the bounded one: state 5 of a 4-state
    // picture paints the fourth cell with state 5's margins.
    DrawNineGrid(painter, rect, m_image, QRect(0, index * s.height(), s.width(), s.height()),
                 ResizeMargins(state));
}

void CDrawHelper::DrawText(QPainter &painter, const QRect &rect, const QString &text, int state,
                           int flags) const
{
    painter.save();
    QFont font = Font(state);
    const bool underline = font.underline();
    // The underline is drawn here rather than by the font, so it stays inside the control's box even for
    // faces whose underline sits below their descent (a link is sized to its text).
    font.setUnderline(false);
    painter.setFont(font);
    painter.setPen(TextColor(state));
    const QRect box = rect.marginsRemoved(ContentMargins(state));
    QRect drawn;
    painter.drawText(box, flags, text, &drawn);
    if (underline && !drawn.isEmpty()) {
        const QFontMetrics fm(font);
        const int baseline = drawn.top() + fm.ascent();
        // The limit is the whole rectangle, not the box inside the content margins. With text top
        // 2, ascent 10 and underline offset 2 the line would start at 14; if the rectangle's last
        // row is 13, it starts there.
        const int y = qMin(baseline + qMax(1, fm.underlinePos()), rect.bottom());
        painter.fillRect(QRect(drawn.left(), y, drawn.width(), qMax(1, fm.lineWidth())),
                         painter.pen().color());
    }
    painter.restore();
}

void DrawNineGrid(QPainter &painter, const QRect &target, const QImage &source, const QRect &sourceRect,
                  const QMargins &margins)
{
    if (source.isNull() || target.isEmpty() || sourceRect.isEmpty())
        return;
    // Margins larger than the picture or the target shrink to what fits, so a small window still shows
    // its corners rather than garbage.
    auto fit = [](int a, int b, int total) {
        if (a + b <= total)
            return std::pair<int, int>(a, b);
        const int sum = a + b;
        // Shares the length in proportion, and the second margin takes the rounding rest so that
        // both add up exactly: 10 and 10 into 15 become 7 and 8.
        const int na = sum > 0 ? a * total / sum : 0;
        return std::pair<int, int>(na, total - na);
    };
    auto [sl, sr] = fit(margins.left(), margins.right(), sourceRect.width());
    auto [st, sb] = fit(margins.top(), margins.bottom(), sourceRect.height());
    // Starts from the fitted source margins, so corners keep their source size unless the target
    // is too small for them.
    auto [dl, dr] = fit(sl, sr, target.width());
    auto [dt, db] = fit(st, sb, target.height());

    const int sx[4] = {sourceRect.left(), sourceRect.left() + sl, sourceRect.left() + sourceRect.width() - sr,
                       sourceRect.left() + sourceRect.width()};
    const int sy[4] = {sourceRect.top(), sourceRect.top() + st, sourceRect.top() + sourceRect.height() - sb,
                       sourceRect.top() + sourceRect.height()};
    // Four edges bound three columns, the last edge exclusive. A target at 0, 100 wide, with
    // margins of 10 has edges 0, 10, 90 and 100, so the middle column covers pixels 10 to 89.
    const int dx[4] = {target.left(), target.left() + dl, target.left() + target.width() - dr,
                       target.left() + target.width()};
    const int dy[4] = {target.top(), target.top() + dt, target.top() + target.height() - db,
                       target.top() + target.height()};

    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            const QRect d(QPoint(dx[col], dy[row]), QPoint(dx[col + 1] - 1, dy[row + 1] - 1));
            const QRect s(QPoint(sx[col], sy[row]), QPoint(sx[col + 1] - 1, sy[row + 1] - 1));
            // Zero margins, or margins that use up the whole length, leave cells without width or
            // height; these are skipped.
            if (d.width() > 0 && d.height() > 0 && s.width() > 0 && s.height() > 0)
                painter.drawImage(d, source, s);
        }
    painter.restore();
}
