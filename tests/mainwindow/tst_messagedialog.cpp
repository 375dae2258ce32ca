/*
 * Opens the real message dialog in three modes, clicks a button in it and compares what the call
 * returns. MessageDialog::Show blocks until the dialog closes, so the click is queued beforehand
 * and runs inside the dialog's own event loop. The rows vary the mode, the tick and the button.
 */
#include "mainwindow/messagedialog.h"
#include "orvolink/helpdlg.h"
#include "service/windowopener.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QTimer>
#include <QtTest>

// The message dialog as the windows reach it through WindowOpener::Message: a notice and a question answer
// OK, the suppressible notice answers the "다시 보지 않기" tick.
class TestMessageDialog : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void messageAnswers_data();
    void messageAnswers();
};

void TestMessageDialog::messageAnswers_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("tick");
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("answer");
    QTest::newRow("notice OK") << int(WindowOpener::kMessageNotice) << false << "helpOk" << true;
    QTest::newRow("question cancelled")
        << int(WindowOpener::kMessageQuestion) << false << "helpCancel" << false;
    QTest::newRow("question OK") << int(WindowOpener::kMessageQuestion) << false << "helpOk" << true;
    QTest::newRow("suppressible, not ticked")
        << int(WindowOpener::kMessageSuppressible) << false << "helpOk" << false;
    QTest::newRow("suppressible, ticked")
        << int(WindowOpener::kMessageSuppressible) << true << "helpOk" << true;
}

void TestMessageDialog::messageAnswers()
{
    QFETCH(int, mode);
    QFETCH(bool, tick);
    QFETCH(QString, button);
    // Show could return without the queued lambda having reached a dialog; this flag makes such a
    // run fail.
    bool seen = false;
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<CHelpDlg *>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        seen = true;
        auto *box = dialog->findChild<QCheckBox *>(QStringLiteral("helpNotShowAgain"));
        // The tick box must exist in the suppressible mode and be absent in the others, which is
        // why tick is true only in a suppressible row.
        QCOMPARE(box != nullptr, mode == WindowOpener::kMessageSuppressible);
        if (tick)
            box->setChecked(true);
        auto *b = dialog->findChild<QAbstractButton *>(button);
        QVERIFY(b);
        b->click();
    });
    QFETCH(bool, answer);
    QCOMPARE(MessageDialog::Show(nullptr, QStringLiteral("알림"), QStringLiteral("본문"), mode), answer);
    QVERIFY(seen);
}

QTEST_MAIN(TestMessageDialog)
#include "tst_messagedialog.moc"
