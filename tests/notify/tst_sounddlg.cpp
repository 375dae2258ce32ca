/*
 * Opens the sound dialog on a temporary settings file and works it through its buttons, then
 * checks the list, the stored paths and the recorded play requests. init gives each test and each
 * data row a new store, and a test writes any starting setting before it opens the dialog. No
 * sound is played, because the player just records what it was asked for.
 */
#include "notify/sounddlg.h"
#include "service/settingsstore.h"
#include "support/desktopstubs.h"
#include "support/recordingsoundplayer.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
// Serves as the prefix of the built-in sound paths; the tests compare strings and do not create
// this directory.
const QString kProgramDir = u"/opt/orvo"_s;
}

class TestSoundDlg : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void storedSettingSelectsEntry_data();
    void storedSettingSelectsEntry();
    void confirmStoresFullPathAndCancelStoresNothing();
    void browseAddsNewFilesAndSelectsKnownOnes();
    void previewPlaysTheSelectedEntry();
    void grab();

private:
    // forMail is set after construction and before show(), so the constructor cannot depend on it.
    // The caller owns the dialog and should let it go before cleanup() destroys the store it works
    // on.
    std::unique_ptr<CSoundDlg> Open(int forMail)
    {
        auto dlg = std::make_unique<CSoundDlg>(*m_store, m_player, kProgramDir);
        dlg->m_forMail = forMail;
        dlg->show();
        return dlg;
    }
    // Finds the button by object name, so renaming one in the dialog breaks these tests. A failed
    // QVERIFY returns from this helper only; the calling test carries on.
    static void Press(CSoundDlg &dlg, const char *name)
    {
        auto *button = dlg.findChild<QAbstractButton *>(QLatin1String(name));
        QVERIFY(button);
        button->click();
    }

    QTemporaryDir m_dir;
    NoAutoStart m_autoStart;
    std::unique_ptr<SettingsStore> m_store;
    RecordingSoundPlayer m_player;
};

void TestSoundDlg::init()
{
    SettingsKey key;
    // Tests without data rows have no tag and share one file name, so the file has to be removed
    // before the store opens it.
    key.iniFile = m_dir.filePath(u"Calendar-%1.conf"_s.arg(QTest::currentDataTag()));
    QFile::remove(key.iniFile);
    m_store = std::make_unique<SettingsStore>(key, m_autoStart);
    // The player lives as long as the test object, so requests from an earlier test would spoil
    // the counts.
    m_player.requests.clear();
}

void TestSoundDlg::cleanup()
{
    m_store.reset();
}

// Entries 0 to 2 are the built-in alarm_1.wav, alarm_2.wav and mail.wav; a custom file is appended
// at index 3. A stored path that merely contains a built-in name selects that built-in and adds
// nothing.
void TestSoundDlg::storedSettingSelectsEntry_data()
{
    QTest::addColumn<int>("forMail");
    QTest::addColumn<QString>("stored"); // empty: leave the default
    QTest::addColumn<int>("selected");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("entries");
    QTest::newRow("alarm default") << 0 << QString() << 0 << u"alarm_1.wav"_s << 3;
    QTest::newRow("mail default") << 1 << QString() << 2 << u"mail.wav"_s << 3;
    QTest::newRow("custom file is a fourth entry") << 0 << u"/home/u/ring.wav"_s << 3 << u"ring.wav"_s << 4;
    QTest::newRow("name holding alarm_2.wav is the built-in")
        << 0 << u"/x/my_alarm_2.wav"_s << 1 << u"alarm_2.wav"_s << 3;
}

void TestSoundDlg::storedSettingSelectsEntry()
{
    QFETCH(int, forMail);
    QFETCH(QString, stored);
    QFETCH(int, selected);
    QFETCH(QString, shown);
    QFETCH(int, entries);
    if (!stored.isEmpty())
        m_store->WriteText(forMail ? SettingIndex::MailSoundFile : SettingIndex::AlarmSoundFile, stored);
    auto dlg = Open(forMail);
    QCOMPARE(dlg->List()->count(), entries);
    QCOMPARE(dlg->Paths().size(), entries);
    QCOMPARE(dlg->List()->currentIndex(), selected);
    QCOMPARE(dlg->List()->currentText(), shown);
}

