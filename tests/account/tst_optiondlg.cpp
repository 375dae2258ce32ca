// The options window offscreen: the transparency follows the slider live and goes back on cancel, the
// auto-start entry follows its box, the lock time stays while the lock is off, and the synchronisation
// page exists (and is stored) only while signed in.
#include "account/appenvoptiondlg.h"
#include "account/optiondlg.h"
#include "account/optionwindows.h"
#include "orvokit/platform/autostart.h"
#include "orvolink/outlookoptiondlg.h"
#include "service/settingsstore.h"
#include "skin/lumslider.h"
#include "skin/orvobutton.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include "service/servicetestsession.h"
#include "support/localserviceprocess.h"
#include "support/recordingmessages.h"

using namespace Qt::StringLiterals;

// The dialog tests write starting settings, let Run() operate the modal dialog, and compare the
// settings after it closed. The notice test uses the general page alone, and the statistics test
// needs no dialog at all.
class TestOptionDlg : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void sliderThenCancelPutsTransparencyBack();
    void sliderThenOkKeepsIt();
    void autoStartClearedRemovesTheEntry();
    void lockBoxClearedLeavesLockTime();
    void signedOutHasNoSyncPage();
    void signedInStoresTheSyncPage();
    void categoryNoticeAndLockHelp_data();
    void categoryNoticeAndLockHelp();
    void statisticsPostGivesUpQuickly();

private:
    // Runs the dialog; `steps` act on it once its pages exist and end it.
    int Run(CAppEnvOptionDlg &dlg, const std::function<void()> &steps, const QString &grab = {});
    // Gives each test its own copy, to which it can add callbacks before building a page or
    // dialog.
    OptionPageDeps Deps();
    void Click(CAppEnvOptionDlg &dlg, const char *name);

    // The order matters at destruction: the settings store holds a reference to the auto-start
    // entry, so it is declared after it and goes first.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<AutoStartEntry> m_autoStart;
    std::unique_ptr<SettingsStore> m_settings;
    std::unique_ptr<COrvoDlg> m_main;
    // One entry for each statistics post, holding its notimode. An empty list proves that nothing
    // was posted.
    QList<int> m_statistics;
};

void TestOptionDlg::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    // The entry is created under the temporary folder, so the tests never touch the auto-start of
    // the user running them.
    m_autoStart = CreateAutoStartEntry(m_dir->filePath(u"config"_s));
    SettingsKey key;
    key.iniFile = m_dir->filePath(u"settings.ini"_s);
    m_settings = std::make_unique<SettingsStore>(key, *m_autoStart);
    m_main = std::make_unique<COrvoDlg>(102);
    // The main window gets the same key as m_settings, so both work on the one temporary file.
    m_main->SetSettingsKey(key);
    m_statistics.clear();
}

OptionPageDeps TestOptionDlg::Deps()
{
    // The callbacks start out empty. Only what the dialog tests need is filled in below, and
    // categoryNoticeAndLockHelp() adds its own message and page opener.
    OptionPageDeps deps{*m_settings, nullptr, {}, {}, {}, {}, {}};
    deps.mainWindow = m_main.get();
    deps.autoStartCommand = u"/opt/orvoplan/Orvoplan"_s;
    // Records the post instead of sending it, so no service is needed here.
    deps.postStatistics = [this](int notimode) { m_statistics << notimode; };
    return deps;
}

int TestOptionDlg::Run(CAppEnvOptionDlg &dlg, const std::function<void()> &steps, const QString &grab)
{
    // DoModal() blocks, so the steps are queued first and run from the dialog's own event loop.
    // With the dialog as context, the timer is dropped if the dialog goes away before it fires.
    QTimer::singleShot(0, &dlg, [&dlg, steps, grab] {
        // The steps below fail on their own when the page never came.
        [[maybe_unused]] const bool shown =
            QTest::qWaitFor([&dlg] { return dlg.GeneralPage() != nullptr; }, 3000);
        QTest::qWait(2 * CAppEnvOptionDlg::kTimerMs + 50); // the synchronisation page's timer too
        // A picture is saved only when the test names a file and the folder variable is set.
        if (!grab.isEmpty() && qEnvironmentVariableIsSet("ORVO_GRAB_DIR"))
            dlg.grab().save(qEnvironmentVariable("ORVO_GRAB_DIR") + u'/' + grab);
        // The steps must finish by pressing a button that closes the dialog, because nothing else
        // here ends DoModal().
        steps();
    });
    return dlg.DoModal();
}

