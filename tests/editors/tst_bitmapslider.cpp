/*
 * Drives a slider widget with synthetic mouse and key events, then compares its position and the
 * notifications it sent. The fixture gives each test a new slider at position 3 with a signal spy
 * already attached, so nothing carries over between tests or data rows. The functions ending in
 * _data fill tables whose rows Qt Test feeds, one at a time, to the function of the same name
 * without that ending.
 */
#include "editors/bitmapslider.h"

#include <QSignalSpy>
#include <QtTest>

namespace {

// The importance bar as the to-do editor sets it up: 60 pixels, five levels of 12.
struct Importance
{
    CBitmapSlider slider;
    // Must follow the slider, since it connects to it on construction. It already listens while
    // the constructor body runs, so a signal sent during setup would upset the counts in the
    // tests.
    QSignalSpy spy{&slider, &CBitmapSlider::notify};
    Importance()
    {
        slider.SetCtrlId(1110);
        slider.SetUpImportance();
    }
};

} // namespace

class TestBitmapSlider : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test gives this name no special role: it runs once, as an ordinary test.
    void setUp();
    void clickSegments_data();
    void clickSegments();
    void dragPostsMovingThenMoved();
    void keys_data();
    void keys();
    void disabledIgnoresInput();
};

void TestBitmapSlider::setUp()
{
    Importance f;
    QCOMPARE(f.slider.size(), QSize(60, 12));
    QCOMPARE(f.slider.GetRangeMin(), 0);
    QCOMPARE(f.slider.GetRangeMax(), 5);
    QCOMPARE(f.slider.GetPos(), 3);
    QCOMPARE(f.slider.Pos2Pixel(0), 0);
    QCOMPARE(f.slider.Pos2Pixel(3), 36);
    QCOMPARE(f.slider.Pos2Pixel(5), 60);
}

// The expected values follow x / 12 + 1: 11 gives 1, 12 gives 2 and 59 gives 5.
void TestBitmapSlider::clickSegments_data()
{
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("expected");
    QTest::newRow("left edge of the first fifth") << 0 << 1;
    QTest::newRow("inside the first fifth") << 11 << 1;
    QTest::newRow("second fifth") << 12 << 2;
    QTest::newRow("middle") << 30 << 3;
    QTest::newRow("right fifth") << 50 << 5;
    QTest::newRow("last pixel") << 59 << 5;
}

void TestBitmapSlider::clickSegments()
{
    QFETCH(int, x);
    QFETCH(int, expected);
    Importance f;
    QTest::mouseClick(&f.slider, Qt::LeftButton, {}, QPoint(x, 6));
    QCOMPARE(f.slider.GetPos(), expected);
    // The "middle" row clicks where the slider already stands, so the notification is due even
    // when the position does not change.
    QCOMPARE(f.spy.count(), 1);
    QCOMPARE(f.spy.at(0), (QList<QVariant>{CBitmapSlider::WM_BITMAPSLIDER_MOVED, 1110, expected}));
}

void TestBitmapSlider::dragPostsMovingThenMoved()
{
    Importance f;
    QTest::mousePress(&f.slider, Qt::LeftButton, {}, QPoint(5, 6));
    QTest::mouseMove(&f.slider, QPoint(8, 6)); // same segment: nothing to report
    // The press posts nothing by itself. The first signal comes here, where 40 / 12 + 1 = 4.
    QTest::mouseMove(&f.slider, QPoint(40, 6));
    QTest::mouseRelease(&f.slider, Qt::LeftButton, {}, QPoint(40, 6));
    QCOMPARE(f.spy.count(), 2);
    QCOMPARE(f.spy.at(0), (QList<QVariant>{CBitmapSlider::WM_BITMAPSLIDER_MOVING, 1110, 4}));
    QCOMPARE(f.spy.at(1), (QList<QVariant>{CBitmapSlider::WM_BITMAPSLIDER_MOVED, 1110, 4}));
}

void TestBitmapSlider::keys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("expected");
    QTest::newRow("home reaches 0") << int(Qt::Key_Home) << 0;
    QTest::newRow("end") << int(Qt::Key_End) << 5;
    QTest::newRow("left") << int(Qt::Key_Left) << 2;
    QTest::newRow("up") << int(Qt::Key_Up) << 2;
    QTest::newRow("right") << int(Qt::Key_Right) << 4;
    QTest::newRow("down") << int(Qt::Key_Down) << 4;
    // From 3, a page step in either direction must stop at the end of the range, not run past it.
    QTest::newRow("page down clamps") << int(Qt::Key_PageDown) << 5;
    QTest::newRow("page up clamps") << int(Qt::Key_PageUp) << 0;
}

void TestBitmapSlider::keys()
{
    QFETCH(int, key);
    QFETCH(int, expected);
    Importance f;
    QTest::keyClick(&f.slider, Qt::Key(key));
    QCOMPARE(f.slider.GetPos(), expected);
    QCOMPARE(f.spy.count(), 1);
    QCOMPARE(f.spy.at(0).at(0).toInt(), CBitmapSlider::WM_BITMAPSLIDER_MOVED);
}

void TestBitmapSlider::disabledIgnoresInput()
{
    Importance f;
    f.slider.setEnabled(false);
    // x = 50 would give 5 and Home would give 0, so either event getting through would show in the
    // position.
    QTest::mouseClick(&f.slider, Qt::LeftButton, {}, QPoint(50, 6));
    QTest::keyClick(&f.slider, Qt::Key_Home);
    QCOMPARE(f.slider.GetPos(), 3);
    QVERIFY(f.spy.isEmpty());
}

QTEST_MAIN(TestBitmapSlider)
#include "tst_bitmapslider.moc"
