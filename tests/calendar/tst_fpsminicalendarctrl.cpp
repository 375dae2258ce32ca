/*
 * Tests the small month calendar against a fixed today, 18 December 2026, so results do not depend
 * on the real date. The Calendar helper creates the control, sets the first weekday and lays it
 * out; tests then read day names, cells and colours, or send mouse events to it. Holding an arrow
 * is tested first by calling OnTimer directly and then with the real timers. One test compares
 * rendered pictures, since the mark on today has to be visible as well as recorded.
 */
#include "calendar/fpsminicalendarctrl.h"

#include <QSignalSpy>
#include <QtTest>

namespace {

// Expected colours, written out here instead of being taken from the control, so a change there
// makes the tests fail.
const QColor kSunday(0xFF, 0x78, 0x00);
const QColor kSaturdayName(0x4A, 0x84, 0xBC);
const QColor kWeekdayName(0xA7, 0xA7, 0xA7);
const QColor kOtherMonth(0xDE, 0xDE, 0xDE);

struct Calendar
{
    CFPSMiniCalendarCtrl ctrl{nullptr, QDate(2026, 12, 18)};

    explicit Calendar(int firstDay = 1)
    {
        // 32998 is the control's id, which comes back as the first argument of the notify signal.
        ctrl.Create(nullptr, QRect(0, 0, 163, 143), 0x50000400, 32998);
        // Days count from 1 for Sunday, so 2 is Monday. Qt::DayOfWeek differs: there Monday is 1
        // and Sunday 7.
        ctrl.SetFirstDayOfWeek(firstDay);
        ctrl.Layout();
    }
};

} // namespace

class TestMiniCalendar : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void sundayFirstColours();
    void weekStartsOnSundayInAnyLocale_data();
    void weekStartsOnSundayInAnyLocale();
    void todayIsMarkedOnlyWhereItIs();
    void gridStartsOnTheChosenFirstDay_data();
    void gridStartsOnTheChosenFirstDay();
    void fitsThePopupArea();
    void holdNextMonthRepeats();
    void arrowsWrapMonthsAndYears_data();
    void arrowsWrapMonthsAndYears();
    void clickOnGreyedNextMonthDay();
    void setDateInvalidClearsSelection();
};

void TestMiniCalendar::sundayFirstColours()
{
    Calendar c(1);
    QCOMPARE(c.ctrl.DayNames(), CFPSMiniCalendarCtrl::SundayFirstNames());
    QCOMPARE(c.ctrl.DayNames().first(), QStringLiteral("일"));
    QCOMPARE(c.ctrl.DayNameColor(0), kSunday);
    QCOMPARE(c.ctrl.DayNames().last(), QStringLiteral("토"));
    QCOMPARE(c.ctrl.DayNameColor(6), kSaturdayName);
    for (int col = 1; col < 6; ++col)
        QCOMPARE(c.ctrl.DayNameColor(col), kWeekdayName);

    // The month's own weekdays are drawn dark, well apart from the pale neighbouring days.
    const QColor weekday = c.ctrl.palette().color(QPalette::ButtonText);
    // Below 0x80 is the darker half of the grey scale; kOtherMonth sits at 0xDE.
    QVERIFY(qGray(weekday.rgb()) < 0x80);
    const auto &cells = c.ctrl.DayCells();
    // Six full weeks of seven days, whatever the length of the month.
    QCOMPARE(int(cells.size()), 42);
    for (size_t i = 0; i < cells.size(); ++i) {
        const auto &cell = cells[i];
        // The month is tested before the column, so 29 November in cell 0 is pale although it is a
        // Sunday, while 6 December in cell 7 gets kSunday. Saturdays have a colour of their own in
        // the header only: 5 December in cell 6 is drawn as a weekday.
        const QColor expected = !cell.inMonth ? kOtherMonth : (i % 7 == 0 ? kSunday : weekday);
        QVERIFY2(cell.color == expected, qPrintable(cell.date.toString(Qt::ISODate)));
    }
}

