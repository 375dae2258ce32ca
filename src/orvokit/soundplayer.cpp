/*
 * Finds, decodes and plays an alert sound, falling back step by step to a generated tone. Play
 * collects the candidate files on the calling thread, ends the previous sound and starts a thread;
 * there Run plays the first file that decodes, through ReadWave or the platform output. The atomic
 * m_stop is the signal from caller to thread, and the old thread must be joined before the flag is
 * cleared.
 */
#include "orvokit/soundplayer.h"

#include "orvokit/platform/soundoutput.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <atomic>
#include <cmath>
#include <mutex>
#include <thread>

using namespace Qt::StringLiterals;

namespace SoundFiles {

QString ThemeSoundName(SoundFallback fallback)
{
    return fallback == SoundFallback::Alarm ? u"alarm-clock-elapsed"_s : u"message-new-email"_s;
}

QStringList Candidates(const QString &path, SoundFallback fallback, const QStringList &dataDirs)
{
    QStringList files;
    if (!path.isEmpty() && QFileInfo(path).isFile())
        files << path;
    static const char *const kExtensions[] = {".oga", ".ogg", ".wav"};
    QString name = ThemeSoundName(fallback);
    // A longer name is tried in every folder before a shorter one, so folder order only decides
    // between files of the same name. A name with no dash left becomes empty and ends the loop.
    while (!name.isEmpty()) {
        for (const QString &dir : dataDirs) {
            for (const char *ext : kExtensions) {
                const QString file = dir + u"/sounds/freedesktop/stereo/"_s + name + QLatin1String(ext);
                if (QFileInfo(file).isFile())
                    files << file;
            }
        }
        const qsizetype dash = name.lastIndexOf(u'-');
        name = dash > 0 ? name.left(dash) : QString();
    }
    return files;
}

QStringList DesktopDataDirs()
{
    QStringList dirs;
    const QString home = qEnvironmentVariable("XDG_DATA_HOME");
    dirs << (home.isEmpty() ? QDir::homePath() + u"/.local/share"_s : home);
    QString system = qEnvironmentVariable("XDG_DATA_DIRS");
    if (system.isEmpty())
        system = u"/usr/local/share:/usr/share"_s;
    for (const QString &dir : system.split(u':', Qt::SkipEmptyParts))
        dirs << dir;
    return dirs;
}

QString BuiltIn(const QString &programDir, const QString &fileName)
{
    return programDir + u"/alarm/"_s + fileName;
}

QString Resolve(const QString &setting, const QString &programDir)
{
    // Either kind of slash marks a path. An empty setting stays empty, and Candidates then goes
    // straight to the theme's sounds.
    if (setting.isEmpty() || setting.contains(u'/') || setting.contains(u'\\'))
        return setting;
    return BuiltIn(programDir, setting);
}

bool ReadWave(const QByteArray &bytes, PcmSound &out)
{
    const auto *data = reinterpret_cast<const uchar *>(bytes.constData());
    const qsizetype size = bytes.size();
    if (size < 12 || !bytes.startsWith("RIFF") || bytes.mid(8, 4) != "WAVE")
        return false;
    int format = 0;
    int channels = 0;
    int rate = 0;
    int bits = 0;
    qsizetype pos = 12;
    while (pos + 8 <= size) {
        const QByteArray id = bytes.mid(pos, 4);
        const quint32 length = qFromLittleEndian<quint32>(data + pos + 4);
        const qsizetype body = pos + 8;
        // The loop condition keeps size - body at zero or above. Refusing a chunk that claims more
        // bytes than remain keeps the reads below inside the buffer.
        if (length > quint32(size - body))
            return false;
        if (id == "fmt " && length >= 16) {
            format = qFromLittleEndian<quint16>(data + body);
            channels = qFromLittleEndian<quint16>(data + body + 2);
            rate = int(qFromLittleEndian<quint32>(data + body + 4));
            bits = qFromLittleEndian<quint16>(data + body + 14);
        } else if (id == "data") {
            // The format is still 0 if no usable "fmt " chunk came before the samples, so that
            // order is refused here too.
            if (format != 1 || channels < 1 || channels > 2 || rate < 1000 || rate > 192000 ||
                (bits != 8 && bits != 16))
                return false;
            out.rate = rate;
            out.channels = channels;
            out.samples.clear();
            if (bits == 16) {
                out.samples.resize(length / 2);
                for (size_t i = 0; i < out.samples.size(); ++i)
                    out.samples[i] = qFromLittleEndian<qint16>(data + body + 2 * i);
            } else {
                out.samples.resize(length);
                // Eight-bit samples are unsigned with silence at 128: 0 becomes -32768, 128
                // becomes 0 and 255 becomes 32512.
                for (size_t i = 0; i < out.samples.size(); ++i)
                    out.samples[i] = int16_t((int(data[body + i]) - 128) * 256);
            }
            return !out.IsEmpty();
        }
        // Chunks are padded to an even length: a 5-byte body moves the position on by 6.
        pos = body + length + (length & 1);
    }
    return false;
}

PcmSound BuiltInTone(SoundFallback fallback)
{
    PcmSound tone;
    tone.rate = 22050;
    tone.channels = 1;
    const double notes[2][2] = {{880.0, 1174.7}, {1318.5, 1760.0}};
    const double *pair = notes[fallback == SoundFallback::Alarm ? 0 : 1];
    // Each note lasts 0.18 s: 22050 * 18 / 100 = 3969 samples, so the whole tone has 7938.
    const int noteLength = tone.rate * 18 / 100;
    for (int n = 0; n < 2; ++n) {
        for (int i = 0; i < noteLength; ++i) {
            const double t = double(i) / tone.rate;
            // The volume climbs from zero over 200 samples, about 9 ms, then decays to roughly 8 %
            // by the end of the note, which softens the clicks at both edges.
            const double envelope = std::min(1.0, i / 200.0) * std::exp(-t * 14.0);
            tone.samples.push_back(int16_t(9000 * envelope * std::sin(2 * M_PI * pair[n] * t)));
        }
    }
    return tone;
}

} // namespace SoundFiles

