/*
 * Draws a one-month calendar and turns mouse input into month scrolling and day selection. Setters
 * change the state and ask for a repaint; those that affect geometry also clear m_layoutValid.
 * Painting and hit testing both begin with EnsureLayout, which recomputes the geometry when it is
 * stale and rebuilds the day cells in either case, so what is drawn and what can be clicked come
 * from the same rectangles. Pressing an arrow scrolls at once and starts the hold timer, which
 * hands over to the repeat timer; pressing a day selects it, and the release reports the click.
 */
#include "calendar/fpsminicalendarctrl.h"

#include "orvokit/widgets/controlext.h"
#include "orvokit/widgets/drawhelper.h"
#include "orvokit/widgets/koreanfonts.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>

namespace {

const QColor kHeaderBand(0xF6, 0xF6, 0xF6);
const QColor kSunday(0xFF, 0x78, 0x00);
const QColor kSaturdayName(0x4A, 0x84, 0xBC);
const QColor kWeekdayName(0xA7, 0xA7, 0xA7);
const QColor kOtherMonth(0xDE, 0xDE, 0xDE);
const QColor kSeparator(0xE4, 0xE4, 0xE4);
const QColor kSelection(0xFF, 0x78, 0x00);
// Width of the 3D frame: paintEvent draws two nested one-pixel frames.
constexpr int kBorder = 2;

// 1..7 with 1 = Sunday.
int SundayBased(const QDate &d)
{
    // Qt counts Monday as 1 and Sunday as 7, so Sunday gives 7 % 7 + 1 = 1, Monday 2 and Saturday
    // 7.
    return d.dayOfWeek() % 7 + 1;
}

} // namespace

// Index 0 must stay Sunday, since DayNames rotates this list by the first day of the week.
QStringList CFPSMiniCalendarCtrl::SundayFirstNames()
{
    return {QStringLiteral("일"), QStringLiteral("월"), QStringLiteral("화"), QStringLiteral("수"),
            QStringLiteral("목"), QStringLiteral("금"), QStringLiteral("토")};
}

CFPSMiniCalendarCtrl::CFPSMiniCalendarCtrl(QWidget *parent, const QDate &today)
    : QWidget(parent)
{
    // An invalid date falls back to the system's; a valid one lets the caller fix which day counts
    // as today.
    const QDate start = today.isValid() ? today : QDate::currentDate();
    m_today = start;
    m_month = start.month();
    m_year = start.year();
    m_firstDayOfWeek = 1;
    m_dayNames = SundayFirstNames();
    for (int m = 1; m <= 12; ++m)
        m_monthNames << QStringLiteral("%1월").arg(m);
    m_headerFont = KoreanFonts::MakePoints(KoreanFonts::Dotum(), 8, true);
    m_dayNameFont = KoreanFonts::MakePoints(KoreanFonts::Dotum(), 8);
    m_dayFont = KoreanFonts::MakePoints(KoreanFonts::Dotum(), 8);
    m_specialFont = KoreanFonts::MakePoints(KoreanFonts::Dotum(), 8, true);
    m_handCursor = CDrawHelper::LoadCursorById(184, QPoint(6, 0));
    // Without tracking, Qt sends move events only while a button is down, and the hand cursor
    // would not follow a plain hover.
    setMouseTracking(true);
    // Qt then skips erasing the background, which is right only because paintEvent covers the
    // whole control from its buffer.
    setAttribute(Qt::WA_OpaquePaintEvent);

    // The hold delay fires once, one second after the press; the repeat then ticks ten times a
    // second until the release.
    m_holdTimer.setSingleShot(true);
    m_holdTimer.setInterval(1000);
    m_repeatTimer.setInterval(100);
    connect(&m_holdTimer, &QTimer::timeout, this, [this] { OnTimer(TimerHoldDelay); });
    connect(&m_repeatTimer, &QTimer::timeout, this, [this] { OnTimer(TimerRepeat); });
}

CFPSMiniCalendarCtrl::~CFPSMiniCalendarCtrl() = default;

