/*
 * Gives frameless dialogs their skin: a rounded window shape, a title bar of picture buttons,
 * dragging by the mouse and an optional opacity slider. InitHelper comes first, since it loads the
 * background and builds the title bar; after that SetDialogSize places the controls for a layout
 * type and SetMode chooses which of them show. Button clicks run through OnCommand and leave as
 * the `command` signal. Slider steps run through OnHScroll, which stores the percentage and then
 * applies it to the window. Monitor sizes come from Screens(), so a replaced screen geometry
 * governs placing and dragging alike.
 */
#include "skin/orvodlg.h"

#include "orvokit/widgets/buttonext.h"
#include "orvokit/widgets/controlext.h"
#include "orvokit/widgets/koreanfonts.h"
#include "skin/lumslider.h"
#include "skin/orvostatic.h"
#include "skin/winversion.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace {

const QString kTransKey = QStringLiteral("SetTrans");

QRegion RoundedRegion(int width, int height)
{
    // The shape of a 9 x 9 corner ellipse over (0, 0)-(width + 1, height + 1), as the frame has always had.
    QPainterPath path;
    path.addRoundedRect(QRectF(0, 0, width + 1, height + 1), 4.5, 4.5);
    // The outline is rounded to whole pixels, because a window mask either shows a pixel or does
    // not.
    return QRegion(path.toFillPolygon().toPolygon());
}

} // namespace

