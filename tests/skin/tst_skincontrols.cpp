/*
 * Checks the skinned static text, button, tooltip and slider by asking for their state and by
 * comparing rendered pixels, without showing a window. Render paints a widget into an image, and
 * Tip and SliderFixture hand over ready-made controls at fixed sizes, so that points in the tests
 * can be exact. Slider tests read the codes and positions gathered by the fixture's spy. It
 * listens from before the control is set up, so an unwanted report during set-up would appear as
 * an extra code.
 */
#include "skin/lumslider.h"
#include "skin/orvobutton.h"
#include "skin/orvostatic.h"
#include "skin/orvotooltip.h"

#include <QSignalSpy>
#include <QtTest>

namespace {

class Tip : public COrvoToolTip
{
public:
    explicit Tip(int orientation)
        : COrvoToolTip(9001)
    {
        // Sized first, because the mask is read right after construction and the test points
        // assume 120 x 60.
        resize(120, 60);
        InitHelper(0, {}, orientation);
    }
};

struct SliderFixture
{
    // The order of the members matters: the slider needs its parent and the spy needs the slider.
    // On destruction the spy goes first, then the parent deletes the slider.
    QWidget parent;
    CLumSlider *slider = new CLumSlider(&parent);
    QSignalSpy spy{slider, &CLumSlider::hScroll};

    SliderFixture(int min = 40, int max = 100, int pos = 70)
    {
        slider->setGeometry(0, 0, 60, 10);
        slider->setRange(min, max);
        slider->setPageStep(10);
        slider->setValue(pos);
        slider->LoadBitmaps(4013, 4011, 4011, 4011, 5);
    }
    QList<int> Codes() const
    {
        QList<int> codes;
        for (const auto &args : spy)
            codes << args.at(0).toInt();
        return codes;
    }
};

QImage Render(QWidget *w)
{
    // Without alpha every pixel is opaque, so images can be compared whole and pixels matched
    // against qRgb().
    return w->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

} // namespace

class TestSkinControls : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void staticTextCopy();
    void staticSkinHidesText();
    void staticTextFlags_data();
    void staticTextFlags();
    void buttonSkinColours();
    void linkUnderlinedOnlyWhenHot();
    void tooltipShapeFromMagenta_data();
    void tooltipShapeFromMagenta();
    void sliderKeys_data();
    void sliderKeys();
    void sliderKeyUpEndsTrack();
    void sliderClickBeyondEnds_data();
    void sliderClickBeyondEnds();
    void sliderDragWithoutChangePostsNoPosition();
};

void TestSkinControls::staticTextCopy()
{
    COrvoStatic label(QStringLiteral("0123456789"), nullptr);
    // Filled with x, so the check on the last element proves that a terminator was written. It
    // takes one of the five places, leaving four characters.
    QChar buffer[5] = {QChar('x'), QChar('x'), QChar('x'), QChar('x'), QChar('x')};
    QCOMPARE(label.GetWindowText(buffer, 5), 4);
    QCOMPARE(QString(buffer, 4), QStringLiteral("0123"));
    QCOMPARE(buffer[4], QChar(0));
    QCOMPARE(label.GetWindowTextLength(), 10);
    label.SetWindowText(QStringLiteral("새 글"));
    QCOMPARE(label.GetWindowText(), QStringLiteral("새 글"));
}

void TestSkinControls::staticSkinHidesText()
{
    QWidget host;
    host.resize(100, 40);
    COrvoStatic withText(QStringLiteral("보이면 안 됨"), &host);
    withText.setGeometry(0, 0, 100, 40);
    withText.SetDrawPopupBkgnd(0);
    COrvoStatic empty(&host);
    empty.setGeometry(0, 0, 100, 40);
    empty.SetDrawPopupBkgnd(0);
    QVERIFY(withText.HasSkin());
    // Equal pictures mean that the text leaves no trace once a skin is set.
    QCOMPARE(Render(&withText), Render(&empty));
}

