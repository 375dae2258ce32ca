#include "orvokit/widgets/controlext.h"
#include "skin/lumslider.h"
#include "skin/orvodlg.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

namespace {

// A 1280 x 1024 monitor whose work area leaves 40 pixels left and right, 30 at the top and 40 at the bottom,
// so each pull-back rule lands somewhere distinct.
const QRect kMonitor(0, 0, 1280, 1024);
// Taken as exclusive, the right and bottom edges are 1240 and 984, each 40 short of the monitor's
// edge.
const QRect kWorkArea(40, 30, 1200, 954);

class Frame : public COrvoDlg
{
public:
    explicit Frame(int type, const QString &title = QStringLiteral("제목"), QSize size = QSize(200, 100))
        : COrvoDlg(9000)
    {
        // Sized before InitHelper, since tests read button places that depend on the width right
        // after construction, such as close at 300 - 20 = 280.
        resize(size);
        InitHelper(type, title, 1);
    }
    using COrvoDlg::InitHelper;
};

// Works out the local point from the widget's position at each call, because the window may have
// moved since the last event. The subtraction suits top-level widgets only; a child's geometry()
// is relative to its parent.
void SendMouse(QWidget *w, QEvent::Type type, const QPoint &global)
{
    const QPointF local = global - w->geometry().topLeft();
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent e(type, local, local, global, Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// The global points are all fixed before the press, so they do not shift along with a window that
// follows the mouse.
void Drag(QWidget *w, const QPoint &by)
{
    const QPoint start = w->geometry().topLeft() + QPoint(50, 50);
    SendMouse(w, QEvent::MouseButtonPress, start);
    SendMouse(w, QEvent::MouseMove, start + by / 2);
    SendMouse(w, QEvent::MouseMove, start + by);
    SendMouse(w, QEvent::MouseButtonRelease, start + by);
}

} // namespace

class TestOrvoDlg : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void setDialogSize_data();
    void setDialogSize();
    void dragRelease_data();
    void dragRelease();
    void dragNotMovable();
    void embeddedPaneDoesNotDrag();
    void escapeDoesNothing();
    void transparency_data();
    void transparency();
    void transSettingOutOfRangeIsClamped_data();
    void transSettingOutOfRangeIsClamped();
    void sliderDragWritesEveryStep();
    void frameControlsByType();
    void setModeVisibility_data();
    void setModeVisibility();
    void titleButtonsRouteCommands();

private:
    // Dialogs receive its address; as a member it outlives the Frame objects made inside the
    // tests.
    FixedScreenGeometry m_screen{kMonitor, kWorkArea};
};

// Whether the new size fits is judged from the old top-left corner against the monitor, not from
// the corrected position. On overflow the window is pushed back just far enough; otherwise the
// edge it sits near decides which corner stays put.
void TestOrvoDlg::setDialogSize_data()
{
    QTest::addColumn<QRect>("before");
    QTest::addColumn<QSize>("newSize");
    QTest::addColumn<int>("xAdjust");
    QTest::addColumn<bool>("keep");
    QTest::addColumn<QPoint>("expected");

    // The top rule pins to y = 0 even though the work area starts at 30.
    QTest::newRow("top edge, fits: pinned to y 0")
        << QRect(600, 32, 200, 100) << QSize(250, 300) << 0 << false << QPoint(600, 0);
    // 1100 + 250 = 1350 passes the monitor's right edge by 70, so x becomes 1030 and y stays at 32
    // instead of 0.
    QTest::newRow("top edge, overflow: shifted back")
        << QRect(1100, 32, 200, 100) << QSize(250, 300) << 0 << false << QPoint(1030, 32);
    QTest::newRow("left edge, fits: bottom-left kept")
        << QRect(42, 500, 200, 100) << QSize(250, 300) << 0 << false << QPoint(42, 300);
    // 900 + 300 = 1200 passes 1024 by 176, giving y = 724, not the 700 that keeping the old bottom
    // would give.
    QTest::newRow("left edge, overflow below")
        << QRect(42, 900, 200, 100) << QSize(250, 300) << 0 << false << QPoint(42, 724);
    QTest::newRow("elsewhere: bottom-right kept")
        << QRect(600, 500, 200, 100) << QSize(250, 300) << 0 << false << QPoint(550, 300);
    QTest::newRow("elsewhere: bottom-right kept, adjusted")
        << QRect(600, 500, 200, 100) << QSize(250, 300) << 5 << false << QPoint(555, 300);
    // Both sides overflow, so x = 1280 - 250 and y = 1024 - 300; the adjustment of 5 plays no
    // part.
    QTest::newRow("elsewhere, overflow right and below")
        << QRect(1100, 800, 200, 100) << QSize(250, 300) << 5 << false << QPoint(1030, 724);
    QTest::newRow("keep position") << QRect(600, 32, 200, 100) << QSize(250, 300) << 0 << true
                                   << QPoint(600, 32);
}

void TestOrvoDlg::setDialogSize()
{
    QFETCH(QRect, before);
    QFETCH(QSize, newSize);
    QFETCH(int, xAdjust);
    QFETCH(bool, keep);
    QFETCH(QPoint, expected);

    Frame dlg(2);
    dlg.SetScreenGeometry(&m_screen);
    dlg.setGeometry(before);
    dlg.SetDialogSize(CRect(0, 0, newSize.width(), newSize.height()), 2, keep, xAdjust);
    QCOMPARE(dlg.geometry(), QRect(expected, newSize));
    // The title-bar buttons follow the new width.
    QCOMPARE(dlg.GetDlgItem(COrvoDlg::IDC_CLOSE)->geometry(), QRect(newSize.width() - 20, 10, 8, 8));
    QVERIFY(!dlg.mask().isEmpty());
    QVERIFY(!dlg.mask().contains(QPoint(0, 0)));
    QVERIFY(dlg.mask().contains(QPoint(newSize.width() / 2, newSize.height() / 2)));
}

// Only the axis on which the window wholly left the work area changes. Right and bottom drops land
// 40 inside the edge: 1240 - 40 = 1200 and 984 - 40 = 944.
void TestOrvoDlg::dragRelease_data()
{
    QTest::addColumn<QPoint>("dropAt");
    QTest::addColumn<QPoint>("expected");

    // The window is 200 x 100; right/bottom are exclusive.
    QTest::newRow("wholly right of the work area") << QPoint(1250, 300) << QPoint(2 * 1240 - 1280, 300);
    QTest::newRow("wholly below the work area") << QPoint(300, 990) << QPoint(300, 2 * 984 - 1024);
    QTest::newRow("wholly left of the work area") << QPoint(-170, 300) << QPoint(40 - 1240 + 1280, 300);
    // The window's bottom is -75 + 100 = 25, above 30. The new y adds the bottom gap of 40, not
    // the top one of 30, and becomes 70.
    QTest::newRow("wholly above the work area") << QPoint(300, -75) << QPoint(300, 30 - 984 + 1024);
    QTest::newRow("partly outside stays") << QPoint(-100, -50) << QPoint(-100, -50);
    QTest::newRow("inside stays") << QPoint(300, 300) << QPoint(300, 300);
}

void TestOrvoDlg::dragRelease()
{
    QFETCH(QPoint, dropAt);
    QFETCH(QPoint, expected);

    Frame dlg(0);
    dlg.SetScreenGeometry(&m_screen);
    dlg.setGeometry(500, 400, 200, 100);
    Drag(&dlg, dropAt - QPoint(500, 400));
    QCOMPARE(dlg.geometry().topLeft(), expected);
    QCOMPARE(dlg.geometry().size(), QSize(200, 100));
}

void TestOrvoDlg::dragNotMovable()
{
    Frame dlg(0);
    dlg.SetScreenGeometry(&m_screen);
    dlg.setGeometry(500, 400, 200, 100);
    dlg.SetMove(false);
    // The drop at (620, 480) would be inside the work area, so a pull-back cannot be what keeps
    // the position.
    Drag(&dlg, QPoint(120, 80));
    QCOMPARE(dlg.geometry().topLeft(), QPoint(500, 400));
}

void TestOrvoDlg::embeddedPaneDoesNotDrag()
{
    Frame host(2, QStringLiteral("Orvo"), QSize(420, 287));
    host.SetScreenGeometry(&m_screen);
    host.setGeometry(500, 400, 420, 287);
    auto *pane = new Frame(0, QString(), QSize(300, 200));
    pane->setParent(&host);
    // Makes the pane a plain child instead of a window, so its geometry counts from the host's
    // corner.
    pane->setWindowFlags(Qt::Widget);
    pane->setGeometry(10, 40, 300, 200);

    const QPoint start = host.geometry().topLeft() + QPoint(60, 90);
    auto send = [&](QEvent::Type type, const QPoint &global) {
        // Takes the host's position into account, which the subtraction in SendMouse would miss
        // for a child.
        const QPointF local = pane->mapFromGlobal(global);
        QMouseEvent e(type, local, local, global, Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(pane, &e);
    };
    send(QEvent::MouseButtonPress, start);
    send(QEvent::MouseMove, start + QPoint(120, 80));
    send(QEvent::MouseButtonRelease, start + QPoint(120, 80));
    QCOMPARE(host.geometry().topLeft(), QPoint(500, 400));
    QCOMPARE(pane->geometry().topLeft(), QPoint(10, 40));
}

// QDialog by default turns Escape into reject(), which hides the dialog, so both visibility and
// the signal are checked. It has to be shown first, or isVisible() would be false anyway.
void TestOrvoDlg::escapeDoesNothing()
{
    Frame dlg(0);
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    QSignalSpy rejected(&dlg, &QDialog::rejected);
    QTest::keyClick(&dlg, Qt::Key_Escape);
    QVERIFY(dlg.isVisible());
    QCOMPARE(rejected.count(), 0);
}

// Alpha is percent * 255 / 100 cut to a whole number: 99 gives 252.45, so 252, and 40 gives 102.
// At 100 the window is not layered, which -1 marks.
void TestOrvoDlg::transparency_data()
{
    QTest::addColumn<int>("percent");
    QTest::addColumn<int>("alpha");
    QTest::addColumn<int>("stored");

    QTest::newRow("100 is opaque") << 100 << -1 << 100;
    QTest::newRow("99 is alpha 252") << 99 << 252 << 99;
    QTest::newRow("40 is alpha 102") << 40 << 102 << 40;
    QTest::newRow("below 40 clamped") << 10 << 102 << 40;
    QTest::newRow("above 100 clamped") << 180 << -1 << 100;
}

void TestOrvoDlg::transparency()
{
    QFETCH(int, percent);
    QFETCH(int, alpha);
    QFETCH(int, stored);

    Frame dlg(0);
    // Starts layered, so the rows ending at 100 also check that layering is taken off again.
    dlg.SetTransparency(50);
    dlg.SetTransparency(percent);
    QCOMPARE(dlg.LayeredAlpha(), alpha);
    QCOMPARE(dlg.IsLayered(), alpha >= 0);
    QCOMPARE(dlg.Transparency(), stored);
    QCOMPARE(dlg.windowOpacity(), alpha < 0 ? 1.0 : alpha / 255.0);
}

void TestOrvoDlg::transSettingOutOfRangeIsClamped_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("expected");
    QTest::addColumn<bool>("rewritten");
    QTest::newRow("missing") << QString() << 100 << false;
    QTest::newRow("in range") << QStringLiteral("70") << 70 << false;
    QTest::newRow("below 40") << QStringLiteral("12") << 40 << true;
    QTest::newRow("above 100") << QStringLiteral("255") << 100 << true;
    QTest::newRow("not a number") << QStringLiteral("abc") << 100 << true;
}

void TestOrvoDlg::transSettingOutOfRangeIsClamped()
{
    QFETCH(QString, value);
    QFETCH(int, expected);
    QFETCH(bool, rewritten);
    QTemporaryDir dir;
    SettingsKey key;
    key.iniFile = dir.filePath(QStringLiteral("settings.ini"));
    // Another value beside it keeps the file there in every row.
    key.Open()->setValue(QStringLiteral("Mode"), 1);
    if (!value.isNull())
        key.Open()->setValue(QStringLiteral("SetTrans"), value);
    // A write replaces the file (a new one renamed over it): the old one's inode is gone.
    const auto inode = [&key] {
        struct stat st = {};
        return ::stat(QFile::encodeName(key.iniFile).constData(), &st) == 0 ? st.st_ino : ino_t(0);
    };
    const ino_t before = inode();

    Frame dlg(2);
    dlg.SetSettingsKey(key);
    dlg.CreateTransCtrl();
    QVERIFY(dlg.TransSlider());
    QCOMPARE(dlg.TransSlider()->value(), expected);
    QCOMPARE(dlg.Transparency(), expected);
    // What is stored is the value in force; a value already in force is not written again, nor the
    // default where nothing is stored.
    QCOMPARE(key.Open()->value(QStringLiteral("SetTrans"), 100).toString(), QString::number(expected));
    QCOMPARE(inode() != before, rewritten);
}

void TestOrvoDlg::sliderDragWritesEveryStep()
{
    QTemporaryDir dir;
    SettingsKey key;
    key.iniFile = dir.filePath(QStringLiteral("settings.ini"));
    key.Open()->setValue(QStringLiteral("SetTrans"), 100);

    Frame dlg(2, QStringLiteral("Orvo"), QSize(420, 287));
    dlg.SetSettingsKey(key);
    dlg.CreateTransCtrl();
    CLumSlider *slider = dlg.TransSlider();
    QVERIFY(slider);
    QCOMPARE(CControlExt::GetDlgCtrlID(slider), int(COrvoDlg::IDC_TRANSSLIDER));
    QCOMPARE(slider->value(), 100);

    QList<int> reported;
    QList<int> storedAtReport;
    // Reads the stored setting back inside the signal. Qt calls slots in the order they were
    // connected, so one that the dialog connected in CreateTransCtrl has already run.
    connect(slider, &CLumSlider::hScroll, this, [&](int code, int position) {
        // A report on release would repeat the last position and break the strict fall checked
        // below.
        if (code != CLumSlider::TB_THUMBTRACK)
            return;
        reported << position;
        storedAtReport << COrvoDlg::ReadTransSetting(key);
    });

    const int y = slider->height() / 2;
    // Starts at the right end, where the value is 100; the drag goes 5 pixels past the left end to
    // reach the minimum.
    const int startX = slider->width() - 1;
    QTest::mousePress(slider, Qt::LeftButton, {}, QPoint(startX, y));
    for (int x = startX - 1; x >= -5; --x)
        QTest::mouseMove(slider, QPoint(x, y));
    QTest::mouseRelease(slider, Qt::LeftButton, {}, QPoint(-5, y));

    QVERIFY(reported.size() > 5);
    QCOMPARE(storedAtReport, reported); // written on every step, not only at the end
    for (int i = 1; i < reported.size(); ++i)
        QVERIFY(reported[i] < reported[i - 1]);
    QCOMPARE(reported.last(), 40);
    QCOMPARE(COrvoDlg::ReadTransSetting(key), 40);
    QCOMPARE(dlg.Transparency(), 40);
    QCOMPARE(dlg.LayeredAlpha(), 102);
}

void TestOrvoDlg::frameControlsByType()
{
    Frame plain(0, QString(), QSize(300, 200));
    QVERIFY(plain.GetDlgItem(COrvoDlg::IDC_CLOSE));
    QVERIFY(!plain.GetDlgItem(COrvoDlg::IDC_TITLE)); // no title text, no control 100
    for (int id :
         {COrvoDlg::IDC_HIDE, COrvoDlg::IDC_MINIMODE, COrvoDlg::IDC_EXPANDMODE, COrvoDlg::IDC_REFRESH})
        QVERIFY2(!plain.GetDlgItem(id), qPrintable(QString::number(id)));
    QCOMPARE(plain.GetDlgItem(COrvoDlg::IDC_CLOSE)->geometry(), CRect(280, 10, 287, 17).ToQRect());
    // This frame has no mode buttons, so SetMode and SetDialogSize must cope with controls that do
    // not exist.
    plain.SetMode(2, true);
    plain.SetDialogSize(CRect(0, 0, 320, 220), 2, true);
    QCOMPARE(plain.size(), QSize(320, 220));
    QCOMPARE(plain.GetDlgItem(COrvoDlg::IDC_CLOSE)->geometry(), QRect(300, 10, 8, 8));

    Frame main(2, QStringLiteral("Orvo 캘린더"), QSize(250, 400));
    QVERIFY(main.GetDlgItem(COrvoDlg::IDC_TITLE));
    QCOMPARE(main.GetDlgItem(COrvoDlg::IDC_HIDE)->geometry(), CRect(213, 10, 220, 17).ToQRect());
    QCOMPARE(main.GetDlgItem(COrvoDlg::IDC_REFRESH)->geometry(), CRect(164, 10, 173, 17).ToQRect());
    // isVisibleTo() answers as if the dialog were shown; isVisible() would be false for its
    // children here.
    QVERIFY(main.GetDlgItem(COrvoDlg::IDC_HIDE)->isVisibleTo(&main));
    QVERIFY(!main.GetDlgItem(COrvoDlg::IDC_MINIMODE)->isVisibleTo(&main));
}

void TestOrvoDlg::setModeVisibility_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("show");
    QTest::addColumn<bool>("mini");
    QTest::addColumn<bool>("expand");
    QTest::addColumn<bool>("refresh");