void TestMiniCalendar::weekStartsOnSundayInAnyLocale_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::newRow("German: Monday first") << QLocale(QLocale::German, QLocale::Germany);
    QTest::newRow("C: Monday first") << QLocale::c();
    QTest::newRow("Arabic (Egypt): Saturday first") << QLocale(QLocale::Arabic, QLocale::Egypt);
    QTest::newRow("Korean") << QLocale(QLocale::Korean, QLocale::SouthKorea);
}

void TestMiniCalendar::weekStartsOnSundayInAnyLocale()
{
    QFETCH(QLocale, locale);
    // A default-constructed QLocale takes the current default, kept here to be put back.
    const QLocale saved;
    QLocale::setDefault(locale);
    // Built without the Calendar helper, which sets the first day itself and would hide the
    // control's own default.
    CFPSMiniCalendarCtrl ctrl(nullptr, QDate(2026, 12, 18));
    ctrl.setLocale(locale);
    ctrl.Create(nullptr, QRect(0, 0, 163, 143), 0x50000400, 32998);
    ctrl.Layout();
    // Restored before the checks, because a failing QCOMPARE returns at once and would leave the
    // changed locale to later tests.
    QLocale::setDefault(saved);
    QCOMPARE(ctrl.GetFirstDayOfWeek(), 1);
    QCOMPARE(ctrl.DayNames(), CFPSMiniCalendarCtrl::SundayFirstNames());
    // 1 December 2026 is a Tuesday, so a week beginning on Sunday starts two days earlier.
    QCOMPARE(ctrl.FirstGridDate(), QDate(2026, 11, 29));
    QCOMPARE(ctrl.DayCells().front().date.dayOfWeek(), int(Qt::Sunday));
}

void TestMiniCalendar::todayIsMarkedOnlyWhereItIs()
{
    Calendar c;
    int marked = 0;
    for (const auto &cell : c.ctrl.DayCells()) {
        if (cell.today) {
            ++marked;
            QCOMPARE(cell.date, QDate(2026, 12, 18));
        }
    }
    QCOMPARE(marked, 1);
    // Another month shown: today is not in the grid, so nothing is marked.
    c.ctrl.SetCurrentMonthAndYear(3, 2027);
    for (const auto &cell : c.ctrl.DayCells())
        QVERIFY(!cell.today);

    // Drawn differently from the same number on a day that is not today.
    c.ctrl.SetCurrentMonthAndYear(12, 2026);
    // Shows the same month at the same size, but its today is 5 January 2026, outside this grid,
    // so its 18th is drawn unmarked.
    CFPSMiniCalendarCtrl other(nullptr, QDate(2026, 1, 5));
    other.Create(nullptr, QRect(0, 0, 163, 143), 0x50000400, 32998);
    other.SetCurrentMonthAndYear(12, 2026);
    other.Layout();
    QRect todayRect;
    for (const auto &cell : c.ctrl.DayCells())
        if (cell.today)
            todayRect = cell.rect;
    // One rectangle serves both pictures because both controls have the same layout.
    const QImage a = c.ctrl.grab().toImage().copy(todayRect);
    const QImage b = other.grab().toImage().copy(todayRect);
    // Without a cell marked as today the rectangle would be null, and QImage::copy would then take
    // the whole image and make the comparison meaningless.
    QVERIFY(!todayRect.isEmpty());
    QVERIFY(a != b);
    // Saves a picture for viewing when the variable names a folder; the result of the test does
    // not depend on it.
    if (qEnvironmentVariableIsSet("ORVO_SHOTS"))
        c.ctrl.grab().save(qEnvironmentVariable("ORVO_SHOTS") + QStringLiteral("/minical_today.png"));
}

void TestMiniCalendar::gridStartsOnTheChosenFirstDay_data()
{
    QTest::addColumn<int>("firstDay");
    QTest::addColumn<QDate>("firstCell");
    QTest::addColumn<QString>("firstName");
    // December 2026 begins on a Tuesday.
    QTest::newRow("Sunday") << 1 << QDate(2026, 11, 29) << QStringLiteral("일");
    QTest::newRow("Monday") << 2 << QDate(2026, 11, 30) << QStringLiteral("월");
    QTest::newRow("Tuesday: the first itself") << 3 << QDate(2026, 12, 1) << QStringLiteral("화");
}