void TestOptionDlg::Click(CAppEnvOptionDlg &dlg, const char *name)
{
    auto *b = dlg.findChild<QAbstractButton *>(QLatin1String(name));
    QVERIFY2(b, name);
    // click() works on a hidden button but does nothing on a disabled one.
    // signedOutHasNoSyncPage() relies on the first of these.
    b->click();
}

void TestOptionDlg::sliderThenCancelPutsTransparencyBack()
{
    m_settings->WriteNumber(SettingIndex::SetTrans, 80);
    // The setting and the window start at the same value, so any later difference comes from the
    // slider.
    m_main->SetTransparency(80);
    CAppEnvOptionDlg dlg(Deps(), false, {}, 0);
    // A value the slider never gives, so the comparison with 60 fails if the steps did not get
    // that far.
    int during = -1;
    const int result = Run(
        dlg,
        [&] {
            auto *slider = dlg.GeneralPage()->findChild<CLumSlider *>(u"optTrans"_s);
            QVERIFY(slider);
            slider->setFocus();
            QTest::keyClick(slider, Qt::Key_PageUp);
            // Each Page Up takes 10 off the transparency: 80 becomes 70, then 60.
            QTest::keyClick(slider, Qt::Key_PageUp);
            // Read before the cancel, since afterwards the window is back at 80 and the live
            // change could not be seen.
            during = m_main->Transparency();
            Click(dlg, "optCancel");
        },
        u"options-general.png"_s);
    QCOMPARE(result, int(CAppEnvOptionDlg::IDCANCEL));
    QCOMPARE(during, 60); // the main window followed the slider
    QCOMPARE(m_main->Transparency(), 80);
    QCOMPARE(m_settings->ReadNumber(SettingIndex::SetTrans), 80);
    // Only OK posts statistics; a cancelled dialog must not.
    QVERIFY(m_statistics.isEmpty());
}

void TestOptionDlg::sliderThenOkKeepsIt()
{
    m_settings->WriteNumber(SettingIndex::SetTrans, 80);
    // Starts at the other alarm mode, so that the 1 read at the end must come from the click on
    // optAlarmAlert.
    m_settings->WriteNumber(SettingIndex::AlarmMode, 0);
    m_main->SetTransparency(80);
    CAppEnvOptionDlg dlg(Deps(), false, {}, 0);
    const int result = Run(dlg, [&] {
        auto *slider = dlg.GeneralPage()->findChild<CLumSlider *>(u"optTrans"_s);
        QTest::keyClick(slider, Qt::Key_PageUp);
        dlg.GeneralPage()->findChild<QAbstractButton *>(u"optAlarmAlert"_s)->click();
        Click(dlg, "optOk");
    });
    QCOMPARE(result, int(CAppEnvOptionDlg::IDOK));
    // One Page Up from 80 gives 70, which OK must keep in the window as well as in the settings.
    QCOMPARE(m_main->Transparency(), 70);
    QCOMPARE(m_settings->ReadNumber(SettingIndex::SetTrans), 70);
    QCOMPARE(m_settings->ReadNumber(SettingIndex::AlarmMode), 1);
    QCOMPARE(m_statistics, QList<int>{1}); // notimode 1: the alert window
}

void TestOptionDlg::autoStartClearedRemovesTheEntry()
{
    m_settings->WriteNumber(SettingIndex::AutoStart, 1);
    // Both the number and the actual entry are set up, because clearing the box has to undo both.
    QVERIFY(m_settings->SetAutoStart(u"/opt/orvoplan/Orvoplan"_s));
    QVERIFY(m_settings->AutoStartPresent());
    CAppEnvOptionDlg dlg(Deps(), false, {}, 0);
    // Starts as true so that only the steps can make it false. It is read while the dialog is open
    // and checked after it has closed.
    bool hideInTrayEnabled = true;
    Run(dlg, [&] {
        dlg.GeneralPage()->findChild<QCheckBox *>(u"optAutoStart"_s)->setChecked(false);
        // Hiding in the tray at start makes sense only with auto-start, so clearing one box must
        // disable the other at once.
        hideInTrayEnabled = dlg.GeneralPage()->findChild<QCheckBox *>(u"optHideInTray"_s)->isEnabled();
        Click(dlg, "optOk");
    });
    QVERIFY(!hideInTrayEnabled);
    QVERIFY(!m_settings->AutoStartPresent());
    QCOMPARE(m_settings->ReadNumber(SettingIndex::AutoStart), 0);
}