namespace {

class SystemSoundPlayer final : public SoundPlayer
{
public:
    ~SystemSoundPlayer() override { StopCurrent(); }

    void Play(const QString &path, SoundFallback fallback) override
    {
        // The file checks are cheap and made here, so the thread only reads and plays.
        const QStringList files = SoundFiles::Candidates(path, fallback, SoundFiles::DesktopDataDirs());
        // Clearing the flag before the join could let the old sound play on, and assigning to a
        // std::thread that is still joinable ends the program.
        StopCurrent();
        m_stop = false;
        m_thread = std::thread([this, files, fallback] { Run(files, fallback); });
    }

private:
    void StopCurrent()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
    }

    SoundOutput &Output()
    {
        // Created on the first playing thread that needs it, then shared by the later ones.
        std::call_once(m_outputOnce, [this] { m_output = CreateSoundOutput(); });
        return *m_output;
    }

    void Run(const QStringList &files, SoundFallback fallback)
    {
        for (const QString &file : files) {
            PcmSound sound;
            QFile in(file);
            if (file.endsWith(u".wav"_s, Qt::CaseInsensitive) && in.open(QIODevice::ReadOnly)) {
                // Beyond a few seconds it is not an alert sound any more; the cap keeps a stray huge file
                // from being read whole.
                constexpr qint64 kMaxBytes = 16 * 1024 * 1024;
                if (!SoundFiles::ReadWave(in.read(kMaxBytes), sound))
                    sound = {};
            }
            // A wave file that ReadWave refused still gets a try with the platform's decoder.
            if (sound.IsEmpty() && !Output().Decode(file, sound))
                continue;
            if (m_stop)
                return;
            // The result is ignored: once a file has decoded, a device that cannot play it would
            // not play the next one either.
            Output().Play(sound, m_stop);
            return;
        }
        if (!m_stop)
            Output().Play(SoundFiles::BuiltInTone(fallback), m_stop);
    }

    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::once_flag m_outputOnce;
    std::unique_ptr<SoundOutput> m_output;
};

} // namespace

std::unique_ptr<SoundPlayer> CreateSystemSoundPlayer()
{
    return std::make_unique<SystemSoundPlayer>();
}