void TestSkinControls::staticTextFlags_data()
{
    // Qt Test wants each value to have exactly its column's type, hence the casts in the rows.
    QTest::addColumn<unsigned>("style");
    QTest::addColumn<int>("set");
    QTest::addColumn<int>("clear");

    const int wrap = Qt::TextWordWrap;
    QTest::newRow("left wraps") << unsigned(COrvoStatic::SS_LEFT)
                                << (Qt::AlignLeft | wrap | Qt::TextShowMnemonic) << 0;
    QTest::newRow("centre") << unsigned(COrvoStatic::SS_CENTER) << int(Qt::AlignHCenter) << 0;
    QTest::newRow("right") << unsigned(COrvoStatic::SS_RIGHT) << int(Qt::AlignRight) << 0;
    QTest::newRow("centre image: one line, centred")
        << unsigned(COrvoStatic::SS_CENTERIMAGE) << int(Qt::AlignVCenter | Qt::TextSingleLine) << wrap;
    QTest::newRow("no prefix") << unsigned(COrvoStatic::SS_NOPREFIX) << 0 << int(Qt::TextShowMnemonic);
    QTest::newRow("end ellipsis does not wrap") << unsigned(COrvoStatic::SS_ENDELLIPSIS) << 0 << wrap;
    QTest::newRow("type bit 4 does not wrap") << unsigned(COrvoStatic::SS_TYPE4) << 0 << wrap;
}

void TestSkinControls::staticTextFlags()
{
    QFETCH(unsigned, style);
    QFETCH(int, set);
    QFETCH(int, clear);
    COrvoStatic label(QStringLiteral("글"), nullptr, style);
    // All bits of set must be there, and below none of clear; a 0 in a row makes that half pass by
    // itself.
    QCOMPARE(label.TextFlags() & set, set);
    QCOMPARE(label.TextFlags() & clear, 0);
}

void TestSkinControls::buttonSkinColours()
{
    // Normal and white skins: white text, grey when disabled; links: own colour, underlined when hot.
    for (CDrawHelper *skin : {COrvoButton::NormalSkin(), COrvoButton::WhiteSkin()}) {
        QCOMPARE(skin->TextColor(1), QColor(255, 255, 255));
        QCOMPARE(skin->TextColor(2), QColor(255, 255, 255));
        // State 4 is the one a disabled button reports, as the last check of this test shows.
        QCOMPARE(skin->TextColor(4), QColor(169, 169, 169));
        QCOMPARE(skin->StateSize(), QSize(67, 19));
        QCOMPARE(skin->ContentMargins(3), QMargins(4, 5, 4, 3));
    }
    QCOMPARE(COrvoButton::LinkSkin()->TextColor(1), QColor(0, 0, 255));
    QVERIFY(!COrvoButton::LinkSkin()->Font(1).underline());
    QVERIFY(COrvoButton::LinkSkin()->Font(2).underline());

    COrvoButton link(QStringLiteral("아이디/비밀번호 찾기"), nullptr);
    link.SetDrawLink(nullptr, QColor(100, 100, 100), QColor(251, 129, 2));
    QCOMPARE(link.GetDrawHelper()->TextColor(1), QColor(100, 100, 100));
    QCOMPARE(link.GetDrawHelper()->TextColor(2), QColor(251, 129, 2));
    link.SizeToContent();
    QVERIFY(link.width() > link.height());

    link.setEnabled(false);
    QCOMPARE(link.CurrentState(), 4);
}

void TestSkinControls::linkUnderlinedOnlyWhenHot()
{
    // A row entirely in the link colour is the underline; the glyphs never fill a whole row.
    auto underlined = [](int state) {
        COrvoButton link(QStringLiteral("아이디 찾기"), nullptr);
        link.SetDrawLink(nullptr, QColor(0, 0, 255));
        link.SizeToContent();
        link.SetPreviewState(state);
        const QImage img = Render(&link);
        const int textWidth = QFontMetrics(link.GetDrawHelper()->Font(state)).horizontalAdvance(link.text());
        for (int y = 0; y < img.height(); ++y) {
            int run = 0;
            int longest = 0;
            for (int x = 0; x < img.width(); ++x) {
                // Counts neighbouring blue pixels and starts again at 0 on any other colour, so
                // separate letters do not add up.
                run = img.pixel(x, y) == qRgb(0, 0, 255) ? run + 1 : 0;
                longest = qMax(longest, run);
            }
            // A run may fall 2 pixels short of the text's width and still count as the underline.
            if (longest >= textWidth - 2)
                return true;
        }
        return false;
    };
    QVERIFY(!underlined(1));
    QVERIFY(underlined(2));
}

void TestSkinControls::tooltipShapeFromMagenta_data()
{
    QTest::addColumn<int>("orientation");
    QTest::newRow("pointer up") << 0;
    QTest::newRow("pointer down") << 1;
}

