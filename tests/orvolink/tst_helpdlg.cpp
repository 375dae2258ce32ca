/*
 * Drives the help dialog in its three layouts and checks which controls it builds, what it answers
 * and how it lays out text. SetMode() and the text members are set first; then either Build()
 * creates the controls for inspection without a modal loop, or Run() shows the dialog modally
 * while a queued callback presses its buttons. Controls are found by object name or by control id,
 * so those names and ids are part of what the tests rely on. The wrapping function is static and
 * is tested without a dialog.
 */
#include "orvolink/helpdlg.h"
#include "skin/orvostatic.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QFontMetrics>
#include <QTimer>
#include <QtTest>

namespace {

// Runs the dialog modally and lets `act` answer it once it is up.
int Run(CHelpDlg &dlg, const std::function<void(CHelpDlg &)> &act)
{
    // The zero timer fires only once an event loop runs, and DoModal() starts that loop, so `act`
    // meets a dialog that is already up. It has to close the dialog, or DoModal() does not return.
    QTimer::singleShot(0, &dlg, [&] { act(dlg); });
    return dlg.DoModal();
}

void Click(CHelpDlg &dlg, const char *name)
{
    // QAbstractButton covers push buttons and skinned buttons alike. The check returns from this
    // helper only, not from the test that called it.
    auto *b = dlg.findChild<QAbstractButton *>(QLatin1String(name));
    QVERIFY2(b, name);
    b->click();
}

} // namespace

class TestHelpDlg : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void layouts_data();
    void layouts();
    void results_data();
    void results();
    void escapeDoesNotClose();
    void wrapsOnlyAtBlanks_data();
    void wrapsOnlyAtBlanks();
    void messageLinesStayWhole_data();
    void messageLinesStayWhole();
};

void TestHelpDlg::layouts_data()
{
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("second");
    QTest::addColumn<bool>("cancel");
    QTest::addColumn<bool>("check");
    // The two mode numbers choose the extra controls together: a cancel button comes only with
    // (1,1), the check box only with (1,0), and the OK button is expected in each row.
    QTest::newRow("(0,1) notice") << 0 << 1 << false << false;
    QTest::newRow("(1,1) question") << 1 << 1 << true << false;
    QTest::newRow("(1,0) suppressible notice") << 1 << 0 << false << true;
}

void TestHelpDlg::layouts()
{
    QFETCH(int, first);
    QFETCH(int, second);
    QFETCH(bool, cancel);
    QFETCH(bool, check);
    CHelpDlg dlg;
    dlg.SetMode(first, second);
    dlg.m_strTitle = QStringLiteral("경고");
    dlg.m_strMessage = QStringLiteral("첫 줄\r\n둘째 줄");
    dlg.Build();
    QVERIFY(dlg.findChild<QAbstractButton *>(QStringLiteral("helpOk")));
    // Comparing presence with the flag tests both directions: a control that should not be there
    // fails the row just as a lacking one does.
    QCOMPARE(dlg.findChild<QAbstractButton *>(QStringLiteral("helpCancel")) != nullptr, cancel);
    QCOMPARE(dlg.findChild<QCheckBox *>(QStringLiteral("helpNotShowAgain")) != nullptr, check);
    auto *title = dlg.GetDlgItem(COrvoDlg::IDC_TITLE);
    QVERIFY(title);
    QCOMPARE(title->property("text").toString(), QStringLiteral("경고"));
}

void TestHelpDlg::results_data()
{
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("second");
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("notShowAgain");

    // OK and Enter answer 1, while cancel and the title-bar close answer 2, so a caller sees
    // closing a notice as distinct from confirming it.
    QTest::newRow("notice OK") << 0 << 1 << QStringLiteral("ok") << 1 << 0;
    QTest::newRow("notice title-bar close") << 0 << 1 << QStringLiteral("close") << 2 << 0;
    QTest::newRow("question OK") << 1 << 1 << QStringLiteral("ok") << 1 << 0;
    QTest::newRow("question cancel") << 1 << 1 << QStringLiteral("cancel") << 2 << 0;
    QTest::newRow("question Enter confirms") << 1 << 1 << QStringLiteral("enter") << 1 << 0;
    QTest::newRow("suppressible, left ticked") << 1 << 0 << QStringLiteral("ok") << 1 << 0;
    // The tick is reported in m_nNotShowAgain only; the answer stays 1, as for a plain OK.
    QTest::newRow("suppressible, do not show again") << 1 << 0 << QStringLiteral("tick+ok") << 1 << 1;
}

