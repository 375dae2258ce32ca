#include "orvolink/helpdlg.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QTimer>
#include <QtTest>

namespace {

// Runs the dialog modally and lets `act` answer it once it is up.
int Run(CHelpDlg &dlg, const std::function<void(CHelpDlg &)> &act)
{
    QTimer::singleShot(0, &dlg, [&] { act(dlg); });
    return dlg.DoModal();
}

void Click(CHelpDlg &dlg, const char *name)
{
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
};

void TestHelpDlg::layouts_data()
{
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("second");
    QTest::addColumn<bool>("cancel");
    QTest::addColumn<bool>("check");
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

    QTest::newRow("notice OK") << 0 << 1 << QStringLiteral("ok") << 1 << 0;
    QTest::newRow("notice title-bar close") << 0 << 1 << QStringLiteral("close") << 2 << 0;
    QTest::newRow("question OK") << 1 << 1 << QStringLiteral("ok") << 1 << 0;
    QTest::newRow("question cancel") << 1 << 1 << QStringLiteral("cancel") << 2 << 0;
    QTest::newRow("question Enter confirms") << 1 << 1 << QStringLiteral("enter") << 1 << 0;
    QTest::newRow("suppressible, left ticked") << 1 << 0 << QStringLiteral("ok") << 1 << 0;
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
        stillOpen = d.isVisible();
        Click(d, "helpCancel");
    });
    QVERIFY(stillOpen);
    QCOMPARE(answer, 2);
}

QTEST_MAIN(TestHelpDlg)
#include "tst_helpdlg.moc"