// Without a system frame the window has no title bar or border of its own, so moving, closing and
// shaping it are left to this class.
COrvoDlg::COrvoDlg(unsigned templateId, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
    , m_templateId(templateId)
{
    KoreanFonts::Install();
}

COrvoDlg::~COrvoDlg() = default;

COrvoDlg::WinVer COrvoDlg::GetWinVersion()
{
    // Computed once per process; a failed query is asked again next time.
    static int cached = WinUnknown;
    // WinUnknown doubles as "not asked yet", which is what makes a failed query repeat.
    if (cached == WinUnknown)
        cached = QueryWinVersionClass();
    return WinVer(cached);
}

// Null goes back to the system's screens. Only the pointer is kept, so the geometry has to stay
// alive for as long as it is set. The cached screen size is refreshed at once to match.
void COrvoDlg::SetScreenGeometry(const ScreenGeometry *geometry)
{
    m_screens = geometry;
    UpdateScreenMetrics();
}

const ScreenGeometry &COrvoDlg::Screens() const
{
    return m_screens ? *m_screens : ScreenGeometry::System();
}

void COrvoDlg::UpdateScreenMetrics()
{
    const QSize s = Screens().PrimarySize();
    m_screenWidth = s.width();
    m_screenHeight = s.height();
}

// Answers the stored percentage held within kTransMin and kTransMax. A missing value or one that
// is no number gives kTransMax.
int COrvoDlg::ReadTransSetting(const SettingsKey &key)
{
    auto settings = key.Open();
    const QVariant v = settings->value(kTransKey);
    bool ok = false;
    const int percent = v.toInt(&ok);
    if (!v.isValid() || !ok)
        return kTransMax;
    return qBound(kTransMin, percent, kTransMax);
}

void COrvoDlg::WriteTransSetting(const SettingsKey &key, int percent)
{
    auto settings = key.Open();
    const int value = qBound(kTransMin, percent, kTransMax);
    // The slider applies the stored value at every start: the same value is not written over again, nor
    // the default where nothing is stored (a first start would otherwise write it before its window).
    const QVariant stored = settings->value(kTransKey);
    // Compared as text, because a settings store may hand back a string where a number was
    // written. A stored text that is no number never matches and is replaced.
    if (stored.isValid() ? stored.toString() == QString::number(value) : value == kTransMax)
        return;
    settings->setValue(kTransKey, value);
    settings->sync();
}

QWidget *COrvoDlg::GetDlgItem(int id) const
{
    return CControlExt::GetDlgItem(this, id);
}

// Null controls are skipped, which lets SetDialogSize name every control although most exist only
// in type 2 frames.
void COrvoDlg::Place(QWidget *w, int x, int y, int width, int height)
{
    if (w)
        w->setGeometry(x, y, width, height);
}

// Builds one picture button owned by the dialog. `id` is both its control id and the command its
// click sends.
CButtonExt *COrvoDlg::MakeTitleButton(int id, int bitmapId, int cellWidth, const CRect &rect, bool visible)
{
    auto *button = new CButtonExt(this);
    CControlExt::SetDlgCtrlID(button, id);
    button->setObjectName(QStringLiteral("frameButton%1").arg(id));
    // Clicking or tabbing never moves the keyboard focus out of the dialog's content to the title
    // bar.
    button->setFocusPolicy(Qt::NoFocus);
    button->ModifyStyleExt(0, CButtonExt::StyleTransparent);
    // The picture holds five states side by side: a cell width of 8 expects 40 x 7, or 40 x 9 for
    // 4006 and 4007, and bitmap 4009 with its cell width of 10 expects 50 x 11.
    const QSize expected(cellWidth * 5, bitmapId == 4006 || bitmapId == 4007 ? 9 : bitmapId == 4009 ? 11 : 7);
    button->SetImageList(CDrawHelper::LoadImageChecked(CDrawHelper::SkinBitmapPath(bitmapId), expected),
                         cellWidth);
    button->SetIcons(0, 1, 2, 3, 4);
    button->SetHoverCursor(m_handCursor);
    button->setGeometry(rect.ToQRect());
    button->setVisible(visible);
    RouteCommand(button, id);
    return button;
}

COrvoStatic *COrvoDlg::MakeSeparator(const CRect &rect)
{
    auto *sep = new COrvoStatic(QStringLiteral("|"), this);
    // Both separators carry the same id, so a lookup by id cannot tell them apart; use the members
    // instead.
    CControlExt::SetDlgCtrlID(sep, IDC_SEPARATOR);
    sep->SetFont(KoreanFonts::Dotum(), 11, QColor(221, 113, 0), 0, 0);
    sep->setGeometry(rect.ToQRect());
    sep->hide();
    return sep;
}

void COrvoDlg::RouteCommand(CButtonExt *button, int id)
{
    // With the dialog as context object the connection ends when the dialog goes, so the captured
    // `this` is not used after that.
    connect(button, &QAbstractButton::clicked, this, [this, id] { OnCommand(id); });
}

bool COrvoDlg::OnCommand(int id)
{
    Q_EMIT command(id);
    return false;
}

// Builds or rebuilds the title bar for a frame type. The dialog should already have its size, as
// the buttons are placed from the current width. An opacity slider from CreateTransCtrl survives a
// second call.
void COrvoDlg::InitHelper(int type, const QString &title, int movable)
{
    m_dragStartCursorX = m_dragStartCursorY = 0;
    m_dragging = false;
    m_movable = movable != 0;

    m_handCursor = CDrawHelper::LoadCursorById(4010, QPoint(6, 0));
    UpdateScreenMetrics();

    m_frameSkin.LoadImage(CDrawHelper::SkinBitmapPath(4000), 1, QSize(30, 32));
    // The margins leave a middle of 2 x 1 pixels in the 30 x 32 picture: 30 - 14 - 14 across and
    // 32 - 27 - 4 down.
    m_frameSkin.SetResizeMargins(1, QMargins(14, 27, 14, 4));

    // A second call rebuilds the title bar rather than stacking another one on top.
    for (QWidget *w : std::initializer_list<QWidget *>{m_title, m_close, m_hide, m_separator1, m_miniMode,
                                                       m_separator2, m_expandMode, m_refresh})
        delete w;
    // Placing and showing test only for null, so pointers to deleted controls must be cleared
    // here. Types other than 2 leave most of them null for good.
    m_title = nullptr;
    m_close = m_hide = m_miniMode = m_expandMode = m_refresh = nullptr;
    m_separator1 = m_separator2 = nullptr;

    const int T = 0;
    const int W = width();

    if (!title.isEmpty()) {
        m_title = new COrvoStatic(title, this);
        m_title->setObjectName(QStringLiteral("frameTitle"));
        CControlExt::SetDlgCtrlID(m_title, IDC_TITLE);
        m_title->SetFont(KoreanFonts::Dotum(), 11, QColor(255, 255, 255), 1, 0);
        m_title->setGeometry(CRect(10, 7, 200, 20).ToQRect());
        m_title->show();
    }

    m_close = MakeTitleButton(IDC_CLOSE, 4003, 8, CRect(W - 20, T + 10, W - 13, T + 17), true);
    if (type == 2) {
        m_hide = MakeTitleButton(IDC_HIDE, 4004, 8, CRect(W - 37, T + 10, W - 30, T + 17), true);
        m_separator1 = MakeSeparator(CRect(W - 49, T + 10, W - 47, T + 17));
        // The two mode buttons, the separators and the refresh button start hidden and wait for
        // SetMode.
        m_miniMode = MakeTitleButton(IDC_MINIMODE, 4006, 8, CRect(W - 66, T + 10, W - 54, T + 18), false);
        m_separator2 = MakeSeparator(CRect(W - 28, T + 9, W - 25, T + 17));
        m_expandMode = MakeTitleButton(IDC_EXPANDMODE, 4007, 8, CRect(W - 44, T + 10, W - 36, T + 18), false);
        m_refresh = MakeTitleButton(IDC_REFRESH, 4009, 10, CRect(W - 86, T + 10, W - 77, T + 17), false);
    }
    // The first mask is set here, and from then on resizeEvent keeps it up to date.
    DrawRound();
}

void COrvoDlg::DrawHelper(QPainter &painter, const QRect &rect)
{
    m_frameSkin.DrawBackground(painter, rect, 1);
}

void COrvoDlg::DrawRound()
{
    setMask(RoundedRegion(width(), height()));
}

// Takes the width and height from `rect.right` and `rect.bottom`; `rect.top` only shifts the title
// buttons. With `keepPosition` the top left corner stays, otherwise the position follows from the
// nearest monitor's edges.
void COrvoDlg::SetDialogSize(const CRect &rect, int type, bool keepPosition, int xAdjust)
{
    const int w = rect.right;
    const int h = rect.bottom;
    if (keepPosition) {
        resize(w, h);
    } else {
        const QRect g = geometry();
        const int x = g.x();
        const int y = g.y();
        // Calculated from the width because QRect::right() lies one pixel further left.
        const int r = g.x() + g.width();
        const int b = g.y() + g.height();
        const ScreenGeometry::Monitor mon = Screens().NearestTo(QPoint(x, y));
        const CRect M = CRect::FromQRect(mon.monitor);
        const CRect A = CRect::FromQRect(mon.workArea);
        // How far the new size would stick out past the monitor's right and bottom edges. On a
        // monitor 1920 wide, a window at x = 1600 growing to 420 sticks out by 100 and moves to
        // 1500. When either value is above 0, only this correction applies.
        const int ox = qMax(0, x + w - M.right);
        const int oy = qMax(0, y + h - M.bottom);
        const bool fits = ox == 0 && oy == 0;
        int nx = x - ox;
        int ny = y - oy;
        if (y < A.top + 5) {
            // At the top edge the window is pinned to the very top of the monitor.
            if (fits) {
                nx = x;
                ny = 0;
            }
        } else if (x < A.left + 5) {
            if (fits) {
                // Near the left edge the left side stays where it is, as growing leftwards would
                // push the window off the work area. The bottom edge is still kept.
                nx = x;
                ny = b - h;
            }
        } else if (fits) {
            // Elsewhere the bottom right corner is the anchor. A 250 x 200 window at (1000, 600)
            // has it at (1250, 800), so growing to 420 x 287 with no adjustment moves the window
            // to (830, 513).
            nx = r - w + xAdjust;
            ny = b - h;
        }
        setGeometry(nx, ny, w, h);
    }
    DrawRound();

    Place(m_close, w - 20, rect.top + 10, 8, 8);
    Place(m_hide, w - 34, rect.top + 10, 8, 8);
    if (m_slider) {
        m_slider->show();
        Place(m_slider, w - 120, rect.top + 10, 40, 8);
    }
    switch (type) {
    case 0:
        // Type 0 replaces the place counted from the right edge with a fixed one.
        Place(m_slider, 330, 10, 40, 10);
        break;
    case 1:
        Place(m_separator1, w - 42, rect.top + 10, 2, 8);
        Place(m_miniMode, w - 56, rect.top + 10, 8, 8);
        Place(m_refresh, w - 76, rect.top + 10, 9, 8);
        break;
    case 2:
    case 3:
        Place(m_expandMode, w - 52, rect.top + 10, 8, 8);
        Place(m_refresh, w - 72, rect.top + 10, 9, 8);
        // Type 3 is type 2 without the slider. It has to be hidden here because the common part
        // above has just shown it.
        if (type == 3 && m_slider)
            m_slider->hide();
        break;
    default:
        break;
    }
    update(rect.ToQRect());
}

// Changes the size and the shape only; the window's position and its title buttons stay as they
// are.
void COrvoDlg::SetDialogSizePopup(const CRect &rect, int)
{
    resize(rect.right, rect.bottom);
    DrawRound();
    update(rect.ToQRect());
}

void COrvoDlg::SetMode(int type, bool show)
{
    auto setShown = [](QWidget *w, bool visible) {
        if (w)
            w->setVisible(visible);
    };
    // Hides the type-dependent controls whatever the type. The close and hide buttons and the
    // slider are not touched.
    if (!show) {
        for (QWidget *w : std::initializer_list<QWidget *>{m_separator1, m_miniMode, m_separator2,
                                                           m_expandMode, m_refresh})
            setShown(w, false);
        return;
    }
    // These two appear for any type, even one the switch does not know.
    setShown(m_refresh, true);
    setShown(m_hide, true);
    switch (type) {
    case 0:
        setShown(m_separator1, false);
        setShown(m_miniMode, false);
        setShown(m_separator2, false);
        setShown(m_expandMode, false);
        break;
    case 1:
        setShown(m_separator1, true);
        setShown(m_miniMode, true);
        setShown(m_separator2, false);
        setShown(m_expandMode, false);
        break;
    case 2:
    case 3:
        setShown(m_separator1, false);
        setShown(m_miniMode, false);
        setShown(m_separator2, true);
        setShown(m_expandMode, true);
        break;
    default:
        break;
    }
}

// Does nothing on systems older than WinXP or when the slider already exists, so repeated calls
// are harmless.
void COrvoDlg::CreateTransCtrl()
{
    if (GetWinVersion() < WinXP || m_slider)
        return;
    m_slider = new CLumSlider(this);
    m_slider->setObjectName(QStringLiteral("transSlider"));
    CControlExt::SetDlgCtrlID(m_slider, IDC_TRANSSLIDER);
    m_slider->setGeometry(CRect(330, 10, 370, 18).ToQRect());
    m_transparency = ReadTransSetting(m_settingsKey);
    m_slider->SetAlternateColors(true);
    // The range precedes the value, which would otherwise be clamped to the slider's default
    // range.
    m_slider->setRange(kTransMin, kTransMax);
    m_slider->setPageStep(10);
    m_slider->setValue(m_transparency);
    m_slider->SetHotCursor(m_handCursor);
    // Connected after the value is set, so the starting value cannot arrive through the signal as
    // a user's step.
    connect(m_slider.data(), &CLumSlider::hScroll, this,
            [this](int code, int position) { OnHScroll(code, position, m_slider.data()); });
    m_slider->show();
    // Applies the stored value the same way a slider step would.
    OnHScroll(CLumSlider::TB_LINEUP, m_transparency, nullptr);
    // The null pictures make the pressed and focused thumbs look like the normal one.
    m_slider->LoadBitmaps(CDrawHelper::LoadImageChecked(CDrawHelper::SkinBitmapPath(4013), QSize(10, 16)),
                          CDrawHelper::LoadImageChecked(CDrawHelper::SkinBitmapPath(4011), QSize(8, 8)),
                          QImage(), QImage(), 5);
}

void COrvoDlg::SetSliderPos(int position)
{
    if (m_slider) {
        m_slider->setValue(position);
        m_slider->update();
    }
}

// The code is ignored: every kind of step stores and applies its position, including those in the
// middle of a drag.
void COrvoDlg::OnHScroll(int, int position, QWidget *)
{
    if (GetWinVersion() < WinXP)
        return;
    WriteTransSetting(m_settingsKey, position);
    SetTransparency(position);
}

void COrvoDlg::SetTransparency(int percent)
{
    m_transparency = qBound(kTransMin, percent, kTransMax);
    // At 100 the window is fully opaque, and -1 records that no alpha value is in use.
    if (m_transparency == 100) {
        m_layeredAlpha = -1;
        setWindowOpacity(1.0);
        return;
    }
    // Whole-number division rounds down: 70 percent gives 17850 / 100 = 178, an opacity of about
    // 0.698.
    m_layeredAlpha = m_transparency * 255 / 100;
    setWindowOpacity(m_layeredAlpha / 255.0);
}

void COrvoDlg::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    DrawHelper(p, rect());
}

