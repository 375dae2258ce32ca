/*
 * Exercises the small controls shared by the editors: the date box with its calendar popup, an
 * owner-drawn combo box, the calendar list, the alarm row and the dialog asking how much of a
 * repeating event to change. Input goes in as real Qt events or button clicks, and drawing is
 * checked by painting an entry into an image and reading pixels. The date box tests go through one
 * static reference to the current popup, which ClickBox returns after each click. Popups go away
 * through the event loop, so the tests hold them in QPointer and wait for the pointer to clear.
 */
#include "calendar/fpsminicalendarctrl.h"
#include "calendar/monthdlg.h"
#include "editors/alarmrow.h"
#include "editors/categorylist.h"
#include "editors/comboboxsuper.h"
#include "editors/dlgsetrecurrence.h"
#include "editors/myedit.h"
#include "service/calendarrequests.h"

#include "service/servicetestsession.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QPainter>
#include <QPointer>
#include <QRadioButton>
#include <QSignalSpy>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// A fixed day, so that tests falling back to today do not depend on the clock.
const QDate kToday(2026, 12, 18);

// Today has to be set before the click, because the popup opens during it and takes its starting
// date then. The result is a QPointer because the popup can be deleted while the test still refers
// to it.
QPointer<CMonthDlg> ClickBox(CMyEdit &box)
{
    box.SetToday(kToday);
    QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(5, 5));
    return CMonthDlg::Current();
}

// The day must be among the cells the calendar currently shows. If it is not, the check leaves
// this helper before the end iterator is used, but the calling test goes on.
void ClickDay(CMonthDlg *dlg, const QDate &day)
{
    const auto &cells = dlg->Calendar()->DayCells();
    auto it = std::find_if(cells.begin(), cells.end(), [&](const auto &c) { return c.date == day; });
    QVERIFY(it != cells.end());
    QTest::mouseClick(dlg->Calendar(), Qt::LeftButton, {}, it->rect.center());
}

// Types text the way a keyboard does (QTest's key clicks take Latin-1 only).
void Type(QWidget *widget, const QString &text)
{
    for (const QChar c : text) {
        // The key code is 0, so the widget can only go by the event's text. Each character is sent
        // directly to the widget and handled before the next one.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(widget, &press);
    }
}

// The leftmost column of `image` holding a pixel far from white.
int FirstInkColumn(const QImage &image, const QColor &background)
{
    // Columns form the outer loop, so the first hit is the leftmost one. The threshold of 60 grey
    // levels skips faint antialiased edges, and -1 means nothing was drawn.
    for (int x = 0; x < image.width(); ++x)
        for (int y = 0; y < image.height(); ++y)
            if (qAbs(qGray(image.pixel(x, y)) - qGray(background.rgb())) > 60)
                return x;
    return -1;
}

} // namespace

class TestEditorControls : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void dateBoxOpensOnItsDateAndTakesThePickedDay();
    void dateBoxOpensOnToday_data();
    void dateBoxOpensOnToday();
    void dateBoxNoDateAndKeyboard();
    void oneCurrentPopup();
    void typedDateIsAnnouncedWhenDone();
    void comboEntryObjects();
    void comboDrawsImagesAndColumns();
    void categoryListDrawsColours();
    void alarmRowLeadFollowsTheBoxes_data();
    void alarmRowLeadFollowsTheBoxes();
    void scopeDialog_data();
    void scopeDialog();
    void scopeDialogCancel();
};

void TestEditorControls::dateBoxOpensOnItsDateAndTakesThePickedDay()
{
    QWidget owner;
    auto *box = new CMyEdit(&owner);
    box->setGeometry(10, 10, 120, 20);
    owner.show();
    box->WriteText(u"2027년 03월 09일"_s);
    // Attached after the first WriteText, so the single signal expected below belongs to the
    // picked day.
    QSignalSpy written(box, &CMyEdit::dateWritten);
    QPointer<CMonthDlg> dlg = ClickBox(*box);
    QVERIFY(dlg);
    QCOMPARE(dlg->GetDate(), QDate(2027, 3, 9));
    // The editors' boxes are mode 0: no "마감일 없음".
    QVERIFY(!dlg->findChild<QWidget *>(u"monthNoDate"_s)->isVisible());
    ClickDay(dlg, QDate(2027, 3, 17));
    QCOMPARE(box->text(), u"2027년 03월 17일"_s);
    QCOMPARE(box->Date(), QDate(2027, 3, 17));
    QCOMPARE(written.count(), 1);
    // The popup is deleted after the click returns, so the test must let the event loop run until
    // the pointer clears.
    QTRY_VERIFY(dlg.isNull());
}

