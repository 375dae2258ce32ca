// What the sound backend adds to a process: PSS and mapped size before the first sound, and after the
// player has loaded its libraries and played the built-in alarm (or failed to, without a sound card).
// The target is at most 5 MiB of PSS.
//
//     soundplayer_footprint [program-dir]     (default: the folder of this executable)

#include "orvokit/soundplayer.h"

#include <QCoreApplication>
#include <QFile>
#include <QThread>

#include <cstdio>

namespace {

// Kilobytes of "Pss:" and "Size:" summed over /proc/self/smaps_rollup and /proc/self/maps.
long Field(const char *file, const char *name)
{
    QFile f(QString::fromLatin1(file));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    long total = 0;
    const QByteArray key(name);
    for (const QByteArray &line : f.readAll().split('\n')) {
        if (line.startsWith(key))
            total += line.mid(key.size()).trimmed().split(' ').value(0).toLong();
    }
    return total;
}

long Pss()
{
    return Field("/proc/self/smaps_rollup", "Pss:");
}

long Rss()
{
    return Field("/proc/self/status", "VmRSS:");
}

long Mapped()
{
    return Field("/proc/self/smaps", "Size:");
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QCoreApplication::applicationDirPath();
    auto player = CreateSystemSoundPlayer();
    const long pssBefore = Pss();
    const long mappedBefore = Mapped();
    const long rssBefore = Rss();
    player->Play(SoundFiles::BuiltIn(dir, QStringLiteral("alarm_1.wav")), SoundFallback::Alarm);
    QThread::msleep(2500);
    player->Play(QStringLiteral("/no/such.wav"), SoundFallback::Mail); // the theme's Ogg sound
    QThread::msleep(1500);
    const long pssAfter = Pss();
    const long mappedAfter = Mapped();
    const long rssAfter = Rss();
    std::printf("PSS    before %6ld KiB  after %6ld KiB  added %6ld KiB\n", pssBefore, pssAfter,
                pssAfter - pssBefore);
    std::printf("RSS    before %6ld KiB  after %6ld KiB  added %6ld KiB\n", rssBefore, rssAfter,
                rssAfter - rssBefore);
    // Mostly address space reserved, not used: the player thread's stack and its malloc arena.
    std::printf("mapped before %6ld KiB  after %6ld KiB  added %6ld KiB\n", mappedBefore, mappedAfter,
                mappedAfter - mappedBefore);
    const bool ok = pssAfter - pssBefore <= 5 * 1024 && rssAfter - rssBefore <= 5 * 1024;
    std::printf("%s (target: at most 5120 KiB of PSS and of RSS)\n", ok ? "OK" : "OVER");
    return ok ? 0 : 1;
}