void COrvoDlg::keyPressEvent(QKeyEvent *event)
{
    // Escape never cancels a skinned dialog; closing is the title bar's or the dialog's own business.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    // Other keys keep the dialog's usual handling, so Enter still presses a default button.
    QDialog::keyPressEvent(event);
}

void COrvoDlg::mousePressEvent(QMouseEvent *event)
{
    // A frame embedded as a pane of another window takes the press itself and stays where its host put
    // it; the host is not dragged through it either.
    if (!isWindow()) {
        event->accept();
        return;
    }
    if (event->button() == Qt::LeftButton) {
        UpdateScreenMetrics();
        // Screen coordinates are needed, because positions relative to the window would change as
        // it moves under the cursor.
        const QPoint cursor = event->globalPosition().toPoint();
        m_dragStartLeft = geometry().x();
        m_dragStartTop = geometry().y();
        m_dragStartCursorX = cursor.x();
        m_dragStartCursorY = cursor.y();
        // Set even for a frame that is not movable; mouseMoveEvent checks that separately.
        m_dragging = true;
    }
    QDialog::mousePressEvent(event);
}

void COrvoDlg::mouseMoveEvent(QMouseEvent *event)
{
    if (m_dragging && m_movable) {
        const QPoint cursor = event->globalPosition().toPoint();
        // Worked out from the start of the drag each time, so rounding or missed moves do not add
        // up. With the window at 300 and the cursor going from 350 to 400, the window goes to 350.
        move(m_dragStartLeft + cursor.x() - m_dragStartCursorX,
             m_dragStartTop + cursor.y() - m_dragStartCursorY);
    }
    QDialog::mouseMoveEvent(event);
}