bool CFPSMiniCalendarCtrl::Create(QWidget *parent, const QRect &rect, unsigned style, int id)
{
    setParent(parent);
    m_id = id;
    CControlExt::SetDlgCtrlID(this, id);
    m_sizeToContent = style & kStyleSizeToContent;
    setGeometry(rect);
    // Qt hides a widget when its parent changes, so a control moved to a new parent appears only
    // if this bit asks for it.
    if (style & 0x10000000u) // WS_VISIBLE
        show();
    m_layoutValid = false;
    return true;
}

// Selects a single day by making both ends of the range equal; an invalid date clears the
// selection. The month on show stays as it is, even for a day of a neighbouring month, and no
// notification is sent.
void CFPSMiniCalendarCtrl::SetDate(const QDate &date)
{
    m_selStart = m_selEnd = date.isValid() ? date : QDate();
    update();
}

// Month and year are checked separately: month 13 with year 2024 keeps the old month but still
// moves to 2024. The month must stay within 1..12 because paintEvent uses it as an index.
void CFPSMiniCalendarCtrl::SetCurrentMonthAndYear(int month, int year)
{
    if (month >= 1 && month <= 12)
        m_month = month;
    if (year >= 100 && year <= 9999)
        m_year = year;
    m_layoutValid = false;
    update();
}

void CFPSMiniCalendarCtrl::SetRowsAndColumns(int down, int across)
{
    // Every window shows one month; the grid of months is kept for callers that set it.
    m_monthsDown = qMax(1, down);
    m_monthsAcross = qMax(1, across);
}

// The mark is compared with each cell during painting, so a repaint is enough and the layout stays
// valid.
void CFPSMiniCalendarCtrl::SetMarkedDate(const QDate &date)
{
    m_marked = date;
    update();
}

void CFPSMiniCalendarCtrl::SetShowSelection(bool on)
{
    m_showSelection = on;
    update();
}

void CFPSMiniCalendarCtrl::Set3DBorder(bool on)
{
    m_3dBorder = on;
    m_layoutValid = false;
    update();
}

void CFPSMiniCalendarCtrl::SetShowNonMonthDays(bool on)
{
    m_showNonMonthDays = on;
    m_layoutValid = false;
    update();
}

// Takes 1 for Sunday to 7 for Saturday and ignores other values. The grid, the names and the name
// colours all derive their columns from it.
void CFPSMiniCalendarCtrl::SetFirstDayOfWeek(int day)
{
    if (day >= 1 && day <= 7)
        m_firstDayOfWeek = day;
    m_layoutValid = false;
    update();
}

// Measures the fonts and returns the size needed for six rows of days. It also stores the cell,
// header and name heights that Layout and BuildCells rely on, so it has to run before either
// places anything.
QSize CFPSMiniCalendarCtrl::ComputeSize()
{
    const QFontMetrics header(m_headerFont);
    const QFontMetrics days(m_dayFont);
    const QFontMetrics names(m_dayNameFont);
    const int dayWidth =
        qMax(days.horizontalAdvance(QStringLiteral("30")), names.horizontalAdvance(m_dayNames[0]));
    // With a text width of 12, a cell is 21 wide and the seven columns take 147; the width below
    // is then 151 without the border and 155 with it.
    m_cellWidth = dayWidth + 5 + 4;
    m_cellHeight = days.height() + 3;
    m_headerHeight = header.height() + 6;
    m_namesHeight = names.height() + 4;
    const int border = m_3dBorder ? kBorder : 0;
    const int width = 7 * m_cellWidth + 2 * border + 4;
    const int height = m_headerHeight + 2 + m_namesHeight + 3 + 6 * m_cellHeight + 2 * border + 2;
    return {width, height};
}

