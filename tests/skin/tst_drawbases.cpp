#include "orvokit/widgets/drawhelper.h"
#include "orvokit/widgets/graphicsext.h"
#include "orvokit/widgets/koreanfonts.h"
#include "skin/orvoskin.h"

#include <QLineEdit>
#include <QPainter>
#include <QtTest>

namespace {

// Global because a message handler is a plain function and cannot carry state; the fallback test
// clears it for each row.
QStringList g_warnings;

void Capture(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtWarningMsg)
        g_warnings << message;
}

} // namespace

class TestDrawBases : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { InitOrvoskin(); }
    void missingArtReportedOnceAndDrawnPlain_data();
    void missingArtReportedOnceAndDrawnPlain();
    void artIsFoundByIdThroughProgramThenSkin();
    void nineGridKeepsCorners();
    void transRegionLeavesMagentaOut();
    void fontsAvoidTheAutoHinter_data();
    void fontsAvoidTheAutoHinter();
    void plainWidgetsDrawWithTheKoreanFace();
};

void TestDrawBases::missingArtReportedOnceAndDrawnPlain_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QSize>("expected");
    QTest::newRow("missing") << QStringLiteral(":/orvoskin/bitmap/9999.png") << QSize(30, 20);
    QTest::newRow("wrong size") << CDrawHelper::SkinBitmapPath(4000) << QSize(31, 32);
}

void TestDrawBases::missingArtReportedOnceAndDrawnPlain()
{
    QFETCH(QString, path);
    QFETCH(QSize, expected);
    g_warnings.clear();
    auto previous = qInstallMessageHandler(Capture);
    bool fallback = false;
    const QImage first = CDrawHelper::LoadImageChecked(path, expected, &fallback);
    const QImage second = CDrawHelper::LoadImageChecked(path, expected);
    qInstallMessageHandler(previous);

    QVERIFY(fallback);
    QCOMPARE(first.size(), expected);
    QCOMPARE(second.size(), expected);
    QCOMPARE(g_warnings.size(), 1);
    QVERIFY(g_warnings.first().contains(path));

    CDrawHelper helper;
    QVERIFY(!helper.LoadImage(path, 5, expected));
    QVERIFY(helper.IsFallback());
    QImage canvas(40, 40, QImage::Format_RGB32);
    QPainter p(&canvas);
    helper.DrawBackground(p, canvas.rect(), 3); // a stand-in with fewer rows than states still draws
}

void TestDrawBases::artIsFoundByIdThroughProgramThenSkin()
{
    // Starts as true, so the check below passes only if the load writes false.
    bool fallback = true;
    QCOMPARE(CDrawHelper::LoadBitmapById(4001, QSize(67, 95), &fallback).size(), QSize(67, 95));
    QVERIFY(!fallback);
    QCOMPARE(CDrawHelper::SkinBitmapPath(4003), QStringLiteral(":/orvoskin/bitmap/4003.png"));
    QCOMPARE(CDrawHelper::BitmapPath(131), QStringLiteral(":/res/bitmap/131.png"));
}

void TestDrawBases::nineGridKeepsCorners()
{
    // A 6 x 6 picture: 2-pixel red corners, green edges, a blue centre.
    QImage src(6, 6, QImage::Format_RGB32);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x) {
            // Columns 0, 1, 4 and 5 are border and 2 and 3 are centre; rows work alike.
            const bool edgeX = x < 2 || x >= 4;
            const bool edgeY = y < 2 || y >= 4;
            src.setPixel(x, y,
                         edgeX && edgeY     ? qRgb(255, 0, 0)
                         : (edgeX || edgeY) ? qRgb(0, 255, 0)
                                            : qRgb(0, 0, 255));
        }
    QImage out(40, 30, QImage::Format_RGB32);
    out.fill(Qt::black);
    {
        // This block ends the painter before the pixels are read.
        QPainter p(&out);
        DrawNineGrid(p, out.rect(), src, src.rect(), QMargins(2, 2, 2, 2));
    }
    // With 2-pixel margins in 40 x 30 the corners cover x 0-1 and 38-39, y 0-1 and 28-29.
    for (QPoint corner : {QPoint(0, 0), QPoint(1, 1), QPoint(38, 0), QPoint(39, 29), QPoint(0, 28)})
        QCOMPARE(out.pixel(corner), qRgb(255, 0, 0));
    QCOMPARE(out.pixel(2, 0), qRgb(0, 255, 0));
    QCOMPARE(out.pixel(20, 29), qRgb(0, 255, 0));
    QCOMPARE(out.pixel(20, 15), qRgb(0, 0, 255));
    // The last centre pixel before the right and bottom borders begin.
    QCOMPARE(out.pixel(37, 27), qRgb(0, 0, 255));
}

void TestDrawBases::transRegionLeavesMagentaOut()
{
    QImage img(4, 3, QImage::Format_RGB32);
    img.fill(qRgb(255, 0, 255));
    img.setPixel(1, 0, qRgb(0, 0, 0));
    img.setPixel(2, 0, qRgb(255, 0, 254)); // near magenta is kept
    img.setPixel(0, 2, qRgb(10, 10, 10));
    const QRegion r = CGraphicsExt::CreateTransRgn(img);
    // Three of the twelve pixels stay: (1, 0) and (2, 0) as one run, and (0, 2).
    QCOMPARE(r, QRegion(1, 0, 2, 1) + QRegion(0, 2, 1, 1));
    const QImage keyed = CGraphicsExt::KeyedImage(img);
    QCOMPARE(qAlpha(keyed.pixel(0, 0)), 0);
    QCOMPARE(qAlpha(keyed.pixel(1, 0)), 255);
}

// Light hinting would run FreeType's auto-hinter over the Korean face, which maps megabytes of it: every
// font the program draws with uses the face's own hinting, or none where that would change the layout.
void TestDrawBases::fontsAvoidTheAutoHinter_data()
{
    QTest::addColumn<QFont>("font");
    QTest::addColumn<int>("hinting");
    KoreanFonts::UseAsApplicationFont();
    const int own = QFont::PreferFullHinting;
    QTest::newRow("skin") << KoreanFonts::Make(KoreanFonts::Dotum(), 12) << own;
    QTest::newRow("skin, bold") << KoreanFonts::Make(KoreanFonts::Gulim(), 12, true) << own;
    QTest::newRow("a plain line edit") << QLineEdit().font() << own;
    // The month calendar's cells are measured from its digits; hinted, they would outgrow the popup.
    const int none = QFont::PreferNoHinting;
    QTest::newRow("calendar points") << KoreanFonts::MakePoints(KoreanFonts::Dotum(), 8) << none;
    QTest::newRow("calendar points, bold") << KoreanFonts::MakePoints(KoreanFonts::Dotum(), 8, true) << none;
}

void TestDrawBases::fontsAvoidTheAutoHinter()
{
    QFETCH(QFont, font);
    QFETCH(int, hinting);
    QCOMPARE(int(font.hintingPreference()), hinting);
}

void TestDrawBases::plainWidgetsDrawWithTheKoreanFace()
{
    // Latin letters too: the desktop's default family would be a third face loaded for them.
    KoreanFonts::UseAsApplicationFont();
    QCOMPARE(QFontInfo(QLineEdit().font()).family(), KoreanFonts::Target());
}

QTEST_MAIN(TestDrawBases)
#include "tst_drawbases.moc"