// Texts that give no valid date: nothing at all, the "no due date" wording and a month out of
// range.
void TestEditorControls::dateBoxOpensOnToday_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << QString();
    QTest::newRow("마감일 없음") << u"마감일 없음"_s;
    QTest::newRow("month 13") << u"2027년 13월 01일"_s;
}

void TestEditorControls::dateBoxOpensOnToday()
{
    QFETCH(QString, text);
    QWidget owner;
    auto *box = new CMyEdit(&owner);
    box->setGeometry(10, 10, 120, 20);
    owner.show();
    // Puts the text in as it is, including the unreadable one, to see what the popup makes of it.
    box->setText(text);
    QPointer<CMonthDlg> dlg = ClickBox(*box);
    QVERIFY(dlg);
    QCOMPARE(dlg->GetDate(), kToday);
    dlg->close();
    QCOMPARE(box->text(), text); // opening changes nothing
}

void TestEditorControls::dateBoxNoDateAndKeyboard()
{
    QWidget owner;
    auto *box = new CMyEdit(&owner);
    // Mode 1 offers the button for "no date", which mode 0 hides.
    box->SetMode(1);
    box->setGeometry(10, 10, 120, 20);
    owner.show();
    box->WriteText(u"2027년 03월 09일"_s);
    QSignalSpy commands(box, &CMyEdit::command);
    QPointer<CMonthDlg> dlg = ClickBox(*box);
    dlg->findChild<QAbstractButton *>(u"monthNoDate"_s)->click();
    QCOMPARE(box->text(), u"마감일 없음"_s);
    // The notification may arrive only after the click has returned, so it is waited for.
    QTRY_COMPARE(commands.count(), 1);
    QCOMPARE(commands.at(0).at(0).toInt(), 1000);

    // Puts a date back, since the button above replaced it and the cursor check needs a year to
    // stand behind.
    box->WriteText(u"2027년 03월 09일"_s);
    dlg = ClickBox(*box);
    dlg->findChild<QAbstractButton *>(u"monthKeyboard"_s)->click();
    QVERIFY(box->IsTyping());
    // The four digits of 2027 put the cursor at 4, and it gets there only once pending events have
    // run.
    QTRY_COMPARE(box->cursorPosition(), 4); // after the year
}

void TestEditorControls::oneCurrentPopup()
{
    QWidget owner;
    auto *first = new CMyEdit(&owner);
    auto *second = new CMyEdit(&owner);
    first->setGeometry(10, 10, 120, 20);
    second->setGeometry(10, 40, 120, 20);
    owner.show();
    QPointer<CMonthDlg> a = ClickBox(*first);
    QPointer<CMonthDlg> b = ClickBox(*second);
    QVERIFY(b && a != b);
    QCOMPARE(CMonthDlg::Current(), b.data());
    // Opening the second popup also closes the first, which is then deleted through the event
    // loop.
    QTRY_VERIFY(a.isNull());
    // A new box clears the reference.
    CMyEdit third(&owner);
    QVERIFY(!CMonthDlg::Current());
    // Clearing the reference does not close the popup, so it is closed here by hand.
    b->close();
}

void TestEditorControls::typedDateIsAnnouncedWhenDone()
{
    QWidget owner;
    auto *box = new CMyEdit(&owner);
    auto *other = new QLineEdit(&owner);
    box->setGeometry(10, 10, 120, 20);
    other->setGeometry(10, 40, 120, 20);
    owner.show();
    // A widget receives keyboard focus only in the active window, so this comes before setFocus.
    QApplication::setActiveWindow(&owner);
    box->setFocus();
    QSignalSpy written(box, &CMyEdit::dateWritten);
    Type(box, u"2027년 04월 0"_s);
    QVERIFY(box->IsTyping());
    QCOMPARE(written.count(), 0); // half-typed dates are not checked
    Type(box, u"1일"_s);
    // Return ends the typing; only then is the text taken as a date and announced, once.
    QTest::keyClick(box, Qt::Key_Return);
    QCOMPARE(written.count(), 1);
    QVERIFY(!box->IsTyping());
    QCOMPARE(box->Date(), QDate(2027, 4, 1));
}