void CFPSMiniCalendarCtrl::Layout()
{
    const QSize s = ComputeSize();
    // resize() may run resizeEvent at once, which clears m_layoutValid; Layout sets the flag only
    // at its end, so it still finishes valid. The size comparison keeps the next pass from
    // resizing again.
    if (m_sizeToContent && size() != s)
        resize(s);
    const int border = m_3dBorder ? kBorder : 0;
    // Centred in whatever room the control has.
    m_origin = QPoint(qMax(border, (width() - 7 * m_cellWidth) / 2),
                      qMax(border, (height() - s.height()) / 2 + border));
    m_headerRect = QRect(m_origin.x(), m_origin.y(), 7 * m_cellWidth, m_headerHeight);
    // QRect::bottom() is the last row inside the rectangle, so + 3 leaves a gap of 2 pixels, and
    // the + 4 in BuildCells a gap of 3. Both gaps are counted in ComputeSize's height and must
    // change together with it.
    m_namesRect = QRect(m_origin.x(), m_headerRect.bottom() + 3, 7 * m_cellWidth, m_namesHeight);

    const QFontMetrics header(m_headerFont);
    // paintEvent computes the same triangle size again from the same font; the two formulas have
    // to agree or the arrows leave their boxes.
    const int tri = qMax(4, header.height() / 2);
    const int cy = m_headerRect.center().y();
    // The clickable box is larger than the triangle by 2 pixels at each side and 3 above and
    // below. paintEvent takes the same margins off again before drawing.
    auto arrowBox = [&](int x) { return QRect(x - 2, cy - tri / 2 - 3, tri + 4, tri + 6); };
    const int left = m_headerRect.left() + 4;
    const int right = m_headerRect.right() - 4 - tri;
    m_arrowRects[PrevYear - 1] = arrowBox(left);
    m_arrowRects[PrevMonth - 1] = arrowBox(left + tri + 8);
    m_arrowRects[NextMonth - 1] = arrowBox(right - tri - 8);
    m_arrowRects[NextYear - 1] = arrowBox(right);
    m_layoutValid = true;
    BuildCells();
}

// The cells are rebuilt even when the geometry is valid, so references and pointers into m_cells
// last only until the next call that ends up here.
void CFPSMiniCalendarCtrl::EnsureLayout()
{
    if (!m_layoutValid)
        Layout();
    else
        BuildCells();
}

QDate CFPSMiniCalendarCtrl::FirstGridDate() const
{
    const QDate first(m_year, m_month, 1);
    // Days to step back to reach the start of the week; + 7 keeps the value from going negative. 1
    // May 2024 is a Wednesday, 4 here: with Sunday first the offset is 3 and the grid starts on 28
    // April, with Monday first it is 2 and starts on 29 April.
    const int offset = (SundayBased(first) - m_firstDayOfWeek + 7) % 7;
    return first.addDays(-offset);
}

// Sunday is recognised by the date and not by the column, so it keeps its colour when the week
// starts on another day. Saturdays get the ordinary day colour, unlike their name in the heading.
QColor CFPSMiniCalendarCtrl::DayColor(const QDate &date, int, bool inMonth) const
{
    if (!inMonth)
        return kOtherMonth;
    // The month's own days in the button-text colour, so they stand well apart from the pale
    // neighbouring days.
    return SundayBased(date) == 1 ? kSunday : palette().color(QPalette::ButtonText);
}

void CFPSMiniCalendarCtrl::BuildCells()
{
    m_cells.clear();
    const int top = m_namesRect.bottom() + 4;
    QDate d = FirstGridDate();
    // Six rows are needed at worst: 31 days after an offset of 6 fill 37 places. A hidden
    // neighbouring day gets no cell, so it is neither painted nor clickable, while the others keep
    // their places because positions come from row and column.
    for (int row = 0; row < 6; ++row)
        for (int col = 0; col < 7; ++col, d = d.addDays(1)) {
            const bool inMonth = d.month() == m_month && d.year() == m_year;
            if (!inMonth && !m_showNonMonthDays)
                continue;
            DayCell cell;
            cell.rect =
                QRect(m_origin.x() + col * m_cellWidth, top + row * m_cellHeight, m_cellWidth, m_cellHeight);
            cell.date = d;
            cell.inMonth = inMonth;
            cell.today = d == m_today;
            cell.color = DayColor(d, col, inMonth);
            m_cells.push_back(cell);
        }
}