void TestHelpDlg::results()
{
    QFETCH(int, first);
    QFETCH(int, second);
    QFETCH(QString, action);
    QFETCH(int, result);
    QFETCH(int, notShowAgain);

    CHelpDlg dlg;
    dlg.SetMode(first, second);
    dlg.m_strTitle = QStringLiteral("알림");
    dlg.m_strMessage = QStringLiteral("싱크가 정상적으로 완료되었습니다");
    const int answer = Run(dlg, [&](CHelpDlg &d) {
        if (action == QLatin1String("ok"))
            Click(d, "helpOk");
        else if (action == QLatin1String("cancel"))
            Click(d, "helpCancel");
        else if (action == QLatin1String("close"))
            qobject_cast<QAbstractButton *>(d.GetDlgItem(COrvoDlg::IDC_CLOSE))->click();
        else if (action == QLatin1String("enter"))
            QTest::keyClick(&d, Qt::Key_Return);
        else if (action == QLatin1String("tick+ok")) {
            d.findChild<QCheckBox *>(QStringLiteral("helpNotShowAgain"))->setChecked(true);
            Click(d, "helpOk");
        }
    });
    QCOMPARE(answer, result);
    // Read after the modal loop has ended, so the dialog must keep the tick's value past its
    // closing.
    QCOMPARE(dlg.m_nNotShowAgain, notShowAgain);
}

void TestHelpDlg::escapeDoesNotClose()
{
    CHelpDlg dlg;
    dlg.SetMode(1, 1);
    dlg.m_strMessage = QStringLiteral("?");
    bool stillOpen = false;
    const int answer = Run(dlg, [&](CHelpDlg &d) {
        QTest::keyClick(&d, Qt::Key_Escape);
        // Recorded before the click, because once DoModal() has returned the dialog is closed in
        // either case. The click on cancel is also what ends the loop.
        stillOpen = d.isVisible();
        Click(d, "helpCancel");
    });
    QVERIFY(stillOpen);
    QCOMPARE(answer, 2);
}

void TestHelpDlg::wrapsOnlyAtBlanks_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("width");
    QTest::newRow("Korean sentence, narrow")
        << QStringLiteral("작은 할일의 중요도는 할일의 중요도 보다 높을 수 없어요!") << 120;
    // The line feed forces one break, and the width of 90 applies to each of the two paragraphs
    // separately.
    QTest::newRow("hard breaks kept") << QStringLiteral("아웃룩과 동기화\n합니다. 계속할까요?") << 90;
    QTest::newRow("mixed scripts") << QStringLiteral("Orvo캘린더와 아웃룩의 데이터를 싱크합니다.") << 100;
}

void TestHelpDlg::wrapsOnlyAtBlanks()
{
    QFETCH(QString, text);
    QFETCH(int, width);
    const QFontMetrics metrics(QFont(QStringLiteral("Sans"), 9));
    const QStringList lines = CHelpDlg::WrapAtBlanks(text, metrics, width);
    // A single row could satisfy the checks below without a break having been made.
    QVERIFY(lines.size() > 1);
    // Joining the rows back with the blanks they replaced gives the text: nothing cut inside a word.
    QStringList paragraphs;
    for (const QString &paragraph : text.split(QLatin1Char('\n')))
        paragraphs << paragraph.split(QLatin1Char(' ')).join(QLatin1Char(' '));
    QString rebuilt;
    int paragraph = 0;
    QString current;
    for (const QString &line : lines) {
        QVERIFY2(metrics.horizontalAdvance(line) <= width, qPrintable(line));
        QVERIFY2(!line.startsWith(QLatin1Char(' ')) && !line.endsWith(QLatin1Char(' ')), qPrintable(line));
        // For the paragraph "a b c" with the rows "a b" and "c", `current` is first "a b", a
        // proper beginning, and then "a b c", which completes the paragraph and moves on to the
        // next.
        current = current.isEmpty() ? line : current + QLatin1Char(' ') + line;
        if (current == paragraphs.value(paragraph)) {
            ++paragraph;
            current.clear();
        } else {
            // The added blank is what catches a cut inside a word: for the text "a bc", a row "a
            // b" is a prefix, but "a b " is not.
            QVERIFY2(paragraphs.value(paragraph).startsWith(current + QLatin1Char(' ')), qPrintable(current));
        }
    }
    // Rows lost at the end would leave the last paragraph incomplete and this count too small.
    QCOMPARE(paragraph, paragraphs.size());
}