void TestOptionDlg::lockBoxClearedLeavesLockTime()
{
    m_settings->WriteNumber(SettingIndex::IsLock, 1);
    m_settings->WriteNumber(SettingIndex::LockTime, 4);
    CAppEnvOptionDlg dlg(Deps(), false, {}, 0);
    bool comboEnabled = true;
    Run(dlg, [&] {
        auto *page = dlg.GeneralPage();
        page->findChild<QCheckBox *>(u"optLock"_s)->setChecked(false);
        auto *combo = page->findChild<QComboBox *>(u"optLockTime"_s);
        comboEnabled = combo->isEnabled();
        // A disabled combo box can still be changed from code. Doing so shows that OK leaves
        // LockTime alone while the lock is off: the stored 4 survives though the combo moved.
        combo->setCurrentIndex(1);
        Click(dlg, "optOk");
    });
    QVERIFY(!comboEnabled);
    QCOMPARE(m_settings->ReadNumber(SettingIndex::IsLock), 0);
    QCOMPARE(m_settings->ReadNumber(SettingIndex::LockTime), 4);
}

void TestOptionDlg::signedOutHasNoSyncPage()
{
    // These values stand for a user who set up synchronisation earlier. Pressing OK while signed
    // out must not overwrite them.
    m_settings->WriteText(SettingIndex::SyncProfile, u"/keep/this.ics"_s);
    m_settings->WriteNumber(SettingIndex::IsAutoSync, 1);
    int made = 0;
    // The last argument asks for page 1, the synchronisation page. Signed out, the dialog must
    // open on page 0 instead.
    CAppEnvOptionDlg dlg(
        Deps(), false,
        [&](QWidget *parent) {
            // Counts how often the dialog asks for the page; it must stay at 0, so the page is
            // never made rather than only hidden.
            ++made;
            return new COutlookOptionDlg(*m_settings, nullptr, parent);
        },
        1);
    bool tabVisible = true;
    int page = -1;
    Run(dlg, [&] {
        tabVisible = dlg.findChild<QPushButton *>(u"optTabSync"_s)->isVisible();
        // Presses the hidden tab on purpose, as the dialog must stay on page 0 even then.
        Click(dlg, "optTabSync");
        page = dlg.CurrentPage();
        Click(dlg, "optOk");
    });
    QVERIFY(!tabVisible);
    QCOMPARE(page, 0);
    QCOMPARE(made, 0);
    QCOMPARE(m_settings->ReadText(SettingIndex::SyncProfile), u"/keep/this.ics"_s);
    QCOMPARE(m_settings->ReadNumber(SettingIndex::IsAutoSync), 1);
}

void TestOptionDlg::signedInStoresTheSyncPage()
{
    m_settings->WriteNumber(SettingIndex::IsAutoSync, 0);
    m_settings->WriteNumber(SettingIndex::AutoSyncTime, -1); // first start: no periodic run
    CAppEnvOptionDlg dlg(
        Deps(), true, [&](QWidget *parent) { return new COutlookOptionDlg(*m_settings, nullptr, parent); },
        1);
    int page = -1;
    const QString file = m_dir->filePath(u"desk.ics"_s);
    Run(dlg, [&] {
        // Read before any tab is pressed, so it shows that the dialog opened on the page asked
        // for.
        page = dlg.CurrentPage();
        QVERIFY(dlg.SyncPage() && dlg.SyncPage()->isVisible());
        if (qEnvironmentVariableIsSet("ORVO_GRAB_DIR"))
            dlg.grab().save(qEnvironmentVariable("ORVO_GRAB_DIR") + u"/options-sync.png"_s);
        // Sets the file directly, since a file chooser would wait for a person.
        dlg.SyncPage()->SetFile(file);
        dlg.SyncPage()->findChild<QCheckBox *>(u"syncAuto"_s)->setChecked(true);
        dlg.SyncPage()->findChild<QComboBox *>(u"syncStartTime"_s)->setCurrentIndex(1); // at sign-in and exit
        Click(dlg, "optOk");
    });
    QCOMPARE(page, 1);
    QCOMPARE(m_settings->ReadText(SettingIndex::SyncProfile), file);
    QCOMPARE(m_settings->ReadNumber(SettingIndex::IsAutoSync), 1);
    // The combo's item 1 is stored as 2, so the stored number is not the item's index.
    QCOMPARE(m_settings->ReadNumber(SettingIndex::StartSyncTime), 2);
    QCOMPARE(m_settings->ReadNumber(SettingIndex::AutoSyncTime), -1); // not picked, so kept
}

