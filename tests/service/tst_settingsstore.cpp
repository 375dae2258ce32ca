/*
 * Checks SettingsStore on an ini file in a temporary folder that is new for each test: the setting
 * table and its defaults, the conversion of stored values, named values outside the table, the
 * auto-start entry and the file permissions. Store() opens a new object on the same file at each
 * call, so a write through one object and a read through another must meet in the store. WriteRaw
 * goes around the class to plant values in forms its own writers would not produce. Only
 * userStoreIsPrivate works on the default key instead of the temporary file.
 */
#include "orvokit/platform/autostart.h"
#include "service/settingsstore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <limits>

#include <sys/stat.h>

class TestSettingsStore : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void tableNamesAndDefaults_data();
    void tableNamesAndDefaults();
    void missingStoreGivesDefaultsAndFirstWriteCreatesIt();
    void numbersAndTextsRoundTrip();
    void valueOfTheWrongTypeGivesTheDefault_data();
    void valueOfTheWrongTypeGivesTheDefault();
    void longTextIsReadWhole();
    void position_data();
    void position();
    void accountValuesBesideTheTable();
    void autoStartRoundTrip();
    void userStoreIsPrivate();

private:
    // Only composes the path. Neither the file nor its Orvo folder exists after init, so the first
    // write has to create both.
    QString IniPath() const { return m_dir->filePath(QStringLiteral("Orvo/Calendar.conf")); }
    // The store is built on the shared auto-start entry, so this may be called only between init
    // and cleanup.
    SettingsStore Store() const
    {
        SettingsKey key;
        key.iniFile = IniPath();
        return SettingsStore(key, *m_autoStart);
    }
    // The QSettings object is local, so its destructor writes the value out before the function
    // returns and a store opened next finds it.
    void WriteRaw(const QString &name, const QVariant &value) const
    {
        QSettings raw(IniPath(), QSettings::IniFormat);
        raw.setValue(name, value);
    }

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<AutoStartEntry> m_autoStart;
};

void TestSettingsStore::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // The entry gets a folder inside the temporary one, which keeps the auto-start of the user
    // running the tests out of play.
    m_autoStart = CreateAutoStartEntry(m_dir->filePath(QStringLiteral("config")));
}

// The entry goes first because its folder lies in the temporary directory, which is deleted from
// disk with m_dir.
void TestSettingsStore::cleanup()
{
    m_autoStart.reset();
    m_dir.reset();
}

// The indexes are written as plain numbers on purpose of the check: inserting or moving an
// enumerator shifts the values and makes the rows fail.
void TestSettingsStore::tableNamesAndDefaults_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QVariant>("value"); // int for a number, QString for a text, invalid for the position

    // The two helpers differ in the type they put into the variant, and that type later selects
    // the check: an int is read as a number, a QString as a text.
    const auto n = [](int index, const char *name, int value) {
        QTest::newRow(name) << index << QString::fromLatin1(name) << QVariant(value);
    };
    const auto t = [](int index, const char *name, const char *value) {
        QTest::newRow(name) << index << QString::fromLatin1(name) << QVariant(QString::fromLatin1(value));
    };
    n(0, "AutoStart", 1);
    n(1, "Mode", 0);
    n(2, "HideInTray", 0);
    n(3, "AutoLogin", 1);
    n(4, "HideTodo", 0);
    n(5, "AlarmMode", 0);
    n(6, "AlarmSound", 1);
    t(7, "AlarmSoundFile", "alarm_1.wav");
    n(8, "NoAlarmInFullscreen", 0);
    // A text although it looks like a number, as are SyncRange, SyncDirection and others below:
    // the default must keep its stored type.
    t(9, "PcKey", "0");
    n(10, "TaskBar", 1);
    n(11, "SavePW", 1);
    n(12, "ExitHide", 1);
    // Written out by hand because the position has no default; the invalid variant stands for
    // that.
    QTest::newRow("Position") << 13 << QStringLiteral("Position") << QVariant();
    t(14, "SyncDate", "");
    t(15, "SyncServerDate", "");
    n(16, "Install", 0);
    t(17, "SyncProfile", "");
    t(18, "SyncTodoDate", "");
    t(19, "SyncTodoServerDate", "");
    t(20, "OpenURL", "");
    t(21, "SyncRange", "0");
    n(22, "OneViewHelp", 0);
    t(23, "SyncDirection", "0");
    t(24, "SyncOrvoCategory", "");
    t(25, "SyncOutlookCategory", "");
    n(26, "SyncEnvChange", 1);
    n(27, "IsAutoSync", 0);
    n(28, "AutoSyncTime", 3);
    t(29, "SetCategory", "");
    n(30, "SetTrans", 100);
    n(31, "IsMulSelect", 0);
    t(32, "MulOrvoCategorys", "");
    t(33, "MulDefaultOrvoCategory", "");
    n(34, "IsAfterSync", 0);
    n(35, "IsTaskSync", 0);
    n(36, "IsAppointSync", 1);
    n(37, "IsMulSpecial", 0);
    t(38, "MulSpecialID", "");
    n(39, "IsSecure", 1);
    n(40, "StartSyncTime", 0);
    n(41, "Mode2", 1);
    n(42, "IsMailAlarm", 1);
    n(43, "IsMailSound", 1);
    t(44, "MailSoundFile", "mail.wav");
    n(45, "TmpInstall", 0);
    t(46, "OutlookVersion", "12");
    n(47, "IsLock", 0);
    n(48, "LockTime", 2);
    n(49, "OneViewHelpSet", 0);
    n(50, "OneViewHelpNew", 0);
    t(51, "MulDefaultTodo", "1");
    t(52, "MulOrvoStores", "");
    n(53, "IsMulTodoSelect", 0);
    t(54, "SyncOrvoTodo", "1");
    n(55, "SyncEnvChangeTodo", 1);
    t(56, "LoginTime", "");
    t(57, "Version", "2009012915");
}