const std::vector<CFPSMiniCalendarCtrl::DayCell> &CFPSMiniCalendarCtrl::DayCells()
{
    EnsureLayout();
    return m_cells;
}

QRect CFPSMiniCalendarCtrl::ArrowRect(Arrow arrow)
{
    EnsureLayout();
    // The rectangles are indexed by arrow number less one, so the four arrows must stay numbered
    // in sequence from PrevMonth to NextYear. ArrowNone gives an empty rectangle.
    return arrow >= PrevMonth && arrow <= NextYear ? m_arrowRects[arrow - 1] : QRect();
}

QStringList CFPSMiniCalendarCtrl::DayNames() const
{
    // The names follow the grid's columns, so a week that starts on Monday is labelled from "월".
    QStringList names;
    // With Monday first (2), column 0 takes index 1 and column 6 wraps round to index 0, Sunday.
    for (int col = 0; col < 7; ++col)
        names << m_dayNames[(m_firstDayOfWeek - 1 + col) % 7];
    return names;
}

QColor CFPSMiniCalendarCtrl::DayNameColor(int column) const
{
    // Turns the column back into a weekday: with Monday first, column 5 gives 7 for Saturday and
    // column 6 gives 1 for Sunday.
    const int day = (m_firstDayOfWeek - 1 + column) % 7 + 1;
    if (day == 1)
        return kSunday;
    if (day == 7)
        return kSaturdayName;
    return kWeekdayName;
}