void TestMiniCalendar::gridStartsOnTheChosenFirstDay()
{
    QFETCH(int, firstDay);
    QFETCH(QDate, firstCell);
    QFETCH(QString, firstName);
    Calendar c(firstDay);
    QCOMPARE(c.ctrl.DayCells().front().date, firstCell);
    // The last of 42 cells lies 41 days after the first: from 29 November the grid ends on 9
    // January.
    QCOMPARE(c.ctrl.DayCells().back().date, firstCell.addDays(41));
    QCOMPARE(c.ctrl.DayNames().first(), firstName);
}

void TestMiniCalendar::fitsThePopupArea()
{
    Calendar c;
    c.ctrl.Set3DBorder(false);
    // Laid out again so that the size and cells reflect the border change.
    c.ctrl.Layout();
    const QRect area(0, 0, 163, 143);
    QVERIFY(area.contains(QRect(QPoint(0, 0), c.ctrl.size())));
    for (const auto &cell : c.ctrl.DayCells())
        QVERIFY(c.ctrl.rect().contains(cell.rect));
}

void TestMiniCalendar::holdNextMonthRepeats()
{
    Calendar c;
    const QPoint arrow = c.ctrl.ArrowRect(CFPSMiniCalendarCtrl::NextMonth).center();
    // A press without a release starts the hold; the first step comes with the press itself,
    // before any timer.
    QTest::mousePress(&c.ctrl, Qt::LeftButton, {}, arrow);
    // At once: December advances to January of the next year.
    QCOMPARE(c.ctrl.GetCurrentMonth(), 1);
    QCOMPARE(c.ctrl.GetCurrentYear(), 2027);
    QVERIFY(c.ctrl.IsTimerRunning(CFPSMiniCalendarCtrl::TimerHoldDelay));
    QVERIFY(!c.ctrl.IsTimerRunning(CFPSMiniCalendarCtrl::TimerRepeat));

    // After the first second the repeat timer takes over.
    c.ctrl.OnTimer(CFPSMiniCalendarCtrl::TimerHoldDelay);
    QCOMPARE(c.ctrl.GetCurrentMonth(), 1);
    QVERIFY(c.ctrl.IsTimerRunning(CFPSMiniCalendarCtrl::TimerRepeat));
    // Each repeat tick moves one month, so two of them go from January to March.
    c.ctrl.OnTimer(CFPSMiniCalendarCtrl::TimerRepeat);
    c.ctrl.OnTimer(CFPSMiniCalendarCtrl::TimerRepeat);
    QCOMPARE(c.ctrl.GetCurrentMonth(), 3);

    QTest::mouseRelease(&c.ctrl, Qt::LeftButton, {}, arrow);
    QVERIFY(!c.ctrl.IsTimerRunning(CFPSMiniCalendarCtrl::TimerHoldDelay));
    QVERIFY(!c.ctrl.IsTimerRunning(CFPSMiniCalendarCtrl::TimerRepeat));
    c.ctrl.OnTimer(CFPSMiniCalendarCtrl::TimerRepeat); // a late tick after release changes nothing
    QCOMPARE(c.ctrl.GetCurrentMonth(), 3);

    // The real timers: one second, then a step every 100 ms.
    QTest::mousePress(&c.ctrl, Qt::LeftButton, {}, arrow);
    QCOMPARE(c.ctrl.GetCurrentMonth(), 4);
    QTest::qWait(600);
    // Still within the first second, so only the step made by the press has happened.
    QCOMPARE(c.ctrl.GetCurrentMonth(), 4);
    // Going from 4 to 6 takes two repeat steps. The test is for at least 6 because more ticks may
    // pass between two looks.
    QTRY_VERIFY_WITH_TIMEOUT(c.ctrl.GetCurrentMonth() >= 6, 5000);
    QTest::mouseRelease(&c.ctrl, Qt::LeftButton, {}, arrow);
}