    QTest::newRow("hide all") << 2 << false << false << false << false;
    QTest::newRow("type 0") << 0 << true << false << false << true;
    QTest::newRow("type 1: mini-mode button") << 1 << true << true << false << true;
    QTest::newRow("type 2: expanded-mode button") << 2 << true << false << true << true;
    QTest::newRow("type 3 as type 2") << 3 << true << false << true << true;
}

void TestOrvoDlg::setModeVisibility()
{
    QFETCH(int, type);
    QFETCH(bool, show);
    QFETCH(bool, mini);
    QFETCH(bool, expand);
    QFETCH(bool, refresh);

    Frame dlg(2, QStringLiteral("Orvo"), QSize(250, 400));
    dlg.SetMode(1, true); // start from something else, so every row shows a change
    dlg.SetMode(type, show);
    QCOMPARE(dlg.GetDlgItem(COrvoDlg::IDC_MINIMODE)->isVisibleTo(&dlg), mini);
    QCOMPARE(dlg.GetDlgItem(COrvoDlg::IDC_EXPANDMODE)->isVisibleTo(&dlg), expand);
    QCOMPARE(dlg.GetDlgItem(COrvoDlg::IDC_REFRESH)->isVisibleTo(&dlg), refresh);
    // Close stays in every row, even when the rest is hidden.
    QVERIFY(dlg.GetDlgItem(COrvoDlg::IDC_CLOSE)->isVisibleTo(&dlg));
}

void TestOrvoDlg::titleButtonsRouteCommands()
{
    Frame dlg(2, QStringLiteral("Orvo"), QSize(250, 400));
    dlg.SetMode(2, true);
    QSignalSpy commands(&dlg, &COrvoDlg::command);
    for (int id :
         {COrvoDlg::IDC_CLOSE, COrvoDlg::IDC_HIDE, COrvoDlg::IDC_EXPANDMODE, COrvoDlg::IDC_REFRESH}) {
        auto *button = qobject_cast<QAbstractButton *>(dlg.GetDlgItem(id));
        QVERIFY(button);
        button->click();
    }
    // One command per click, in click order, with the control's id as first argument.
    QCOMPARE(commands.count(), 4);
    QCOMPARE(commands.at(0).at(0).toInt(), int(COrvoDlg::IDC_CLOSE));
    QCOMPARE(commands.at(3).at(0).toInt(), int(COrvoDlg::IDC_REFRESH));
}

QTEST_MAIN(TestOrvoDlg)
#include "tst_orvodlg.moc"
