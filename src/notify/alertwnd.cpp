/*
 * Runs one sliding alert from placement to self-deletion. The constructor reserves a place on the
 * shared stack, the creator then fills in the content and public fields, and Create builds the
 * controls for the chosen mode and queues OnPlace. From there OnTimer drives the window through
 * rising, waiting and sinking, with SetFrame applying every new size. Clicks arrive through
 * OnCommand, which closes the alert, opens an address or hands the alarm over to a pop-up. The
 * destructor gives the place on the stack back.
 */
#include "notify/alertwnd.h"

#include "notify/alarmdlg.h"
#include "notify/notifydeps.h"
#include "orvokit/qttimerdriver.h"
#include "orvokit/soundplayer.h"
#include "orvokit/widgets/controlext.h"
#include "orvokit/widgets/drawhelper.h"
#include "orvokit/widgets/koreanfonts.h"
#include "orvokit/widgets/screengeometry.h"
#include "service/settingsstore.h"
#include "skin/orvobutton.h"
#include "skin/orvostatic.h"

#include <QCursor>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <QTimer>

using namespace Qt::StringLiterals;

const QString CAlertWnd::kAlarmHeading = u"캘린더 알림"_s;
const QString CAlertWnd::kMailHeading = u"새메일"_s;
const QString CAlertWnd::kCountHeading = u"메일알림"_s;
const QString CAlertWnd::kSenderLabel = u"보낸이:"_s;
const QString CAlertWnd::kUnreadLabel = u"안 읽은 메일"_s;

namespace {

const QColor kRed(218, 44, 31);
const QColor kGrey(167, 167, 167);
constexpr int kHandCursor = 184;
const QString kMailViewPath = u"/quillo/Index.orvo?error=login&COMMAND=view&MSGID="_s;
// The inner address is percent-encoded so that its own question mark and equals sign stay inside
// the url parameter.
const QString kMailListPath = u"/quillo/Goto.orvo?url=%2Fquillo%2FIndex.orvo%3FCOMMAND%3Dlist"_s;

// A link of the alert: the text in its colour, wrapped when it is a multi-line one, underlined under the
// pointer. The shared link skin draws one line only.
class AlertLink : public COrvoButton
{
public:
    // Multi-line text wraps and starts at the top of its rectangle; a single line is centred
    // vertically instead.
    AlertLink(QWidget *parent, const QFont &font, const QColor &colour, Qt::Alignment align, bool multiLine)
        : COrvoButton(parent)
        , m_font(font)
        , m_colour(colour)
        , m_flags(int(align) | (multiLine ? int(Qt::TextWordWrap | Qt::AlignTop) : int(Qt::AlignVCenter)))
    {
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        QFont font = m_font;
        font.setUnderline(underMouse());
        p.setFont(font);
        p.setPen(m_colour);
        p.drawText(rect(), m_flags, text());
    }

private:
    QFont m_font;
    QColor m_colour;
    int m_flags;
};

// Right and bottom are exclusive here, so Ltrb(98, 9, 105, 16) is a 7 x 7 rectangle.
QRect Ltrb(int l, int t, int r, int b)
{
    return QRect(l, t, r - l, b - t);
}

} // namespace

AlertStack &CAlertWnd::Stack()
{
    static AlertStack stack;
    return stack;
}