void CFPSMiniCalendarCtrl::paintEvent(QPaintEvent *)
{
    // Has to come before the buffer is made, as the layout may resize the control and the buffer
    // takes its size.
    EnsureLayout();
    QImage buffer(size(), QImage::Format_RGB32);
    buffer.fill(palette().base().color());
    QPainter p(&buffer);

    if (m_3dBorder) {
        const QRect r = rect();
        p.setPen(palette().mid().color());
        p.drawLine(r.topLeft(), r.topRight());
        p.drawLine(r.topLeft(), r.bottomLeft());
        p.setPen(palette().light().color());
        p.drawLine(r.bottomLeft(), r.bottomRight());
        p.drawLine(r.topRight(), r.bottomRight());
        const QRect in = r.adjusted(1, 1, -1, -1);
        p.setPen(palette().dark().color());
        p.drawLine(in.topLeft(), in.topRight());
        p.drawLine(in.topLeft(), in.bottomLeft());
        p.setPen(palette().midlight().color());
        p.drawLine(in.bottomLeft(), in.bottomRight());
        p.drawLine(in.topRight(), in.bottomRight());
    }

    // Header: year and month, four arrows.
    p.fillRect(m_headerRect, kHeaderBand);
    p.setFont(m_headerFont);
    p.setPen(m_headerColor);
    const QFontMetrics hm(m_headerFont);
    const QString year = QStringLiteral("%1년").arg(m_year);
    const QString month = m_monthNames[m_month - 1];
    const int gap = 4;
    const int total = hm.horizontalAdvance(year) + gap + hm.horizontalAdvance(month);
    int x = m_headerRect.center().x() - total / 2;
    p.drawText(QRect(x, m_headerRect.top(), hm.horizontalAdvance(year), m_headerRect.height()),
               Qt::AlignVCenter, year);
    // Two-digit months are moved 3 pixels closer to the year.
    x += hm.horizontalAdvance(year) + gap - (m_month >= 10 ? 3 : 0);
    p.drawText(QRect(x, m_headerRect.top(), hm.horizontalAdvance(month) + 1, m_headerRect.height()),
               Qt::AlignVCenter, month);

    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(Qt::NoPen);
    p.setBrush(m_headerColor);
    const int tri = qMax(4, hm.height() / 2);
    for (int a = PrevMonth; a <= NextYear; ++a) {
        // Removes the click margins that Layout added, leaving the square the triangle is drawn
        // in.
        const QRect box = m_arrowRects[a - 1].adjusted(2, 3, -2, -3);
        const bool left = a == PrevMonth || a == PrevYear;
        const int half = tri / 2;
        const int cy = box.center().y();
        QPolygon triangle;
        if (left)
            triangle << QPoint(box.left(), cy) << QPoint(box.left() + tri - 1, cy - half)
                     << QPoint(box.left() + tri - 1, cy + half);
        else
            triangle << QPoint(box.left() + tri - 1, cy) << QPoint(box.left(), cy - half)
                     << QPoint(box.left(), cy + half);
        p.drawPolygon(triangle);
        // The year arrows carry a stop bar so the two pairs can be told apart.
        if (a == PrevYear)
            p.fillRect(QRect(box.left() - 1, cy - half, 1, 2 * half + 1), m_headerColor);
        if (a == NextYear)
            p.fillRect(QRect(box.left() + tri, cy - half, 1, 2 * half + 1), m_headerColor);
    }
    p.setRenderHint(QPainter::Antialiasing, false);
    // The selection frame below is drawn with drawRect, which would fill the day with the header
    // colour if this brush stayed set.
    p.setBrush(Qt::NoBrush);

    // Day-of-week names and the rule under them.
    p.setFont(m_dayNameFont);
    const QStringList names = DayNames();
    for (int col = 0; col < 7; ++col) {
        p.setPen(DayNameColor(col));
        p.drawText(QRect(m_namesRect.left() + col * m_cellWidth, m_namesRect.top(), m_cellWidth,
                         m_namesRect.height()),
                   Qt::AlignCenter, names[col]);
    }
    p.setPen(kSeparator);
    p.drawLine(m_namesRect.left(), m_namesRect.bottom() + 1, m_namesRect.right(), m_namesRect.bottom() + 1);

    // Days.
    p.setFont(m_dayFont);
    for (const DayCell &cell : m_cells) {
        // The mark is filled first, then the selection frame, then the number, so a day that is
        // both marked and selected shows all three.
        const QRect box = cell.rect.adjusted(2, 0, -2, -1);
        if (cell.date == m_marked)
            p.fillRect(box, palette().button());
        if (m_showSelection && m_selStart.isValid() && cell.date >= m_selStart && cell.date <= m_selEnd) {
            p.setPen(kSelection);
            // A one-pixel pen draws the right and bottom edges one pixel outside the given
            // rectangle, hence the reduction.
            p.drawRect(box.adjusted(0, 0, -1, -1));
        }
        // Today in the bold face and underlined, as the calendar pages mark it.
        QFont font = cell.today ? m_specialFont : m_dayFont;
        font.setUnderline(cell.today);
        p.setFont(font);
        p.setPen(cell.color);
        p.drawText(cell.rect.adjusted(0, 0, 0, -1), Qt::AlignCenter, QString::number(cell.date.day()));
    }
    p.end();
    QPainter(this).drawImage(0, 0, buffer);
}

// Works on copies and stores them only when the year is within 100..9999, so a step past the limit
// changes nothing: NextMonth in December 9999 would give January 10000 and is refused. Within the
// range, January 2024 goes back to December 2023. The selection is left alone.
void CFPSMiniCalendarCtrl::Scroll(Arrow arrow)
{
    int month = m_month;
    int year = m_year;
    switch (arrow) {
    case PrevMonth:
        if (--month < 1) {
            month = 12;
            --year;
        }
        break;
    case NextMonth:
        if (++month > 12) {
            month = 1;
            ++year;
        }
        break;
    case PrevYear:
        --year;
        break;
    case NextYear:
        ++year;
        break;
    default:
        return;
    }
    if (year < 100 || year > 9999)
        return;
    m_month = month;
    m_year = year;
    BuildCells();
    update();
}

CFPSMiniCalendarCtrl::Arrow CFPSMiniCalendarCtrl::ArrowAt(const QPoint &p)
{
    EnsureLayout();
    for (int a = PrevMonth; a <= NextYear; ++a)
        if (m_arrowRects[a - 1].contains(p))
            return Arrow(a);
    return ArrowNone;
}