void TestSettingsStore::tableNamesAndDefaults()
{
    QFETCH(int, index);
    QFETCH(QString, name);
    QFETCH(QVariant, value);
    const auto setting = static_cast<SettingIndex>(index);
    const SettingEntry &entry = SettingInfo(setting);
    QCOMPARE(QString::fromLatin1(entry.name), name);
    const SettingsStore store = Store(); // no store on disk: every read is the default
    // The invalid value has to be caught first. Its type is not Int, so it would otherwise end up
    // in the text branch.
    if (!value.isValid()) {
        QCOMPARE(entry.type, SettingType::Binary);
        QVERIFY(!store.ReadPosition());
    } else if (value.typeId() == QMetaType::Int) {
        QCOMPARE(entry.type, SettingType::Number);
        QCOMPARE(store.ReadNumber(setting), value.toInt());
    } else {
        QCOMPARE(entry.type, SettingType::Text);
        QCOMPARE(store.ReadText(setting), value.toString());
    }
}

void TestSettingsStore::missingStoreGivesDefaultsAndFirstWriteCreatesIt()
{
    SettingsStore store = Store();
    QCOMPARE(store.ReadNumber(SettingIndex::SetTrans), 100);
    QVERIFY(!QFile::exists(IniPath())); // reading creates nothing
    store.WriteNumber(SettingIndex::AlarmMode, 2);
    QVERIFY(QFile::exists(IniPath()));
    QCOMPARE(store.ReadNumber(SettingIndex::AlarmMode), 2);
    QCOMPARE(store.ReadNumber(SettingIndex::SetTrans), 100); // others keep their defaults
    // Read back with plain QSettings to pin the layout: the value lies at the top level of the
    // file under the table's name, without a group.
    QCOMPARE(QSettings(IniPath(), QSettings::IniFormat).value(QStringLiteral("AlarmMode")).toInt(), 2);
}

void TestSettingsStore::numbersAndTextsRoundTrip()
{
    SettingsStore store = Store();
    // A negative number and the largest 32-bit one show that numbers keep their sign and full
    // range.
    store.WriteNumber(SettingIndex::LockTime, -5);
    store.WriteNumber(SettingIndex::StartSyncTime, std::numeric_limits<qint32>::max());
    // Comma, semicolon and quotes have a meaning of their own in an ini file, so this text comes
    // back whole only if they are escaped on the way out.
    store.WriteText(SettingIndex::OpenURL, QStringLiteral("http://h/a?b=1,2;c=\"d\""));
    store.WriteText(SettingIndex::AlarmSoundFile, QStringLiteral("/home/u/소리/알람 1.wav"));
    // The default of Version is not empty. Reading back an empty text therefore proves that it was
    // stored and not replaced by the default.
    store.WriteText(SettingIndex::Version, QString());
    // Every read goes to the store: a second object sees the writes of the first.
    const SettingsStore other = Store();
    QCOMPARE(other.ReadNumber(SettingIndex::LockTime), -5);
    QCOMPARE(other.ReadNumber(SettingIndex::StartSyncTime), std::numeric_limits<qint32>::max());
    QCOMPARE(other.ReadText(SettingIndex::OpenURL), QStringLiteral("http://h/a?b=1,2;c=\"d\""));
    QCOMPARE(other.ReadText(SettingIndex::AlarmSoundFile), QStringLiteral("/home/u/소리/알람 1.wav"));
    QCOMPARE(other.ReadText(SettingIndex::Version), QString()); // an empty text is a stored value
}

