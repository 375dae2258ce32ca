/*
 * Follows a sound setting on its way to playback: Resolve turns it into a path, Candidates lists
 * the existing files in order of preference, ReadWave unpacks a wave into a PcmSound, and
 * BuiltInTone remains when there is no file. Theme directories are passed in as arguments, so
 * those lookups run against temporary folders and do not depend on installed themes. Only the last
 * test creates a player, and it checks the time taken, not the sound.
 */
#include "orvokit/soundplayer.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestSoundPlayer : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void builtInSoundsAreReadableWaves_data();
    void builtInSoundsAreReadableWaves();
    void resolveBareNamesToTheProgramFolder_data();
    void resolveBareNamesToTheProgramFolder();
    void missingFileFallsBackToTheThemeSound();
    void mailFallbackShortensTheThemeName();
    void brokenWavesAreRefused_data();
    void brokenWavesAreRefused();
    void playerWithoutDeviceDoesNotBlock();

private:
    // Creates the parent folders first because opening a QFile does not. The content is no real
    // sound, so tests using it show that candidates are picked by existence, not by what is in
    // them. A failing QVERIFY here returns from this helper only, not from the calling test.
    static void Touch(const QString &path)
    {
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("x");
    }
};

void TestSoundPlayer::builtInSoundsAreReadableWaves_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("alarm 1") << QStringLiteral("alarm_1.wav");
    QTest::newRow("alarm 2") << QStringLiteral("alarm_2.wav");
    QTest::newRow("mail") << QStringLiteral("mail.wav");
}

void TestSoundPlayer::builtInSoundsAreReadableWaves()
{
    QFETCH(QString, name);
    QFile file(SoundFiles::BuiltIn(QStringLiteral(ORVO_PROGRAM_DIR), name));
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
    PcmSound sound;
    QVERIFY(SoundFiles::ReadWave(file.readAll(), sound));
    // Checked before the duration, because samples divided by rate gives seconds only for one
    // channel: 11025 samples at a rate of 22050 are 0.5 s.
    QCOMPARE(sound.channels, 1);
    const double seconds = double(sound.samples.size()) / sound.rate;
    QVERIFY2(seconds > 0.3 && seconds < 3.0, qPrintable(QString::number(seconds)));
    // Not silent and not clipped flat.
    int peak = 0;
    // Widened to int before abs, so a sample of -32768 counts as 32768 and fails the upper limit
    // below instead of overflowing.
    for (int16_t v : sound.samples)
        peak = std::max(peak, std::abs(int(v)));
    QVERIFY(peak > 4000 && peak < 32767);
}

void TestSoundPlayer::resolveBareNamesToTheProgramFolder_data()
{
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QString>("expected");
    QTest::newRow("default alarm") << "alarm_1.wav"
                                   << "/opt/orvo/alarm/alarm_1.wav";
    QTest::newRow("default mail") << "mail.wav"
                                  << "/opt/orvo/alarm/mail.wav";
    QTest::newRow("full path kept") << "/home/u/ring.wav"
                                    << "/home/u/ring.wav";
    // Backslashes mark a full path here too, so a setting in Windows form is not taken for a bare
    // name and put under the program folder.
    QTest::newRow("windows path kept") << "C:\\snd\\ring.wav"
                                       << "C:\\snd\\ring.wav";
    // An empty setting stays empty and does not turn into the path of the alarm folder.
    QTest::newRow("empty") << ""
                           << "";
}

void TestSoundPlayer::resolveBareNamesToTheProgramFolder()
{
    QFETCH(QString, setting);
    QFETCH(QString, expected);
    QCOMPARE(SoundFiles::Resolve(setting, QStringLiteral("/opt/orvo")), expected);
}

void TestSoundPlayer::missingFileFallsBackToTheThemeSound()
{
    QTemporaryDir dir;
    const QString theme =
        dir.filePath(QStringLiteral("share/sounds/freedesktop/stereo/alarm-clock-elapsed.oga"));
    Touch(theme);
    const QString own = dir.filePath(QStringLiteral("ring.wav"));
    Touch(own);
    const QStringList dirs{dir.filePath(QStringLiteral("share"))};

    // The configured file comes before the theme sound. In the next check it does not exist, so it
    // is left out of the list entirely.
    QCOMPARE(SoundFiles::Candidates(own, SoundFallback::Alarm, dirs), (QStringList{own, theme}));
    QCOMPARE(SoundFiles::Candidates(dir.filePath(QStringLiteral("gone.wav")), SoundFallback::Alarm, dirs),
             QStringList{theme});
    // Nothing at all: the player's own tone is left.
    QVERIFY(SoundFiles::Candidates(QStringLiteral("/no/such.wav"), SoundFallback::Alarm, {}).isEmpty());
    QVERIFY(!SoundFiles::BuiltInTone(SoundFallback::Alarm).IsEmpty());
}

void TestSoundPlayer::mailFallbackShortensTheThemeName()
{
    // The stock theme has no "message-new-email"; its lookup rule then tries "message-new", "message".
    QTemporaryDir dir;
    const QString message = dir.filePath(QStringLiteral("sounds/freedesktop/stereo/message.oga"));
    Touch(message);
    // The empty setting adds no candidate of its own, so the shortened theme name is the only
    // entry.
    QCOMPARE(SoundFiles::Candidates({}, SoundFallback::Mail, {dir.path()}), QStringList{message});
}

void TestSoundPlayer::brokenWavesAreRefused_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // The length is given explicitly because the literal contains zero bytes, at which QByteArray
    // would otherwise stop. It is 12 bytes of RIFF header, 8 of chunk header and 16 of format
    // fields.
    QByteArray header("RIFF\x24\x00\x00\x00WAVEfmt \x10\x00\x00\x00\x01\x00\x01\x00\x22\x56\x00\x00"
                      "\x44\xac\x00\x00\x02\x00\x10\x00",
                      36);
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("not riff") << QByteArray("OggS0000000000000000000000");
    QTest::newRow("no data chunk") << header;
    // The chunk claims 65535 bytes, but only two follow.
    QTest::newRow("data longer than the file") << (header + QByteArray("data\xff\xff\x00\x00\x01\x02", 10));
    QByteArray adpcm = header;
    // Offset 20 is the first format field, after 12 + 8 header bytes; 1 there means plain PCM. The
    // data chunk added below is complete, so the format alone causes the refusal.
    adpcm[20] = 2;
    QTest::newRow("compressed") << (adpcm + QByteArray("data\x02\x00\x00\x00\x01\x02", 10));
}

void TestSoundPlayer::brokenWavesAreRefused()
{
    QFETCH(QByteArray, bytes);
    PcmSound sound;
    QVERIFY(!SoundFiles::ReadWave(bytes, sound));
}

void TestSoundPlayer::playerWithoutDeviceDoesNotBlock()
{
    // The test machine may have no sound card: playing must neither fail nor hold the caller.
    auto player = CreateSystemSoundPlayer();
    QElapsedTimer timer;
    timer.start();
    // Two calls in a row: one with a missing file, one with a real sound while the first may still
    // be busy. The limit below covers both together.
    player->Play(QStringLiteral("/no/such.wav"), SoundFallback::Mail);
    player->Play(SoundFiles::BuiltIn(QStringLiteral(ORVO_PROGRAM_DIR), QStringLiteral("mail.wav")),
                 SoundFallback::Mail);
    QVERIFY(timer.elapsed() < 1000);
    // Destroys the player while a sound may still be running; this happens after the time check
    // and is not measured.
    player.reset();
}

QTEST_GUILESS_MAIN(TestSoundPlayer)
#include "tst_soundplayer.moc"