// Gives null over the header, the names, the margins and hidden days. The pointer leads into
// m_cells and goes stale at the next rebuild, so callers must use it at once.
const CFPSMiniCalendarCtrl::DayCell *CFPSMiniCalendarCtrl::DayAt(const QPoint &p)
{
    EnsureLayout();
    for (const DayCell &cell : m_cells)
        if (cell.rect.contains(p))
            return &cell;
    return nullptr;
}

void CFPSMiniCalendarCtrl::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint pos = event->position().toPoint();
    // Arrows are tested first. The month changes on the press itself, and the hold timer starts
    // afresh so that a short click scrolls only once.
    if (Arrow a = ArrowAt(pos); a != ArrowNone) {
        m_pressedArrow = a;
        Scroll(a);
        m_repeatTimer.stop();
        m_holdTimer.start();
        return;
    }
    if (const DayCell *cell = DayAt(pos)) {
        // The cell is read before repaint(), which rebuilds m_cells and leaves the pointer stale.
        SetDate(cell->date);
        m_dayTracking = true;
        repaint();
    }
}

void CFPSMiniCalendarCtrl::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    if (m_pressedArrow != ArrowNone) {
        m_holdTimer.stop();
        m_repeatTimer.stop();
        m_pressedArrow = ArrowNone;
        update();
    }
    // Only a press that began on a day is reported, wherever the pointer is on release. Tracking
    // is cleared and the day repainted before the signal, so a receiver finds the press already
    // finished.
    if (m_dayTracking) {
        m_dayTracking = false;
        repaint();
        Q_EMIT notify(m_id, NM_CLICK);
    }
}

// Qt delivers a double click as press, release, double click, release. Tracking is not set here,
// so the second release sends no further NM_CLICK.
void CFPSMiniCalendarCtrl::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (const DayCell *cell = DayAt(event->position().toPoint())) {
        SetDate(cell->date);
        repaint();
    }
}

void CFPSMiniCalendarCtrl::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    const bool hot = ArrowAt(pos) != ArrowNone || DayAt(pos) != nullptr;
    // The cursor is touched only when the pointer enters or leaves an active area, not at every
    // move.
    if (hot != m_overHot) {
        m_overHot = hot;
        if (hot)
            setCursor(m_handCursor);
        else
            unsetCursor();
    }
}

void CFPSMiniCalendarCtrl::OnTimer(int id)
{
    const bool held = m_pressedArrow != ArrowNone;
    // A tick that arrives with no arrow pressed stops both timers instead of scrolling.
    if (!held) {
        m_holdTimer.stop();
        m_repeatTimer.stop();
        return;
    }
    // For a press at 0 ms the month changes at once, the delay ends at 1000 ms, and the first
    // repeated step follows at about 1100 ms.
    if (id == TimerHoldDelay) {
        m_holdTimer.stop();
        m_repeatTimer.start();
    } else if (id == TimerRepeat) {
        Scroll(m_pressedArrow);
    }
}

bool CFPSMiniCalendarCtrl::IsTimerRunning(int id) const
{
    if (id == TimerHoldDelay)
        return m_holdTimer.isActive();
    if (id == TimerRepeat)
        return m_repeatTimer.isActive();
    return false;
}

void CFPSMiniCalendarCtrl::changeEvent(QEvent *event)
{
    switch (event->type()) {
    case QEvent::PaletteChange:
    case QEvent::FontChange:
    case QEvent::LocaleChange:
    case QEvent::StyleChange:
        // These changes can alter text measurements or colours, so the geometry is computed again
        // at the next paint or hit test.
        m_layoutValid = false;
        update();
        break;
    default:
        break;
    }
    QWidget::changeEvent(event);
}

void CFPSMiniCalendarCtrl::resizeEvent(QResizeEvent *event)
{
    // The month is centred in the control, so its origin depends on the size.
    m_layoutValid = false;
    QWidget::resizeEvent(event);
}