// The rows are stored under AutoSyncTime, whose default is 3, so a result of 3 means that the
// stored value was rejected.
void TestSettingsStore::valueOfTheWrongTypeGivesTheDefault_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<int>("read");
    QTest::newRow("decimal text is a number") << QVariant(QStringLiteral("7")) << 7;
    // 4294967295 is FFFFFFFF in hex, which fits 32 bits and reads as -1 when taken as signed. One
    // more, 4294967296, needs a 33rd bit and gives the default.
    QTest::newRow("unsigned DWORD wraps") << QVariant(QStringLiteral("4294967295")) << -1;
    QTest::newRow("words") << QVariant(QStringLiteral("yes")) << 3;
    QTest::newRow("more than 32 bits") << QVariant(QStringLiteral("4294967296")) << 3;
    // Bytes are read with the lowest first, so 05 00 00 00 is 5.
    QTest::newRow("four bytes") << QVariant(QByteArray("\x05\x00\x00\x00", 4)) << 5;
    // The missing high bytes count as zero: 1 + 1 * 256 = 257. Eight bytes, in contrast, are too
    // many for a number and are rejected.
    QTest::newRow("two bytes fill the low end") << QVariant(QByteArray("\x01\x01", 2)) << 257;
    QTest::newRow("eight bytes") << QVariant(QByteArray(8, '\x01')) << 3;
}

void TestSettingsStore::valueOfTheWrongTypeGivesTheDefault()
{
    QFETCH(QVariant, stored);
    QFETCH(int, read);
    WriteRaw(QStringLiteral("AutoSyncTime"), stored);
    QCOMPARE(Store().ReadNumber(SettingIndex::AutoSyncTime), read);
}

void TestSettingsStore::longTextIsReadWhole()
{
    SettingsStore store = Store();
    // 70000 syllables take 210000 bytes in UTF-8, well past any 64 KB limit. The different last
    // character shows that the very end is there too.
    const QString longText = QString(70000, QChar(u'가')) + QStringLiteral("끝");
    store.WriteText(SettingIndex::MulOrvoCategorys, longText);
    QCOMPARE(Store().ReadText(SettingIndex::MulOrvoCategorys), longText);
}

void TestSettingsStore::position_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<bool>("found");
    QTest::addColumn<QPoint>("point");
    // The stored form of a position: x in the first four bytes and y in the next four, each a
    // signed number with its lowest byte first. Here -120 is 88 FF FF FF and 640 is 80 02 00 00.
    QByteArray eight(8, '\0');
    qToLittleEndian<qint32>(-120, eight.data());
    qToLittleEndian<qint32>(640, eight.data() + 4);
    QTest::newRow("eight bytes") << QVariant(eight) << true << QPoint(-120, 640);
    QTest::newRow("missing") << QVariant() << false << QPoint();
    // The length must be exactly eight; a longer value is not cut down and a shorter one is not
    // filled up.
    QTest::newRow("longer than eight bytes") << QVariant(eight + "x") << false << QPoint();
    QTest::newRow("shorter than eight bytes") << QVariant(eight.left(4)) << false << QPoint();
    QTest::newRow("text") << QVariant(QStringLiteral("10,20")) << false << QPoint();
}

void TestSettingsStore::position()
{
    QFETCH(QVariant, stored);
    QFETCH(bool, found);
    QFETCH(QPoint, point);
    // In the row "missing" the variant is invalid and nothing is written, so the read meets a
    // store without the value.
    if (stored.isValid())
        WriteRaw(QStringLiteral("Position"), stored);
    const std::optional<QPoint> read = Store().ReadPosition();
    QCOMPARE(read.has_value(), found);
    if (found)
        QCOMPARE(*read, point);

    // Runs for each row, so a write must also replace a malformed position left in the store.
    SettingsStore store = Store();
    store.WritePosition(3000, -7);
    // The fallback of 0,0 differs from the written point, so a position that is not found fails
    // the comparison.
    QCOMPARE(store.ReadPosition().value_or(QPoint()), QPoint(3000, -7));
    QCOMPARE(
        QSettings(IniPath(), QSettings::IniFormat).value(QStringLiteral("Position")).toByteArray().size(), 8);
}