void TestEditorControls::comboEntryObjects()
{
    CComboBoxSuper combo;
    combo.addItems({u"가"_s, u"나"_s, u"다"_s});
    // GetEntryData creates the entry's object on first use, while EntryData only looks it up. An
    // index outside 0 to 2 gives null from the first one too.
    QVERIFY(!combo.GetEntryData(-1));
    QVERIFY(!combo.GetEntryData(3));
    QVERIFY(!combo.EntryData(1)); // none until asked for
    ComboEntryData *entry = combo.GetEntryData(1);
    QVERIFY(entry);
    QCOMPARE(entry->imageIndex, -1);
    QCOMPARE(entry->textColor, QColor(Qt::black));
    QVERIFY(!entry->bold);
    QCOMPARE(combo.GetEntryData(1), entry); // the same one again
    entry->bold = true;
    combo.GetEntryData(2)->columns[1] = u"열"_s;
    // An entry's object goes with it; the others stay with theirs.
    combo.removeItem(1);
    // Entry 2 has moved up to index 1 and brought its column text along, while entry 0 still has
    // no object.
    QVERIFY(!combo.EntryData(0));
    QCOMPARE(combo.EntryData(1)->columns.at(1), u"열"_s);
    QCOMPARE(combo.m_columnWidths.size(), std::size_t(100));
    combo.SetColumnCount(3);
    // Setting a column count replaces the 100 initial widths with one width of 50 per column.
    QCOMPARE(combo.m_columnWidths, (std::vector<int>{50, 50, 50}));
}