void COrvoDlg::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && m_dragging) {
        const QRect g = geometry();
        // The monitor nearest the window's top left corner decides. With a monitor 1080 high and a
        // work area ending at 1040, a window dropped at y = 1050 goes to 2 * 1040 - 1080 = 1000.
        const ScreenGeometry::Monitor mon = Screens().NearestTo(g.topLeft());
        const CRect M = CRect::FromQRect(mon.monitor);
        const CRect A = CRect::FromQRect(mon.workArea);
        const int x = g.x();
        const int y = g.y();
        const int r = g.x() + g.width();
        const int b = g.y() + g.height();
        // A window dropped wholly past one edge of the work area comes back far enough to be seen.
        if (x >= A.right)
            move(2 * A.right - M.right, y);
        else if (y >= A.bottom)
            move(x, 2 * A.bottom - M.bottom);
        else if (r <= A.left)
            move(A.left - A.right + M.right, y);
        else if (b <= A.top)
            move(x, A.top - A.bottom + M.bottom);
        m_dragging = false;
    }
    QDialog::mouseReleaseEvent(event);
}

// Before InitHelper the mask is empty and a resize leaves the window rectangular.
void COrvoDlg::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // Keep the rounded shape whatever changed the size.
    if (!mask().isEmpty())
        DrawRound();
}