// The width comes from the argument, but the layout later comes from m_mode. The creator has to
// keep the two in step: argument 2 goes with MailCount.
CAlertWnd::CAlertWnd(int argument, const NotifyWindowsDeps &deps)
    : QWidget(nullptr,
              Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus)
    , m_deps(deps)
    , m_timers(deps.makeTimers ? deps.makeTimers() : std::make_unique<QtTimerDriver>())
    , m_width(AlertPlacement::WidthFor(argument))
{
    setObjectName(u"CAlertWnd"_s);
    // close() also deletes the object, so an alert has to be created with new.
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_ShowWithoutActivating);
    // Qt no longer erases the background, so paintEvent has to cover the whole window itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    const ScreenGeometry &screens = deps.screens ? *deps.screens : ScreenGeometry::System();
    // The screen is the one nearest the desktop origin, wherever the main window happens to be.
    const QRect workArea = screens.NearestTo(QPoint(0, 0)).workArea;
    // The temporary is enough because all state lives in Stack(). The alert counts as open from
    // here on, even if Create is never called.
    const QPoint at = AlertPlacement(Stack()).Place(workArea, m_width);
    m_x = at.x();
    m_y = at.y();
    // Top equals bottom: the alert starts with no height, standing on its anchor line.
    m_top = m_y;
    m_timers->SetHandler([this](int id) { OnTimer(id); });
    m_handCursor = CDrawHelper::LoadCursorById(kHandCursor, QPoint(6, 0));
}

CAlertWnd::~CAlertWnd()
{
    // Balances the Place call in the constructor, whichever way the window was closed. The
    // remaining alerts do not move.
    AlertPlacement(Stack()).Release();
}

void CAlertWnd::SetContent(const QString &mainText, const QString &address, const QString &thirdText)
{
    m_mainText = mainText;
    m_address = address;
    m_thirdText = thirdText;
}

COrvoButton *CAlertWnd::MakeImageButton(int id, int bitmap, const QSize &bitmapSize, int cellWidth,
                                        const QRect &rect, bool hover)
{
    auto *button = new COrvoButton(this);
    CControlExt::SetDlgCtrlID(button, id);
    button->SetImageList(CDrawHelper::LoadBitmapById(bitmap, bitmapSize), cellWidth);
    // A strip wider than one cell has a picture for each of the five states: 40 pixels in cells of
    // 8 gives indexes 0 to 4. A single picture serves all states with index 0.
    if (cellWidth < bitmapSize.width())
        button->SetIcons(0, 1, 2, 3, 4);
    else
        button->SetIcons(0, 0, 0, 0, 0);
    button->ModifyStyleExt(0, CButtonExt::StyleTransparent);
    button->setGeometry(rect);
    if (hover)
        button->SetHoverCursor(m_handCursor);
    button->show();
    return button;
}

COrvoButton *CAlertWnd::MakeTextButton(int id, const QString &text, const QRect &rect, const QColor &colour,
                                       Qt::Alignment align, bool multiLine, const QFont *font)
{
    auto *button = new AlertLink(this, font ? *font : KoreanFonts::Make(KoreanFonts::Gulim(), 12), colour,
                                 align, multiLine);
    CControlExt::SetDlgCtrlID(button, id);
    // Drawn as it is, so an ampersand shows; it must not become a keyboard shortcut either.
    button->setText(text);
    // This has to follow setText, because QAbstractButton::setText derives a shortcut from an
    // ampersand in the text.
    button->setShortcut(QKeySequence());
    button->setGeometry(rect);
    button->SetHoverCursor(m_handCursor);
    button->show();
    return button;
}