// helpSet is the stored switch before the click, where 1 means no notice. confirm and notAgain are
// what the fake message answers, and calls lists what must happen, in order.
void TestOptionDlg::categoryNoticeAndLockHelp_data()
{
    QTest::addColumn<int>("helpSet");
    QTest::addColumn<bool>("confirm");
    QTest::addColumn<bool>("notAgain");
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<int>("helpSetAfter");
    QTest::newRow("notice, then the page")
        << 0 << true << false << QStringList{u"message(2)"_s, u"open"_s} << 0;
    QTest::newRow("notice not wanted again")
        << 0 << true << true << QStringList{u"message(2)"_s, u"open"_s} << 1;
    // A cancelled notice must neither open the page nor change the switch.
    QTest::newRow("notice cancelled") << 0 << false << false << QStringList{u"message(2)"_s} << 0;
    // No message appears in this row, so its confirm and notAgain values are never used.
    QTest::newRow("notice switched off: the page at once")
        << 1 << true << false << QStringList{u"open"_s} << 1;
}

void TestOptionDlg::categoryNoticeAndLockHelp()
{
    QFETCH(int, helpSet);
    QFETCH(bool, confirm);
    QFETCH(bool, notAgain);
    QFETCH(QStringList, calls);
    QFETCH(int, helpSetAfter);
    m_settings->WriteNumber(SettingIndex::OneViewHelpSet, helpSet);
    QStringList seen;
    QString lockCaption;
    OptionPageDeps deps = Deps();
    deps.message = [&](const QString &caption, const QString &, int mode, bool *again) {
        // Mode 0 is the lock help, which is remembered by its caption alone and kept out of the
        // list of calls.
        if (mode == 0) {
            lockCaption = caption;
            return true;
        }
        // The mode goes into the text, so the expected "message(2)" also checks which kind of
        // message was asked for.
        seen << u"message(%1)"_s.arg(mode);
        if (again)
            *again = notAgain;
        return confirm;
    };
    deps.openSignedIn = [&](const QString &path) {
        QCOMPARE(path, u"/sharp/calendar_setting"_s);
        seen << u"open"_s;
    };
    // The page stands alone here, without the options dialog around it. The callbacks are set
    // before it is built because it is handed them at construction.
    COptionDlg page(deps);
    page.findChild<QAbstractButton *>(u"optCategory"_s)->click();
    QCOMPARE(seen, calls);
    QCOMPARE(m_settings->ReadNumber(SettingIndex::OneViewHelpSet), helpSetAfter);
    page.findChild<QAbstractButton *>(u"optLockHelp"_s)->click();
    QCOMPARE(lockCaption, COptionDlg::kLockCaption);
}

void TestOptionDlg::statisticsPostGivesUpQuickly()
{
    // A statistics address that answers late must not hold the options window up.
    LocalServiceProcess service;
    // This test starts its own service, as no other test in this class needs one.
    QVERIFY2(service.Start(), qPrintable(service.ErrorString()));
    ServiceTestSession t;
    QVERIFY(t.hosts.Load(service.HostsFile()));
    t.http.SetOptions(t.hosts.Options());
    RecordingMessages opener;
    OptionWindows windows({*m_settings, t.session, opener, u"/opt/orvoplan"_s, {}});
    QVERIFY(
        service.FailNext(u"/cal/statistics/insertconfig.jsp"_s, LocalServiceProcess::Fault::Delay, 1, 8000));
    QElapsedTimer clock;
    clock.start();
    // The call holds its caller until it is done or gives up, so the clock measures how long the
    // options window would wait.
    windows.PostStatistics(1);
    // The extra 1000 ms leave room for a slow machine.
    QVERIFY2(clock.elapsed() < OptionWindows::kStatisticsTotalMs + 1000,
             qPrintable(QString::number(clock.elapsed())));
    windows.PostStatistics(0);
    const auto sent = service.ReceivedRequests(u"/cal/statistics/insertconfig.jsp"_s);
    // Giving up on the first post must not block the next one: the service has seen both.
    QCOMPARE(sent.size(), 2);
    QCOMPARE(sent.last().body, QByteArray("notimode=0&minimode=0"));
    // The command is the program folder given above with the program's name added.
    QCOMPARE(windows.AutoStartCommand(), u"/opt/orvoplan/Orvoplan"_s);
}

// The dialogs are widgets, so the test needs a full QApplication.
QTEST_MAIN(TestOptionDlg)
#include "tst_optiondlg.moc"