void TestSkinControls::tooltipShapeFromMagenta()
{
    QFETCH(int, orientation);
    Tip tip(orientation);
    const QRegion shape = tip.mask();
    QVERIFY(!shape.isEmpty());
    QVERIFY(shape.contains(QPoint(60, 30)));
    // The corner away from the pointer is rounded off, and the pointer's side leaves magenta beside it.
    if (orientation == 0) {
        // In a 120 x 60 tip these are the two right corners; the left ones are tested for the
        // other orientation.
        QVERIFY(!shape.contains(QPoint(119, 0)));
        QVERIFY(!shape.contains(QPoint(119, 59)));
    } else {
        QVERIFY(!shape.contains(QPoint(0, 0)));
        QVERIFY(!shape.contains(QPoint(0, 59)));
    }
}

// The page step is 10: 95 + 10 = 105 is cut to 100 and 45 - 10 = 35 is raised to 40. A key's code
// is sent even when the value is already at its limit.
void TestSkinControls::sliderKeys_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("expected");
    QTest::addColumn<int>("code");

    QTest::newRow("page down from 95 stops at 100") << 95 << int(Qt::Key_PageDown) << 100 << 3;
    QTest::newRow("page up from 45 stops at 40") << 45 << int(Qt::Key_PageUp) << 40 << 2;
    QTest::newRow("right at the maximum") << 100 << int(Qt::Key_Right) << 100 << 1;
    QTest::newRow("left at the minimum") << 40 << int(Qt::Key_Left) << 40 << 0;
    QTest::newRow("right") << 70 << int(Qt::Key_Right) << 71 << 1;
    QTest::newRow("home") << 70 << int(Qt::Key_Home) << 40 << 6;
    QTest::newRow("end") << 70 << int(Qt::Key_End) << 100 << 7;
}

void TestSkinControls::sliderKeys()
{
    QFETCH(int, start);
    QFETCH(int, key);
    QFETCH(int, expected);
    QFETCH(int, code);

    SliderFixture f(40, 100, start);
    // Press only; the release would add an end-of-track code, as the next test shows.
    QTest::keyPress(f.slider, Qt::Key(key));
    QCOMPARE(f.slider->value(), expected);
    QCOMPARE(f.Codes(), QList<int>{code});
    QCOMPARE(f.spy.at(0).at(1).toInt(), expected);
}

void TestSkinControls::sliderKeyUpEndsTrack()
{
    SliderFixture f;
    QTest::keyClick(f.slider, Qt::Key_PageDown);
    QCOMPARE(f.Codes(), (QList<int>{CLumSlider::TB_PAGEDOWN, CLumSlider::TB_ENDTRACK}));
    f.spy.clear();
    // A key the slider does not use must stay silent on both press and release.
    QTest::keyClick(f.slider, Qt::Key_A);
    QVERIFY(f.spy.isEmpty());
}

// The slider is 60 pixels wide and starts at 70, so both clicks have to move the value all the way
// to a limit.
void TestSkinControls::sliderClickBeyondEnds_data()
{
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("expected");
    QTest::newRow("left of the travel") << 1 << 40;
    QTest::newRow("beyond the end") << 59 << 100;
}

void TestSkinControls::sliderClickBeyondEnds()
{
    QFETCH(int, x);
    QFETCH(int, expected);
    SliderFixture f;
    QTest::mouseClick(f.slider, Qt::LeftButton, {}, QPoint(x, 5));
    QCOMPARE(f.slider->value(), expected);
    // One track report for the jump, then one final position, and no end-of-track code as with
    // keys.
    QCOMPARE(f.Codes(), (QList<int>{CLumSlider::TB_THUMBTRACK, CLumSlider::TB_THUMBPOSITION}));
}

void TestSkinControls::sliderDragWithoutChangePostsNoPosition()
{
    SliderFixture f(40, 100, 100);
    // Pressed and dragged past the end: the position never changes, so nothing is reported.
    QTest::mousePress(f.slider, Qt::LeftButton, {}, QPoint(58, 5));
    QTest::mouseMove(f.slider, QPoint(70, 5));
    QTest::mouseRelease(f.slider, Qt::LeftButton, {}, QPoint(75, 5));
    QCOMPARE(f.slider->value(), 100);
    // Unlike a key at the limit, which still reports, a drag that changes nothing sends neither
    // track nor final position.
    QVERIFY(f.spy.isEmpty());
}

QTEST_MAIN(TestSkinControls)
#include "tst_skincontrols.moc"