// Builds the controls for m_mode at fixed positions meant for the full-height window. The window
// itself is still hidden on return, as showing it is left to the queued OnPlace.
bool CAlertWnd::Create()
{
    m_created = true;
    // OnTimer has no case for this timer; its ticks just refresh the window mask.
    m_timers->Start(kRegionTimer, kRegionMs);

    // The id is captured by value because the connection outlives this call.
    auto route = [this](COrvoButton *button, int id) {
        connect(button, &QAbstractButton::clicked, this, [this, id] { OnCommand(id); });
    };
    const bool narrow = m_mode == MailCount;
    COrvoButton *close = MakeImageButton(IDC_CLOSE, 168, QSize(40, 7), 8,
                                         narrow ? Ltrb(98, 9, 105, 16) : Ltrb(168, 9, 175, 16), true);
    close->setObjectName(u"IDC_CLOSE"_s);
    route(close, IDC_CLOSE);

    COrvoButton *icon = m_mode == Alarm
                            ? MakeImageButton(IDC_ICON, 170, QSize(14, 13), 14, Ltrb(6, 6, 20, 19), false)
                            : MakeImageButton(IDC_ICON, 3025, QSize(13, 9), 13, Ltrb(6, 6, 20, 19), false);
    icon->setObjectName(u"IDC_ICON"_s);
    // The icon is a button used purely as a picture, so the mouse passes through it.
    icon->setAttribute(Qt::WA_TransparentForMouseEvents);

    if (m_mode == Alarm) {
        COrvoButton *line =
            MakeImageButton(IDC_SEPARATOR, 167, QSize(164, 1), 164, Ltrb(6, 90, 170, 91), false);
        line->setObjectName(u"IDC_SEPARATOR"_s);
        line->setAttribute(Qt::WA_TransparentForMouseEvents);
        COrvoButton *details =
            MakeImageButton(IDC_DETAILS, 169, QSize(45, 10), 45, Ltrb(120, 95, 165, 105), true);
        details->setObjectName(u"IDC_DETAILS"_s);
        route(details, IDC_DETAILS);
        // The control ids name positions, not content: in alarm mode the IDC_THIRD_TEXT control
        // shows m_secondLine, and m_thirdText is not displayed.
        COrvoButton *second =
            MakeTextButton(IDC_THIRD_TEXT, m_secondLine, Ltrb(20, 40, 150, 55), kGrey, Qt::AlignLeft, false);
        second->setObjectName(u"IDC_THIRD_TEXT"_s);
        route(second, IDC_THIRD_TEXT);
        COrvoButton *main =
            MakeTextButton(IDC_MAIN_TEXT, m_mainText, Ltrb(20, 60, 160, 80), kRed, Qt::AlignLeft, true);
        main->setObjectName(u"IDC_MAIN_TEXT"_s);
        route(main, IDC_MAIN_TEXT);
    } else if (m_mode == Mail) {
        auto *label = new COrvoStatic(kSenderLabel, this);
        label->setObjectName(u"IDC_SENDER_LABEL"_s);
        label->SetFont(KoreanFonts::Gulim(), 12, Qt::black);
        label->setGeometry(Ltrb(10, 40, 50, 60));
        label->SetStyle(COrvoStatic::SS_LEFT | COrvoStatic::SS_CENTERIMAGE);
        label->show();
        // For a mail, m_thirdText is the sender and m_mainText the text below it, which may wrap
        // within 36 pixels.
        COrvoButton *sender =
            MakeTextButton(IDC_THIRD_TEXT, m_thirdText, Ltrb(55, 40, 150, 60), kRed, Qt::AlignLeft, false);
        sender->setObjectName(u"IDC_THIRD_TEXT"_s);
        route(sender, IDC_THIRD_TEXT);
        COrvoButton *main =
            MakeTextButton(IDC_MAIN_TEXT, m_mainText, Ltrb(10, 63, 170, 99), Qt::black, Qt::AlignLeft, true);
        main->setObjectName(u"IDC_MAIN_TEXT"_s);
        route(main, IDC_MAIN_TEXT);
    } else {
        // The count alert has a fixed label here, so m_mainText is not displayed. m_thirdText
        // carries the number: "12" becomes "12통".
        COrvoButton *unread = MakeTextButton(IDC_MAIN_TEXT, kUnreadLabel, Ltrb(20, 45, 90, 65), Qt::black,
                                             Qt::AlignHCenter, false);
        unread->setObjectName(u"IDC_MAIN_TEXT"_s);
        route(unread, IDC_MAIN_TEXT);
        const QFont big = KoreanFonts::Make(KoreanFonts::Gulim(), 14, true);
        COrvoButton *count = MakeTextButton(IDC_THIRD_TEXT, u"%1통"_s.arg(m_thirdText), Ltrb(10, 75, 100, 95),
                                            kRed, Qt::AlignHCenter, false, &big);
        count->setObjectName(u"IDC_THIRD_TEXT"_s);
        route(count, IDC_THIRD_TEXT);
    }

    // Runs once control returns to the event loop. With this as the context object, the call is
    // dropped if the alert is destroyed first.
    QTimer::singleShot(0, this, [this] { OnPlace(); });

    PlayAlertSound(m_deps, m_mode == Alarm);
    return true;
}