void TestMiniCalendar::arrowsWrapMonthsAndYears_data()
{
    QTest::addColumn<int>("arrow");
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("expectedMonth");
    QTest::addColumn<int>("expectedYear");
    QTest::newRow("previous month from January")
        << int(CFPSMiniCalendarCtrl::PrevMonth) << 1 << 2026 << 12 << 2025;
    QTest::newRow("next year") << int(CFPSMiniCalendarCtrl::NextYear) << 5 << 2026 << 5 << 2027;
    QTest::newRow("previous year") << int(CFPSMiniCalendarCtrl::PrevYear) << 5 << 2026 << 5 << 2025;
    // December 9999 is the last month: the click neither wraps to January nor moves the year.
    QTest::newRow("not past 9999") << int(CFPSMiniCalendarCtrl::NextMonth) << 12 << 9999 << 12 << 9999;
}

void TestMiniCalendar::arrowsWrapMonthsAndYears()
{
    QFETCH(int, arrow);
    QFETCH(int, month);
    QFETCH(int, year);
    QFETCH(int, expectedMonth);
    QFETCH(int, expectedYear);
    Calendar c;
    c.ctrl.SetCurrentMonthAndYear(month, year);
    // The data column holds plain ints, so the arrow is cast back to its enum here.
    const QPoint at = c.ctrl.ArrowRect(CFPSMiniCalendarCtrl::Arrow(arrow)).center();
    QTest::mouseClick(&c.ctrl, Qt::LeftButton, {}, at);
    QCOMPARE(c.ctrl.GetCurrentMonth(), expectedMonth);
    QCOMPARE(c.ctrl.GetCurrentYear(), expectedYear);
}

void TestMiniCalendar::clickOnGreyedNextMonthDay()
{
    Calendar c;
    QSignalSpy notify(&c.ctrl, &CFPSMiniCalendarCtrl::notify);
    const auto &cells = c.ctrl.DayCells();
    // Searched from the end, since from the front the first greyed cell would be 29 November. Here
    // it is the last cell, 9 January 2027.
    const auto it =
        std::find_if(cells.rbegin(), cells.rend(), [](const auto &cell) { return !cell.inMonth; });
    QVERIFY(it != cells.rend());
    const QDate target = it->date;
    QCOMPARE(target.month(), 1); // the trailing days belong to January
    QCOMPARE(it->color, kOtherMonth);

    QTest::mousePress(&c.ctrl, Qt::LeftButton, {}, it->rect.center());
    QCOMPARE(notify.count(), 0); // the notice comes when the click ends
    QTest::mouseRelease(&c.ctrl, Qt::LeftButton, {}, it->rect.center());
    QCOMPARE(notify.count(), 1);
    QCOMPARE(notify.at(0).at(0).toInt(), 32998);
    QCOMPARE(notify.at(0).at(1).toInt(), CFPSMiniCalendarCtrl::NM_CLICK);
    // A single click selects one day, so start and end are both that date, even though it lies
    // outside the month shown.
    QCOMPARE(c.ctrl.GetSelectionStart(), target);
    QCOMPARE(c.ctrl.GetSelectionEnd(), target);
}

void TestMiniCalendar::setDateInvalidClearsSelection()
{
    Calendar c;
    // A valid date comes first, so that the clearing below has a selection to remove.
    c.ctrl.SetDate(QDate(2026, 12, 3));
    QCOMPARE(c.ctrl.GetSelectionStart(), QDate(2026, 12, 3));
    c.ctrl.SetDate(QDate());
    QVERIFY(!c.ctrl.GetSelectionStart().isValid());
    QVERIFY(!c.ctrl.GetSelectionEnd().isValid());
}

// The control is a widget and gets grabbed and clicked, so this needs the full QApplication that
// QTEST_MAIN provides.
QTEST_MAIN(TestMiniCalendar)
#include "tst_fpsminicalendarctrl.moc"
