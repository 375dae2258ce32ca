/*
 * Drives the popup month calendar through a fake owner and checks where it opens, which month it
 * shows and what it reports back. OpenFor makes the dialog for a Box, the test clicks or sends an
 * event, and the Box records the owner calls that follow. The dialog deletes itself after closing,
 * so the tests hold it in a QPointer and wait for that to become null.
 */
#include "calendar/fpsminicalendarctrl.h"
#include "calendar/monthdlg.h"
#include "calendar/monthowner.h"

#include <QAbstractButton>
#include <QPointer>
#include <QtTest>

namespace {

// Stands in for the control that owns the popup. It counts the calls instead of acting on them, so
// a test can also show that a call did not come.
class Box : public MonthOwner
{
public:
    QWidget widget;
    // Mode 1 offers the "no date" button; mode 0 hides it.
    int mode = 1;
    // Left null unless a test sets it, which stands for an empty box and makes the dialog open on
    // today.
    QDate date;
    QList<QDate> picked;
    int noDate = 0;
    int keyboard = 0;

    Box() { widget.setGeometry(100, 200, 120, 20); }
    QWidget *MonthOwnerWidget() override { return &widget; }
    int MonthOwnerMode() const override { return mode; }
    QDate MonthOwnerDate() const override { return date; }
    void OnMonthDayPicked(const QDate &d) override { picked << d; }
    void OnMonthNoDate() override { ++noDate; }
    void OnMonthKeyboard() override { ++keyboard; }
};

CMonthDlg *OpenFor(Box &box)
{
    // No parent and no delete here: the dialog goes away by itself once closed.
    auto *dlg = new CMonthDlg(&box);
    // Must come before Open, which shows this day when the owner has no date. A fixed day keeps
    // the tests independent of the clock.
    dlg->SetToday(QDate(2026, 12, 18));
    dlg->Open();
    return dlg;
}

} // namespace

class TestMonthDlg : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void opensUnderTheBoxOnItsDate();
    void emptyBoxOpensOnToday();
    void clickOnDayHandsDateBack();
    void buttons_data();
    void buttons();
    void modeZeroHidesNoDate();
    void losingActivationCancels();
};

void TestMonthDlg::opensUnderTheBoxOnItsDate()
{
    Box box;
    box.date = QDate(2027, 3, 9);
    QPointer<CMonthDlg> dlg = OpenFor(box);
    QCOMPARE(CMonthDlg::Current(), dlg.data());
    // The box is 20 pixels high, so (0, 20) is the point just under its left edge, where the
    // popup's top left corner belongs.
    QCOMPARE(dlg->geometry(), QRect(box.widget.mapToGlobal(QPoint(0, 20)), QSize(167, 167)));
    CFPSMiniCalendarCtrl *cal = dlg->Calendar();
    QCOMPARE(cal->GetCurrentMonth(), 3);
    QCOMPARE(cal->GetCurrentYear(), 2027);
    QCOMPARE(cal->GetMarkedDate(), box.date);
    QCOMPARE(cal->GetSelectionStart(), box.date);
    // The calendar may reach down to y 144, which leaves the lowest 22 of the 167 rows for the
    // buttons.
    QVERIFY(QRect(2, 2, 163, 143).contains(cal->geometry()));
    // The buttons sit in the strip under the calendar.
    for (const char *name : {"monthKeyboard", "monthNoDate"}) {
        auto *b = dlg->findChild<QWidget *>(QLatin1String(name));
        QVERIFY(b);
        QVERIFY(!b->geometry().intersects(cal->geometry()));
        QVERIFY(dlg->rect().contains(b->geometry()));
    }
    dlg->close();
}

void TestMonthDlg::emptyBoxOpensOnToday()
{
    Box box;
    QPointer<CMonthDlg> dlg = OpenFor(box);
    QCOMPARE(dlg->Calendar()->GetCurrentMonth(), 12);
    QCOMPARE(dlg->Calendar()->GetCurrentYear(), 2026);
    QCOMPARE(dlg->GetDate(), QDate(2026, 12, 18));
    dlg->close();
}

void TestMonthDlg::clickOnDayHandsDateBack()
{
    Box box;
    box.date = QDate(2026, 12, 18);
    QPointer<CMonthDlg> dlg = OpenFor(box);
    CFPSMiniCalendarCtrl *cal = dlg->Calendar();
    const auto &cells = cal->DayCells();
    // The cell is found by its date and clicked at its centre, so the test does not depend on the
    // layout of the month grid.
    auto it =
        std::find_if(cells.begin(), cells.end(), [](const auto &c) { return c.date == QDate(2026, 12, 24); });
    QVERIFY(it != cells.end());
    QTest::mouseClick(cal, Qt::LeftButton, {}, it->rect.center());
    QCOMPARE(box.picked, QList<QDate>{QDate(2026, 12, 24)});
    // QTRY_VERIFY runs the event loop while it waits, which gives a deferred delete the chance to
    // happen.
    QTRY_VERIFY(dlg.isNull()); // closed and gone
    QVERIFY(!CMonthDlg::Current());
}

void TestMonthDlg::buttons_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("noDate");
    QTest::addColumn<int>("keyboard");
    QTest::newRow("마감일 없음") << QStringLiteral("monthNoDate") << 1 << 0;
    QTest::newRow("keyboard") << QStringLiteral("monthKeyboard") << 0 << 1;
}

void TestMonthDlg::buttons()
{
    QFETCH(QString, button);
    QFETCH(int, noDate);
    QFETCH(int, keyboard);
    Box box;
    QPointer<CMonthDlg> dlg = OpenFor(box);
    // click() acts at once, so the counters can be compared on the next line without waiting.
    dlg->findChild<QAbstractButton *>(button)->click();
    QCOMPARE(box.noDate, noDate);
    QCOMPARE(box.keyboard, keyboard);
    QVERIFY(box.picked.isEmpty());
    QTRY_VERIFY(dlg.isNull());
}

void TestMonthDlg::modeZeroHidesNoDate()
{
    Box box;
    box.mode = 0;
    QPointer<CMonthDlg> dlg = OpenFor(box);
    QCOMPARE(dlg->GetMode(), 0);
    QVERIFY(!dlg->findChild<QWidget *>(QStringLiteral("monthNoDate"))->isVisible());
    // Also proves that the dialog is on screen; in a hidden dialog the check above would hold for
    // any child.
    QVERIFY(dlg->findChild<QWidget *>(QStringLiteral("monthKeyboard"))->isVisible());
    dlg->close();
}

void TestMonthDlg::losingActivationCancels()
{
    Box box;
    box.date = QDate(2026, 5, 5);
    QPointer<CMonthDlg> dlg = OpenFor(box);
    QEvent deactivate(QEvent::WindowDeactivate);
    // The event is sent directly, so the test does not need a window system that really moves the
    // activation.
    QCoreApplication::sendEvent(dlg, &deactivate);
    QTRY_VERIFY(dlg.isNull());
    QVERIFY(box.picked.isEmpty());
    // Neither counter ever goes down, so a sum of 0 means that neither call came.
    QCOMPARE(box.noDate + box.keyboard, 0);
}

QTEST_MAIN(TestMonthDlg)
#include "tst_monthdlg.moc"