void TestHelpDlg::messageLinesStayWhole_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("detail");
    QTest::addColumn<QStringList>("detailLines");
    QTest::newRow("short notice on one row")
        << QStringLiteral("작은 할일의 중요도는 할일의 중요도 보다 높을 수 없어요!") << QString()
        << QStringList();
    // The detail comes with CR LF breaks and extra breaks at its end. The label has to hold four
    // rows joined by a plain LF, with no CR and no empty row after the last.
    QTest::newRow("help text keeps its own rows")
        << QStringLiteral("Orvo캘린더와 아웃룩의 데이터를 싱크합니다.")
        << QStringLiteral(
               "Orvo캘린더는 캘린더 RFC에 의한 표준적인 룰을 따릅니다만\r\n아웃룩을 비롯하여 "
               "Orvo캘린더까지 대부분의 캘린더는 사용자\r\n편의를 위해 조금씩 다른 방식을 채택하는 "
               "관계로 데이터를\r\n싱크할 때, 중복/깨짐 등의 현상이 나타날 수도 있습니다.\r\n\n")
        << QStringList{QStringLiteral("Orvo캘린더는 캘린더 RFC에 의한 표준적인 룰을 따릅니다만"),
                       QStringLiteral("아웃룩을 비롯하여 Orvo캘린더까지 대부분의 캘린더는 사용자"),
                       QStringLiteral("편의를 위해 조금씩 다른 방식을 채택하는 관계로 데이터를"),
                       QStringLiteral("싱크할 때, 중복/깨짐 등의 현상이 나타날 수도 있습니다.")};
}

void TestHelpDlg::messageLinesStayWhole()
{
    QFETCH(QString, message);
    QFETCH(QString, detail);
    QFETCH(QStringList, detailLines);
    CHelpDlg dlg;
    dlg.SetMode(0, 1);
    dlg.m_strTitle = QStringLiteral("도움말");
    dlg.m_strMessage = message;
    dlg.m_strDetail = detail;
    dlg.Build();
    auto *shown = dlg.findChild<QWidget *>(QStringLiteral("helpMessage"));
    QVERIFY(shown);
    QCOMPARE(shown->property("text").toString(), message);
    // Measured with the control's own font, since the width in another font would say nothing
    // about whether this text fits.
    QVERIFY(QFontMetrics(static_cast<COrvoStatic *>(shown)->TextFont()).horizontalAdvance(message) <=
            shown->width());
    if (!detailLines.isEmpty()) {
        auto *small = dlg.findChild<QWidget *>(QStringLiteral("helpDetail"));
        QVERIFY(small);
        QCOMPARE(small->property("text").toString().split(QLatin1Char('\n')), detailLines);
        for (const QString &line : detailLines)
            QVERIFY2(QFontMetrics(static_cast<COrvoStatic *>(small)->TextFont()).horizontalAdvance(line) <=
                         small->width(),
                     qPrintable(line));
        // The detail text must end above the OK button, however many rows it has.
        QVERIFY(small->geometry().bottom() < dlg.findChild<QWidget *>(QStringLiteral("helpOk"))->y());
    }
    QVERIFY(dlg.width() <= 480);
    // Pictures are written only on request. The row's tag becomes the file name, so "short notice
    // on one row" gives helpdlg_short_notice_on_one_row.png.
    if (qEnvironmentVariableIsSet("ORVO_SHOTS")) {
        dlg.show();
        dlg.grab().save(qEnvironmentVariable("ORVO_SHOTS") +
                        QStringLiteral("/helpdlg_%1.png")
                            .arg(QString::fromLatin1(QTest::currentDataTag())
                                     .replace(QLatin1Char(' '), QLatin1Char('_'))));
    }
}

// Widgets and font metrics need a GUI application, so the guiless main would not do here.
QTEST_MAIN(TestHelpDlg)
#include "tst_helpdlg.moc"