// Static, so a sound can be played without an alert window. A setting of 0 means silence;
// otherwise the file name is resolved against the program folder and passed on with a fallback of
// the matching kind.
void CAlertWnd::PlayAlertSound(const NotifyWindowsDeps &deps, bool alarm)
{
    const bool wanted = alarm ? deps.settings.ReadNumber(SettingIndex::AlarmSound) != 0
                              : deps.settings.ReadNumber(SettingIndex::IsMailSound) != 0;
    if (!wanted)
        return;
    const QString file =
        deps.settings.ReadText(alarm ? SettingIndex::AlarmSoundFile : SettingIndex::MailSoundFile);
    deps.sound.Play(SoundFiles::Resolve(file, deps.programDir),
                    alarm ? SoundFallback::Alarm : SoundFallback::Mail);
}

// Begins with height 0, which keeps the window hidden; the first slide step then shows an 8-pixel
// strip.
void CAlertWnd::OnPlace()
{
    SetFrame(m_y, 0);
    m_timers->Start(kSlideUpTimer, kStepMs);
}

// Records and applies one animation step. Callers choose top and height so that the bottom edge
// stays at m_y. The geometry is set before show(), so the window first appears in its right place.
void CAlertWnd::SetFrame(int top, int height)
{
    m_top = top;
    m_height = height;
    if (height <= 0) {
        hide();
        return;
    }
    setGeometry(m_x, top, m_width, height);
    UpdateRegion();
    if (!isVisible())
        show();
}

void CAlertWnd::UpdateRegion()
{
    if (m_height <= 0)
        return;
    // Rounded 5 x 5 corners over the whole window: the program's background pictures draw their border on
    // the outermost pixels, with no shadow margin to cut away.
    QPainterPath path;
    // A mask keeps its old size when the window is resized, so it has to be rebuilt for each new
    // height. A radius of 2.5 gives the 5-pixel corner ellipse.
    path.addRoundedRect(QRectF(0, 0, m_width, m_height), 2.5, 2.5);
    setMask(QRegion(path.toFillPolygon().toPolygon()));
}

// Tests against the recorded frame in screen coordinates. A hidden alert has no height and never
// contains the pointer.
bool CAlertWnd::CursorInside() const
{
    if (m_height <= 0)
        return false;
    const QPoint pointer = m_deps.cursorPos ? m_deps.cursorPos() : QCursor::pos();
    return QRect(m_x, m_top, m_width, m_height).contains(pointer);
}

// The running timers are the state: slide up, wait, slide down. They repeat until stopped, so each
// phase has to stop its own timer. A full rise takes 16 steps of 20 ms, about 320 ms.
void CAlertWnd::OnTimer(int id)
{
    UpdateRegion();
    switch (id) {
    case kSlideUpTimer: {
        const int top = AlertPlacement::SlideUpTop(m_top, m_y);
        SetFrame(top, m_y - top);
        // With the pointer inside, the 7-second wait may begin before the rise is complete. The
        // slide-up timer keeps running meanwhile, and at full height its steps change nothing.
        if (CursorInside()) {
            if (!m_timers->IsActive(kWaitTimer) && !m_paused)
                m_timers->Start(kWaitTimer, kHoverWaitMs);
        } else if (m_height == AlertPlacement::kHeight) {
            m_timers->Stop(kSlideUpTimer);
            // A wait already begun by hovering is kept, not restarted with the shorter time.
            if (!m_timers->IsActive(kWaitTimer))
                m_timers->Start(kWaitTimer, kWaitMs);
        }
        break;
    }
    case kWaitTimer:
        m_timers->Stop(kWaitTimer);
        m_timers->Start(kSlideDownTimer, kStepMs);
        break;
    case kSlideDownTimer: {
        // The pause is granted only before sinking has begun, and once per alert. A pointer that
        // stays inside from the rise onwards gets 7 seconds plus 5 more; after that the alert
        // sinks under it.
        if (m_height == AlertPlacement::kHeight && CursorInside() && !m_paused) {
            // This timer may still be running from the hover case above, and would push the window
            // up again while the other one lowers it.
            m_timers->Stop(kSlideUpTimer);
            m_timers->Stop(kSlideDownTimer);
            m_timers->Start(kWaitTimer, kWaitMs);
            m_paused = true;
            break;
        }
        int newTop = 0;
        const int height = AlertPlacement::SlideDownHeight(m_top, m_y, newTop);
        if (height <= 0) {
            // Deletion after close() is deferred to the event loop, so the timers are stopped
            // first to keep further ticks from arriving.
            m_timers->Stop(kSlideDownTimer);
            m_timers->Stop(kRegionTimer);
            close();
            return;
        }
        SetFrame(newTop, height);
        break;
    }
    default:
        break;
    }
}

