// The skin gallery: every control of the skin library and the program's month and slider controls in
// every state, the frame types, the month pop-up and the message dialog, and the artwork sheets.
//
//   orvo_gallery             shows the gallery
//   orvo_gallery <folder>    writes one PNG per control and state into the folder

#include "calendar/fpsminicalendarctrl.h"
#include "calendar/monthdlg.h"
#include "calendar/monthowner.h"
#include "editors/bitmapslider.h"
#include "orvokit/widgets/drawhelper.h"
#include "orvokit/widgets/koreanfonts.h"
#include "orvokit/widgets/palette.h"
#include "orvolink/helpdlg.h"
#include "skin/lumslider.h"
#include "skin/orvobutton.h"
#include "skin/orvodlg.h"
#include "skin/orvoskin.h"
#include "skin/orvostatic.h"
#include "skin/orvotooltip.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include <functional>
#include <vector>

namespace {

// One rendered picture. `name` serves as the PNG file stem and as the caption, and a name starting
// with "art_" makes ContactSheet pass the picture over.
struct Shot
{
    QString name;
    QImage image;
};

// The widget as drawn; outside a window's shape is shown dark, so rounded corners and pointers can be seen.
QImage Grab(QWidget *w)
{
    // Style and font settings have to be applied before the picture is taken, because the widgets
    // here are often grabbed without ever having been shown.
    w->ensurePolished();
    QImage img = w->grab().toImage();
    // The mask matters only for real windows, and an unmasked one is kept as grabbed. Subtracting
    // the mask from the full rectangle leaves just the cut-off corners, split into rectangles that
    // can be filled.
    if (w->isWindow() && !w->mask().isEmpty()) {
        QPainter p(&img);
        for (const QRect &r : QRegion(w->rect()) - w->mask())
            p.fillRect(r, QColor(0x60, 0x60, 0x60));
    }
    return img;
}

// A frame of each type.
class SampleFrame : public COrvoDlg
{
public:
    // The size is set before InitHelper because that call places the title buttons from the
    // current width and cuts the window shape from the current size. Type 2 also gets the opacity
    // slider, which InitHelper does not create.
    SampleFrame(int type, const QString &title, QSize size)
        : COrvoDlg(9000)
    {
        resize(size);
        InitHelper(type, title, 1);
        if (type == 2)
            CreateTransCtrl();
    }
    using COrvoDlg::SetDialogSize;
    using COrvoDlg::SetMode;
};

// A tool tip with a fixed size and an empty text, so that two pictures differ only in the
// orientation handed to InitHelper. As with the frame, the size comes first.
class SampleTip : public COrvoToolTip
{
public:
    SampleTip(int orientation)
        : COrvoToolTip(9001)
    {
        resize(160, 70);
        InitHelper(0, {}, orientation);
    }
};

// A stand-alone owner for the month pop-up: it answers with fixed values and ignores whatever is
// picked. MonthOwnerWidget hands out the address of the member `box`, so the owner has to outlive
// the pop-up.
class SampleOwner : public MonthOwner
{
public:
    QWidget box;
    QWidget *MonthOwnerWidget() override { return &box; }
    int MonthOwnerMode() const override { return 1; }
    QDate MonthOwnerDate() const override { return QDate(2026, 12, 18); }
    void OnMonthDayPicked(const QDate &) override {}
    void OnMonthNoDate() override {}
    void OnMonthKeyboard() override {}
};

// Draws the PNGs found under `root` at double size, each below its path. It works in two passes,
// since the sheet's height is known only after every picture has been given a place. A root
// without pictures yields an empty strip 30 pixels high.
QImage ArtSheet(const QString &root)
{
    std::vector<std::pair<QString, QImage>> pictures;
    QDirIterator it(root, {QStringLiteral("*.png")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // The root and the slash after it are cut from the caption: with the root ":/res",
        // ":/res/a/b.png" becomes "a/b.png".
        pictures.emplace_back(path.mid(root.size() + 1), QImage(path));
    }
    // The directory iterator promises no order, so sorting by path keeps the sheet the same from
    // run to run.
    std::sort(pictures.begin(), pictures.end(), [](auto &a, auto &b) { return a.first < b.first; });
    const int scale = 2;
    const int columnWidth = 480;
    int x = 10, y = 10, rowHeight = 0;
    std::vector<std::pair<QPoint, int>> places;
    for (auto &[name, img] : pictures) {
        // The width used for placing is capped at 480, while the drawing below still uses the full
        // doubled size. A picture 8 pixels wide counts as 8 * 2 + 10 = 26.
        const int w = qMin(columnWidth, img.width() * scale + 10);
        const int h = img.height() * scale + 20;
        // A picture that would pass x = 960 starts a new row below the tallest one of the row just
        // finished.
        if (x + w > 2 * columnWidth) {
            x = 10;
            y += rowHeight + 8;
            rowHeight = 0;
        }
        places.emplace_back(QPoint(x, y), w);
        // Narrow pictures still advance by 120 pixels, which leaves room for the path written
        // above them.
        x += qMax(w, 110) + 10;
        rowHeight = qMax(rowHeight, h);
    }
    QImage sheet(2 * columnWidth + 20, y + rowHeight + 20, QImage::Format_RGB32);
    sheet.fill(QColor(0xC8, 0xD0, 0xD8));
    QPainter p(&sheet);
    p.setFont(QFont(QStringLiteral("NanumGothic"), 8));
    // `places` got exactly one entry per picture after the sort, so the same index fits both
    // lists.
    for (size_t i = 0; i < pictures.size(); ++i) {
        const QPoint at = places[i].first;
        const QImage &img = pictures[i].second;
        p.setPen(Qt::black);
        p.drawText(at + QPoint(0, 10), pictures[i].first);
        p.drawImage(QRect(at + QPoint(0, 14), img.size() * scale), img);
    }
    return sheet;
}

// Builds every sample and returns the pictures in display order. Most samples are locals of a
// block or loop round: a Shot holds a finished image, so its widget may be gone afterwards. It
// needs a running QApplication.
std::vector<Shot> Shots()
{
    std::vector<Shot> shots;
    // The picture is taken at once, so a widget can be changed and added again under another name,
    // as the type 2 frame is.
    auto add = [&](const QString &name, QWidget *w) { shots.push_back({name, Grab(w)}); };
    // Indexed by the state numbers 1 to 5 used below; entry 0 only fills the gap.
    const char *states[] = {"", "normal", "hot", "pressed", "disabled", "focused"};

    // Buttons in every skin and state.
    for (int kind = 0; kind < 4; ++kind) {
        for (int state = 1; state <= 5; ++state) {
            QWidget host;
            host.setAutoFillBackground(true);
            host.setPalette(QPalette(Qt::white));
            host.resize(90, 30);
            COrvoButton b(QStringLiteral("확인"), &host);
            b.setGeometry(10, 5, 67, 19);
            const char *skin = "normal";
            switch (kind) {
            case 0:
                b.SetDrawNormal();
                break;
            case 1:
                b.SetDrawWhite();
                skin = "white";
                break;
            case 2:
                // The text is replaced before SizeToContent, which for both link kinds takes the
                // place of the fixed 67 x 19 size.
                b.setText(QStringLiteral("아이디 찾기"));
                b.SetDrawLink();
                b.SizeToContent();
                skin = "link";
                break;
            case 3:
                b.setText(QStringLiteral("회원가입"));
                // The null font selects the default link font, so this kind differs from the
                // shared link in its colour and in having no hover colour.
                b.SetDrawLink(nullptr, Palette::GreyText);
                b.SizeToContent();
                skin = "greylink";
                break;
            }
            b.SetPreviewState(state);
            // Kind 1 in state 3, for example, is saved as "button_white_pressed".
            add(QStringLiteral("button_%1_%2").arg(QLatin1String(skin), QLatin1String(states[state])), &host);
        }
    }

    // Statics: own text in each alignment, ellipsis, and the two pop-up backgrounds.
    {
        QWidget host;
        host.setAutoFillBackground(true);
        host.setPalette(QPalette(Qt::white));
        host.resize(220, 150);
        COrvoStatic left(QStringLiteral("왼쪽 정렬 텍스트"), &host, COrvoStatic::SS_LEFT);
        left.setGeometry(10, 5, 200, 16);
        COrvoStatic centre(QStringLiteral("가운데 정렬"), &host, COrvoStatic::SS_CENTER);
        centre.SetFont(QStringLiteral("돋움"), 11, QColor(251, 129, 2), 1);
        centre.setGeometry(10, 25, 200, 16);
        COrvoStatic right(QStringLiteral("오른쪽 정렬"), &host, COrvoStatic::SS_RIGHT);
        right.setGeometry(10, 45, 200, 16);
        COrvoStatic ellipsis(QStringLiteral("아주 긴 텍스트는 끝에서 말줄임표로 잘립니다 아주 긴 텍스트"),
                             &host, COrvoStatic::SS_ENDELLIPSIS);
        ellipsis.SetFont(QStringLiteral("굴림"), 12, Palette::GreyText);
        ellipsis.setGeometry(10, 65, 200, 16);
        COrvoStatic popup(QStringLiteral("보이지 않는 텍스트"), &host);
        popup.SetDrawPopupBkgnd(0);
        popup.setGeometry(10, 88, 95, 55);
        COrvoStatic alternate(&host);
        alternate.SetDrawPopupBkgnd(1);
        alternate.setGeometry(115, 88, 95, 55);
        add(QStringLiteral("static_variants"), &host);
    }

    // Frames.
    {
        SampleFrame f0(0, QStringLiteral("아웃룩 싱크"), QSize(300, 180));
        add(QStringLiteral("frame_type0"), &f0);
        SampleFrame f1(1, QStringLiteral("일정 등록"), QSize(300, 120));
        add(QStringLiteral("frame_type1"), &f1);
        // An empty title makes InitHelper leave out the title label altogether.
        SampleFrame untitled(0, QString(), QSize(200, 80));
        add(QStringLiteral("frame_untitled"), &untitled);
        SampleFrame f2(2, QStringLiteral("Orvo 캘린더"), QSize(250, 200));
        // SetDialogSize places the controls and SetMode decides which of them are visible, so each
        // layout needs both calls with the same type. InitHelper alone leaves the mode buttons and
        // the refresh button hidden.
        f2.SetDialogSize(CRect(0, 0, 250, 200), 1, true);
        f2.SetMode(1, true);
        add(QStringLiteral("frame_type2_mini"), &f2);
        // The same frame is switched from the small to the large layout, which also exercises the
        // change between the two.
        f2.SetDialogSize(CRect(0, 0, 420, 287), 2, true);
        f2.SetMode(2, true);
        add(QStringLiteral("frame_type2_expanded"), &f2);
    }

    // Tool tips.
    for (int o = 0; o < 2; ++o) {
        SampleTip tip(o);
        add(QStringLiteral("tooltip_orientation%1").arg(o), &tip);
    }

    // Sliders.
    for (int s = 0; s < 3; ++s) {
        QWidget host;
        host.resize(60, 20);
        CLumSlider slider(&host);
        slider.setGeometry(10, 6, 40, 8);
        slider.SetAlternateColors(s == 2);
        // The range must come before the value: a QAbstractSlider starts with 0 to 99 and would
        // clamp the 100 of the last sample to 99. The three values are the two ends and the
        // middle, (40 + 100) / 2 = 70.
        slider.setRange(40, 100);
        slider.setValue(s == 0 ? 40 : s == 1 ? 70 : 100);
        slider.LoadBitmaps(4013, 4011, 4011, 4011, 5);
        add(QStringLiteral("lumslider_%1").arg(s), &host);
    }
    for (int pos = 0; pos <= 5; ++pos) {
        CBitmapSlider importance;
        importance.SetUpImportance();
        importance.SetPos(pos);
        add(QStringLiteral("importance_%1").arg(pos), &importance);
    }

    // Month calendar and pop-up.
    {
        CFPSMiniCalendarCtrl cal(nullptr, QDate(2026, 12, 18));
        // The dates are fixed so that the pictures do not depend on the day the gallery runs. The
        // date set and the date marked differ, so one does not cover the other.
        cal.Create(nullptr, QRect(0, 0, 163, 143), 0x50000400, 32999);
        cal.SetDate(QDate(2026, 12, 24));
        cal.SetMarkedDate(QDate(2026, 12, 18));
        cal.Layout();
        add(QStringLiteral("calendar_bordered"), &cal);
        SampleOwner owner;
        // The pop-up is grabbed while open and closed while `owner`, whose address it was given,
        // is still alive.
        auto *month = new CMonthDlg(&owner);
        month->SetToday(QDate(2026, 12, 18));
        month->Open();
        add(QStringLiteral("month_popup"), month);
        month->close();
    }

    // Message dialog in its three layouts.
    const std::pair<int, int> modes[] = {{0, 1}, {1, 1}, {1, 0}};
    // Runs parallel to `modes`: index 0 is {0, 1}, index 1 is {1, 1} and index 2 is {1, 0}.
    const char *modeNames[] = {"notice", "question", "suppressible"};
    for (int i = 0; i < 3; ++i) {
        CHelpDlg dlg;
        dlg.SetMode(modes[i].first, modes[i].second);
        dlg.m_strTitle = QStringLiteral("알림");
        dlg.m_strMessage = i == 1 ? QStringLiteral("Orvoplan를 종료하시겠습니까?")
                                  : QStringLiteral("싱크가 정상적으로 완료되었습니다");
        if (i == 0)
            dlg.m_strDetail =
                QStringLiteral("Orvo캘린더는 캘린더 RFC에 의한 표준적인 룰을 따릅니다만\r\n아웃룩을 비롯하여 "
                               "대부분의 캘린더는 조금씩 다른 방식을 채택합니다.\r\n\n");
        // The mode and the texts are set before Build, and each layout starts from a fresh dialog.
        dlg.Build();
        add(QStringLiteral("helpdlg_%1").arg(QLatin1String(modeNames[i])), &dlg);
    }

    // The "art_" prefix is what keeps these large sheets off the contact sheet.
    shots.push_back({QStringLiteral("art_skin"), ArtSheet(QStringLiteral(":/orvoskin"))});
    shots.push_back({QStringLiteral("art_program"), ArtSheet(QStringLiteral(":/res"))});
    return shots;
}

// Every control shot on one page, labelled, to look at the whole set at once.
QImage ContactSheet(const std::vector<Shot> &shots)
{
    const int width = 900;
    int x = 10, y = 10, rowHeight = 0;
    std::vector<QPoint> places;
    for (const Shot &s : shots) {
        if (s.name.startsWith(QLatin1String("art_"))) {
            // An unused place is stored for a skipped sheet, so that `places` and `shots` keep the
            // same indexes for the drawing loop.
            places.emplace_back();
            continue;
        }
        // At least 120 pixels are reserved for the name. Shots of that width start at 10, 142, 274
        // and so on, and the seventh, at 802, would end at 922 and wraps.
        const int w = qMax(s.image.width(), 120);
        if (x + w > width) {
            x = 10;
            y += rowHeight + 10;
            rowHeight = 0;
        }
        places.emplace_back(x, y);
        x += w + 12;
        // The extra 14 pixels hold the name, since the picture is drawn 13 pixels below its place.
        rowHeight = qMax(rowHeight, s.image.height() + 14);
    }
    QImage sheet(width, y + rowHeight + 10, QImage::Format_RGB32);
    sheet.fill(QColor(0xC8, 0xD0, 0xD8));
    QPainter p(&sheet);
    p.setFont(QFont(QStringLiteral("NanumGothic"), 7));
    for (size_t i = 0; i < shots.size(); ++i) {
        // The test has to match the one in the placing loop; otherwise a skipped sheet would be
        // drawn at the unused place (0, 0).
        if (shots[i].name.startsWith(QLatin1String("art_")))
            continue;
        p.setPen(Qt::black);
        p.drawText(places[i] + QPoint(0, 9), shots[i].name);
        p.drawImage(places[i] + QPoint(0, 13), shots[i].image);
    }
    return sheet;
}

} // namespace

// Renders all shots once, then either writes them out and ends without an event loop, or shows
// them in a scrolling window.
int main(int argc, char **argv)
{
    // Show the month grid the way the program's users see it: a Korean locale, weeks from Sunday.
    if (qEnvironmentVariableIsEmpty("LC_ALL"))
        qputenv("LC_ALL", "ko_KR.UTF-8");
    // The locale is taken from the environment when the application object is made, so LC_ALL is
    // set above this line. A value the user has set is left alone.
    QApplication app(argc, argv);
    // Skin and font are set up before Shots, which draws with both.
    InitOrvoskin();
    KoreanFonts::UseAsApplicationFont();
    const auto shots = Shots();
    if (argc > 1) {
        QDir out(QString::fromLocal8Bit(argv[1]));
        // Creates the folder itself, with any missing parents; a folder that already exists is
        // fine.
        out.mkpath(QStringLiteral("."));
        for (const Shot &s : shots)
            s.image.save(out.filePath(s.name + QStringLiteral(".png")));
        ContactSheet(shots).save(out.filePath(QStringLiteral("contact_sheet.png")));
        return 0;
    }
    QScrollArea area;
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    for (const Shot &s : shots) {
        auto *caption = new QLabel(s.name);
        auto *picture = new QLabel;
        picture->setPixmap(QPixmap::fromImage(s.image));
        layout->addWidget(caption);
        layout->addWidget(picture);
    }
    // The page is handed over only once its layout is filled, because the scroll area takes its
    // size from it. From here the scroll area owns the page, which is why the page is on the heap.
    area.setWidget(page);
    area.resize(900, 700);
    area.show();
    return app.exec();
}