// Values under free names share the file with the table but have no entry in it. Their default
// comes from the caller, and a missing number is an empty optional, not 0.
void TestSettingsStore::accountValuesBesideTheTable()
{
    SettingsStore store = Store();
    store.WriteValue(QStringLiteral("user1"), QStringLiteral("secret-blob"));
    store.WriteValueNumber(QStringLiteral("AccountCount"), 1);
    QCOMPARE(store.ReadValue(QStringLiteral("user1")), QStringLiteral("secret-blob"));
    QCOMPARE(store.ReadValueNumber(QStringLiteral("AccountCount")), std::optional<qint32>(1));
    QCOMPARE(store.ReadValue(QStringLiteral("nobody"), QStringLiteral("dflt")), QStringLiteral("dflt"));
    QVERIFY(!store.ReadValueNumber(QStringLiteral("nobody")));
    store.RemoveValue(QStringLiteral("user1"));
    QVERIFY(store.ReadValue(QStringLiteral("user1")).isEmpty());
    // A name with a group separator would land in another key: refused rather than misplaced.
    store.WriteValue(QStringLiteral("../AutoStart"), QStringLiteral("0"));
    // QSettings takes a slash in a name as a group separator. AutoStart defaults to 1, so a 0 here
    // would mean that the refused write had reached it after all.
    QCOMPARE(store.ReadNumber(SettingIndex::AutoStart), 1);
    QVERIFY(store.ReadValue(QStringLiteral("../AutoStart")).isEmpty());
}

void TestSettingsStore::autoStartRoundTrip()
{
    SettingsStore store = Store();
    QVERIFY(!store.AutoStartPresent());
    QVERIFY(store.RemoveAutoStart()); // nothing to remove is still success
    // The space in the path matters: whatever quoting the entry needs, Read has to give back the
    // plain path.
    QVERIFY(store.SetAutoStart(QStringLiteral("/opt/orvo plan/Orvoplan")));
    QVERIFY(store.AutoStartPresent());
    QCOMPARE(m_autoStart->Read(), QStringLiteral("/opt/orvo plan/Orvoplan"));
    QVERIFY(store.RemoveAutoStart());
    QVERIFY(!store.AutoStartPresent());
}

void TestSettingsStore::userStoreIsPrivate()
{
    // The user's own key (XDG_CONFIG_HOME is the test's folder): it holds the saved passwords, so neither
    // the folder nor the file may be open to other users, also when an older run left them open.
    const QString file = SettingsKey().Open()->fileName();
    QVERIFY(file.endsWith(QStringLiteral("/Orvo/Calendar.conf")));
    const QString folder = QFileInfo(file).absolutePath();
    // Deletes the folder with everything in it, so that the first write starts from nothing. This
    // test may run only with XDG_CONFIG_HOME pointing to a scratch folder.
    QDir(folder).removeRecursively();
    // Gives the permission bits without the file type, or -1 if the path cannot be examined, so a
    // missing file matches no expected mode.
    const auto mode = [](const QString &path) {
        struct stat st = {};
        return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
    };
    {
        // The inner block ends the store before the modes are examined, so nothing it still had to
        // write can come later.
        SettingsStore store(SettingsKey(), *m_autoStart);
        QCOMPARE(store.ReadNumber(SettingIndex::AlarmMode), 0);
        QVERIFY(!QFile::exists(file)); // reading still creates nothing
        store.WriteNumber(SettingIndex::AlarmMode, 2);
    }
    QCOMPARE(mode(folder), 0700);
    QCOMPARE(mode(file), 0600);

    // Opens both up, as an older run might have left them. The single write that follows has to
    // close the folder and the file again.
    QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0755) == 0);
    QVERIFY(::chmod(QFile::encodeName(file).constData(), 0644) == 0);
    SettingsStore(SettingsKey(), *m_autoStart).WriteText(SettingIndex::OpenURL, QStringLiteral("/x"));
    QCOMPARE(mode(folder), 0700);
    QCOMPARE(mode(file), 0600);
    // The earlier value is still there, so tightening the permissions did not cost the file its
    // content.
    QCOMPARE(SettingsStore(SettingsKey(), *m_autoStart).ReadNumber(SettingIndex::AlarmMode), 2);
}

QTEST_GUILESS_MAIN(TestSettingsStore)
#include "tst_settingsstore.moc"