void TestSoundDlg::confirmStoresFullPathAndCancelStoresNothing()
{
    {
        auto dlg = Open(0);
        Press(*dlg, "IDCANCEL");
        QCOMPARE(dlg->result(), 2);
    }
    // Cancelling leaves the default, a bare file name. Confirming the same entry below replaces it
    // with the full path.
    QCOMPARE(m_store->ReadText(SettingIndex::AlarmSoundFile), u"alarm_1.wav"_s);
    {
        auto dlg = Open(0);
        Press(*dlg, "IDOK");
        QCOMPARE(dlg->result(), 1);
    }
    QCOMPARE(m_store->ReadText(SettingIndex::AlarmSoundFile), kProgramDir + u"/alarm/alarm_1.wav"_s);
    // The mail dialog writes its own setting only.
    {
        auto dlg = Open(1);
        dlg->List()->setCurrentIndex(1);
        Press(*dlg, "IDOK");
    }
    QCOMPARE(m_store->ReadText(SettingIndex::MailSoundFile), kProgramDir + u"/alarm/alarm_2.wav"_s);
    // Still the value stored by the second block, which shows that the mail dialog left it alone.
    QCOMPARE(m_store->ReadText(SettingIndex::AlarmSoundFile), kProgramDir + u"/alarm/alarm_1.wav"_s);
}

void TestSoundDlg::browseAddsNewFilesAndSelectsKnownOnes()
{
    auto dlg = Open(0);
    QStringList answers{u"/home/u/a.wav"_s, u"/home/u/b.wav"_s, kProgramDir.toUpper() + u"/ALARM/MAIL.WAV"_s,
                        u"/HOME/U/A.WAV"_s, QString()};
    // Each press of browse consumes one answer, so the list must hold as many answers as there are
    // presses. An empty string stands for a cancelled chooser.
    dlg->SetFileChooser([&](QWidget *) { return answers.takeFirst(); });
    Press(*dlg, "IDC_BROWSE");
    Press(*dlg, "IDC_BROWSE");
    // Three built-in entries plus the two new files.
    QCOMPARE(dlg->List()->count(), 5);
    QCOMPARE(dlg->Paths().mid(3), (QStringList{u"/home/u/a.wav"_s, u"/home/u/b.wav"_s}));
    QCOMPARE(dlg->List()->currentText(), u"b.wav"_s);
    Press(*dlg, "IDC_BROWSE"); // the built-in mail sound in other letter case
    QCOMPARE(dlg->List()->currentIndex(), 2);
    Press(*dlg, "IDC_BROWSE");
    // The upper-case path matches a.wav, added earlier at index 3, so no sixth entry appears.
    QCOMPARE(dlg->List()->currentIndex(), 3);
    Press(*dlg, "IDC_BROWSE"); // cancelled
    QCOMPARE(dlg->List()->currentIndex(), 3);
    QCOMPARE(dlg->List()->count(), 5);
    Press(*dlg, "IDOK");
    // The spelling from the first time the file was added is stored, not the upper-case answer
    // that selected it again.
    QCOMPARE(m_store->ReadText(SettingIndex::AlarmSoundFile), u"/home/u/a.wav"_s);
}

void TestSoundDlg::previewPlaysTheSelectedEntry()
{
    auto dlg = Open(1);
    Press(*dlg, "IDC_PREVIEW");
    QCOMPARE(m_player.requests.size(), 1);
    QCOMPARE(m_player.requests[0].path, kProgramDir + u"/alarm/mail.wav"_s);
    QCOMPARE(m_player.requests[0].fallback, SoundFallback::Mail);
    // Previewing must not close the dialog.
    QCOMPARE(dlg->isVisible(), true);
}

void TestSoundDlg::grab()
{
    const QString out = qEnvironmentVariable("ORVO_GRAB_DIR");
    if (out.isEmpty())
        QSKIP("set ORVO_GRAB_DIR to write the PNG");
    // Storing a custom file first puts the fourth entry into the picture.
    m_store->WriteText(SettingIndex::AlarmSoundFile, u"/home/u/ring.wav"_s);
    auto dlg = Open(0);
    QVERIFY(dlg->grab().save(out + u"/sounddlg.png"_s));
}

// Widgets need a full application object, unlike the packet tests.
QTEST_MAIN(TestSoundDlg)
#include "tst_sounddlg.moc"
