/*
 * Shows parsed day records as rows of label and title in a pop-up that deletes itself. The creator
 * sets m_strText and calls Open, which parses the text, sizes and places the window and creates
 * two static controls per row. After that the events decide its lifetime: leaving starts a timer,
 * entering stops it, and losing activation queues a close.
 */
#include "notify/caltooltip.h"

#include "notify/notifydeps.h"
#include "orvokit/qttimerdriver.h"
#include "orvokit/widgets/koreanfonts.h"
#include "orvokit/widgets/screengeometry.h"
#include "skin/orvostatic.h"

#include <QEvent>
#include <QPainter>

using namespace Qt::StringLiterals;

const QString CCalToolTip::kWindowTitle = u"CalToolTip"_s;

namespace {
const QColor kTitleGrey(136, 136, 136);
const QColor kRowLine(239, 239, 239);

// The lowest byte is red, then green, then blue: 0x0000ff gives pure red, not blue.
QColor FromColorRef(unsigned ref)
{
    return QColor(int(ref & 0xff), int((ref >> 8) & 0xff), int((ref >> 16) & 0xff));
}
} // namespace

CCalToolTip::CCalToolTip(const NotifyWindowsDeps &deps)
    : COrvoToolTip(kDialogId, nullptr)
    , m_deps(deps)
    , m_timers(deps.makeTimers ? deps.makeTimers() : std::make_unique<QtTimerDriver>())
{
    setObjectName(u"CCalToolTip"_s);
    setWindowTitle(kWindowTitle);
    setAttribute(Qt::WA_DeleteOnClose);
    // The page keeps the keyboard; the tool tip only shows.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setMouseTracking(true);
    // The timer repeats, so it is stopped on its first tick, before the close.
    m_timers->SetHandler([this](int id) {
        if (id == kLeaveTimer) {
            m_timers->Stop(kLeaveTimer);
            close();
        }
    });
}

CCalToolTip::~CCalToolTip() = default;

bool CCalToolTip::Open(QWidget *owner, int x, int y)
{
    const ScreenGeometry &screens = m_deps.screens ? *m_deps.screens : ScreenGeometry::System();
    const QRect workArea = screens.NearestTo(QPoint(x, y)).workArea;
    // The row count fixes the window size, so parsing has to come before placement.
    m_rows = TooltipText::Parse(m_strText);
    const QSize size = TooltipText::WindowSize(int(m_rows.size()));
    bool flipped = false;
    const int left = TooltipText::OriginX(x, workArea.x() + workArea.width(), flipped);

    // The flags are passed again because setParent without them would turn the window into an
    // embedded child. It also hides the widget, so it has to come before show().
    if (owner) {
        // Owned by the main window so it stays with it, but a top-level window of its own.
        setParent(owner, windowFlags());
    }
    setGeometry(left, y, size.width(), size.height());
    InitHelper(0, QString(), flipped ? 1 : 0);

    for (int i = 0; i < m_rows.size(); ++i) {
        const dataTooltip &row = m_rows[i];
        auto *label =
            new COrvoStatic(row.ShownLabel(), this, COrvoStatic::SS_NOTIFY | COrvoStatic::SS_NOPREFIX);
        label->setObjectName(u"label%1"_s.arg(i));
        label->SetFont(KoreanFonts::Dotum(), 11, FromColorRef(row.colour));
        // Rows are 20 pixels apart: row 0 starts at y 15, row 1 at 35. Labels span x 12 to 80 and
        // titles 90 to 220.
        label->setGeometry(12, 15 + kRowHeight * i, 80 - 12, 15);
        auto *title = new COrvoStatic(
            row.title, this, COrvoStatic::SS_NOTIFY | COrvoStatic::SS_NOPREFIX | COrvoStatic::SS_ENDELLIPSIS);
        title->setObjectName(u"title%1"_s.arg(i));
        title->SetFont(KoreanFonts::Dotum(), 11, kTitleGrey);
        title->setGeometry(90, 15 + kRowHeight * i, 220 - 90, 15);
        // The mouse passes through the texts to the window itself.
        for (COrvoStatic *s : {label, title})
            s->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_left << label;
        m_right << title;
    }
    show();
    return true;
}

void CCalToolTip::paintEvent(QPaintEvent *event)
{
    COrvoToolTip::paintEvent(event);
    QPainter p(this);
    p.setPen(QPen(kRowLine, 1));
    // Lines go between rows, not after the last: three rows give lines at y 30 and 50, while one
    // row or none gives no line.
    for (int i = 0; i + 1 < m_rows.size(); ++i)
        p.drawLine(12, 30 + kRowHeight * i, 210, 30 + kRowHeight * i);
}

void CCalToolTip::enterEvent(QEnterEvent *event)
{
    m_timers->Stop(kLeaveTimer);
    COrvoToolTip::enterEvent(event);
}

// The countdown starts only on leaving, so a tool tip the pointer has never entered does not time
// out.
void CCalToolTip::leaveEvent(QEvent *event)
{
    m_timers->Start(kLeaveTimer, kLeaveMs);
    COrvoToolTip::leaveEvent(event);
}

void CCalToolTip::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::ActivationChange) {
        // The window is shown without activation, so being inactive at first must not close it; it
        // has to have been active once. The close is queued so that it runs after this event has
        // been handled.
        if (isActiveWindow())
            m_wasActive = true;
        else if (m_wasActive)
            QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
    }
    COrvoToolTip::changeEvent(event);
}