void TestEditorControls::comboDrawsImagesAndColumns()
{
    CComboBoxSuper combo;
    combo.addItem(u"가나다"_s);
    combo.GetEntryData(0)->imageIndex = -1;
    // Each call paints on a new white image, so nothing from an earlier drawing can be mistaken
    // for ink.
    auto draw = [&](bool selected) {
        QImage image(200, 20, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter p(&image);
        combo.DrawEntry(p, image.rect(), 0, selected);
        return image;
    };
    // The text's left edge without images, used as the reference for the indent.
    const int plain = FirstInkColumn(draw(false), Qt::white);
    // 32 pixels cut into pieces of 16 give two images, so index 1 below is the last valid one.
    QImage strip(32, 16, QImage::Format_RGB32);
    strip.fill(Qt::blue);
    combo.SetImageList(strip, 16);
    // No icon for index -1, but the text still moves right by the image width.
    const QImage indented = draw(false);
    QCOMPARE(FirstInkColumn(indented, Qt::white), plain + 16);
    combo.GetEntryData(0)->imageIndex = 1;
    QCOMPARE(draw(false).pixelColor(5, 5), QColor(Qt::blue));
    // Columns: a light grey line at the right edge of every column but the last.
    combo.SetShowImages(false);
    combo.SetColumnCount(2);
    combo.m_columnWidths = {80, 80};
    const QImage columns = draw(false);
    // The first column begins at x = 1 and is 80 wide, so its last pixel is 1 + 79 = 80.
    QCOMPARE(columns.pixelColor(1 + 79, 10), QColor(0xC0, 0xC0, 0xC0));
    // A colour of its own is kept even when selected.
    combo.GetEntryData(0)->textColor = Qt::red;
    const QImage selected = draw(true);
    bool red = false;
    // Searches the first column for strongly red pixels; an ordinary selection text colour would
    // leave none.
    for (int x = 0; x < 80 && !red; ++x)
        for (int y = 0; y < 20 && !red; ++y)
            red = selected.pixelColor(x, y).red() > 200 && selected.pixelColor(x, y).green() < 80;
    QVERIFY(red);
}

// The lead-time list is on while either alarm box is ticked; turning the SMS box off asks nothing.
void TestEditorControls::alarmRowLeadFollowsTheBoxes_data()
{
    QTest::addColumn<bool>("smsToggled"); // else the program box
    QTest::addColumn<bool>("checked");    // the toggled box's new state
    QTest::addColumn<bool>("otherChecked");
    QTest::addColumn<bool>("leadBefore");
    QTest::addColumn<bool>("leadAfter");
    // The expected state is "either box ticked". The state before is the opposite wherever the
    // list has to change, so doing nothing would fail. The SMS rows only switch the box off.
    QTest::newRow("program on") << false << true << false << false << true;
    QTest::newRow("program off, sms off") << false << false << false << true << false;
    QTest::newRow("program off, sms on") << false << false << true << true << true;
    QTest::newRow("sms off, program off") << true << false << false << true << false;
    QTest::newRow("sms off, program on") << true << false << true << true << true;
}

void TestEditorControls::alarmRowLeadFollowsTheBoxes()
{
    QFETCH(bool, smsToggled);
    QFETCH(bool, checked);
    QFETCH(bool, otherChecked);
    QFETCH(bool, leadBefore);
    QFETCH(bool, leadAfter);
    QCheckBox other;
    other.setChecked(otherChecked);
    QComboBox lead;
    lead.setEnabled(leadBefore);
    if (smsToggled) {
        ServiceTestSession t; // nothing listens: the box going off must not ask the service
        CalendarRequests requests(t.session);
        // True means the change was accepted.
        QVERIFY(AlarmRow::SmsToggled(checked, other, lead, requests));
    } else {
        AlarmRow::ProgramToggled(checked, other, lead);
    }
    QCOMPARE(lead.isEnabled(), leadAfter);
}

void TestEditorControls::categoryListDrawsColours()
{
    CalendarList list;
    _comboItem own;
    own.name = u"내 일정"_s;
    own.id = u"11"_s;
    own.color = MakeColorRef(0x20, 0x80, 0x20);
    own.status = u"NORMAL"_s;
    // Copied from the first entry, so the two differ in name, id and status but share the colour.
    _comboItem shared = own;
    shared.name = u"팀 일정"_s;
    shared.id = u"12"_s;
    shared.status = u"SHARED"_s;
    list.items = {own, shared, AddCategoryEntry()};
    list.hasAddEntry = true;
    CCategoryList box;
    // The box receives a pointer. The list is declared first and so outlives it.
    box.SetCalendars(&list);
    QCOMPARE(box.count(), 3);
    QCOMPARE(box.itemText(0), u" 내 일정"_s);
    QCOMPARE(box.itemText(1), u"(공유)팀 일정"_s);
    // The text id "12" is stored as a number, and the entry for adding a calendar gets 0.
    QCOMPARE(box.itemData(1).toInt(), 12);
    QCOMPARE(box.itemData(2).toInt(), 0);
    QImage image(120, 18, QImage::Format_RGB32);
    image.fill(Qt::gray);
    QPainter p(&image);
    box.DrawEntry(p, image.rect(), 0, true);
    // Painting must be finished before the image's pixels are read.
    p.end();
    QCOMPARE(image.pixelColor(60, 3), QColor(0x20, 0x80, 0x20)); // filled with the calendar colour
    QCOMPARE(image.pixelColor(0, 0), QColor(Qt::black));         // selected: framed in black
}

// The scope is 1 for the chosen day, 2 for it and those after, and 3 for all. An empty click
// column keeps the default.
void TestEditorControls::scopeDialog_data()
{
    QTest::addColumn<bool>("deleteMode");
    QTest::addColumn<bool>("first");
    QTest::addColumn<QString>("click");
    QTest::addColumn<int>("scope");
    QTest::newRow("change, default one day") << false << false << QString() << 1;
    QTest::newRow("change following") << false << false << u"IDC_AFTER"_s << 2;
    QTest::newRow("delete all") << true << false << u"IDC_ALL"_s << 3;
    QTest::newRow("delete the first occurrence") << true << true << u"IDC_ALL"_s << 3;
}

void TestEditorControls::scopeDialog()
{
    QFETCH(bool, deleteMode);
    QFETCH(bool, first);
    QFETCH(QString, click);
    QFETCH(int, scope);
    CDlgSetRecurrence dlg;
    // Both flags are set before Build, which puts the wording and the enabled choices in place.
    dlg.m_bDeleteMode = deleteMode;
    dlg.m_bFirstOccurrence = first;
    dlg.Build();
    const QString verb = deleteMode ? u"삭제"_s : u"수정"_s;
    QCOMPARE(dlg.findChild<QWidget *>(u"IDC_SENTENCE1"_s)->property("text").toString(),
             verb + u"하려는 일정은"_s);
    auto *oneDay = dlg.findChild<QRadioButton *>(u"IDC_ONEDAY"_s);
    auto *after = dlg.findChild<QRadioButton *>(u"IDC_AFTER"_s);
    QCOMPARE(oneDay->text(), u"지금 선택한 일정만 "_s + verb + u"합니다."_s);
    QCOMPARE(dlg.findChild<QRadioButton *>(u"IDC_ALL"_s)->text(),
             u"모든 반복일정을 "_s + verb + u"합니다."_s);
    QVERIFY(oneDay->isChecked());
    // On the first occurrence the choice "from here on" is disabled.
    QCOMPARE(after->isEnabled(), !first);
    if (!click.isEmpty())
        dlg.findChild<QRadioButton *>(click)->click();
    // DoModal blocks in its own event loop, so the click has to be queued beforehand and runs once
    // that loop starts.
    QTimer::singleShot(0, &dlg, [&] { dlg.findChild<QAbstractButton *>(u"IDOK"_s)->click(); });
    QCOMPARE(dlg.DoModal(), 1);
    QCOMPARE(dlg.m_nScope, scope);
}

void TestEditorControls::scopeDialogCancel()
{
    CDlgSetRecurrence dlg;
    dlg.Build();
    QTimer::singleShot(0, &dlg, [&] { dlg.findChild<QAbstractButton *>(u"IDCANCEL"_s)->click(); });
    // Cancel returns 2, as opposed to 1 for OK, so callers can tell them apart without looking at
    // the scope.
    QCOMPARE(dlg.DoModal(), 2);
}

QTEST_MAIN(TestEditorControls)
#include "tst_editorcontrols.moc"