// The root must not end in a slash, since both mail paths begin with one.
QString CAlertWnd::MailViewAddress(const QString &mailRoot, const QString &messageId)
{
    return mailRoot + kMailViewPath + messageId;
}

QString CAlertWnd::MailListAddress(const QString &mailRoot)
{
    return mailRoot + kMailListPath;
}

// The mail modes build their address from m_mailRoot and ignore the one given to SetContent; the
// alarm mode returns that one unchanged.
QString CAlertWnd::OpenAddress() const
{
    switch (m_mode) {
    case Mail:
        return MailViewAddress(m_mailRoot, m_messageId);
    case MailCount:
        return MailListAddress(m_mailRoot);
    default:
        return m_address;
    }
}

void CAlertWnd::OnCommand(int id)
{
    switch (id) {
    case IDC_CLOSE:
        close();
        break;
    case IDC_DETAILS:
        OnDetails();
        break;
    case IDC_MAIN_TEXT:
    case IDC_THIRD_TEXT:
        // Both texts open the same address, and the alert stays up afterwards. Without an openLink
        // hook the click does nothing.
        if (m_deps.openLink)
            m_deps.openLink(OpenAddress());
        break;
    default:
        break;
    }
}

void CAlertWnd::OnDetails()
{
    // Set once and never cleared: one pop-up per alert, even after that pop-up has been closed.
    if (m_mode != Alarm || m_detailsUsed)
        return;
    // The pop-up gets no owner, so it can outlive this alert. All its fields have to be set before
    // Create, which reads them.
    auto *popup = new CAlarmDlg(m_deps, nullptr);
    popup->m_record = m_record;
    popup->m_secondLine = m_secondLine;
    popup->m_link = m_address;
    // The snooze pointers are handed on as they are; this class never dereferences or frees them.
    popup->m_snoozeList = m_snoozeList;
    popup->m_snoozeNode = m_snoozeNode;
    popup->m_playSound = 0;
    popup->m_fromSnooze = m_fromSnooze ? 1 : 0;
    // A QPointer, so PopUp() returns null once the pop-up has deleted itself.
    m_popup = popup;
    m_detailsUsed = true;
    // The opener learns of the pop-up before it is shown.
    if (m_onPopup)
        m_onPopup(popup);
    popup->Create();
}

void CAlertWnd::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const int bitmap = m_mode == MailCount ? 256 : 172;
    // The picture is drawn at full height from the window's top edge and clipped by the window. At
    // a height of 40, its upper 40 rows show, so the alert seems to rise from behind the edge.
    p.drawImage(0, 0, CDrawHelper::LoadBitmapById(bitmap, QSize(m_width, AlertPlacement::kHeight)));
    p.setFont(KoreanFonts::Make(KoreanFonts::Gulim(), 11, true));
    p.setPen(Qt::black);
    const QString heading = m_mode == Alarm ? kAlarmHeading : m_mode == Mail ? kMailHeading : kCountHeading;
    p.drawText(QRect(22, 7, m_width - 40, 14), Qt::AlignLeft | Qt::AlignVCenter, heading);
}
