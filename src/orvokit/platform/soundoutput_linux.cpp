/*
 * Decodes sound files into interleaved 16-bit samples and plays such samples on the default ALSA
 * device. Decode and Play each go first through a loader of their own, which tries once per object
 * and remembers the outcome, so a lack of one library leaves the other call working. Play feeds
 * the device in short chunks and looks at the stop flag between them. The loader flags and
 * function pointers have no lock, so both calls must come from one thread.
 */
#include "orvokit/platform/soundoutput.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <dlfcn.h>
#include <thread>

// ALSA (whose "default" device is the sound server where one runs) and libsndfile are opened with dlopen
// at the first sound rather than linked: the program spends most of its life without playing anything, and
// a machine without them still runs the program, silently.
namespace {

struct SndPcm;
struct SndFile;
// Stands in for libsndfile's SF_INFO, which sf_open fills in through a pointer: field order and
// types must match the library's.
struct SfInfo
{
    int64_t frames;
    int samplerate;
    int channels;
    int format;
    int sections;
    int seekable;
};

// These values are part of the two libraries' binary interfaces and are repeated here because
// their headers are not included.
constexpr int kStreamPlayback = 0;
constexpr int kOpenNonBlock = 1;
constexpr int kFormatS16Le = 2;
constexpr int kAccessRwInterleaved = 3;
constexpr unsigned kLatencyUs = 100000;
constexpr int kSfmRead = 0x10;

void QuietAlsaError(const char *, int, const char *, int, const char *, ...) {}

class LinuxSoundOutput final : public SoundOutput
{
public:
    ~LinuxSoundOutput() override = default; // the libraries stay loaded until the process ends

    bool Decode(const QString &path, PcmSound &out) override
    {
        if (!LoadSndFile())
            return false;
        SfInfo info{};
        const QByteArray name = QFile::encodeName(path);
        SndFile *file = m_sfOpen(name.constData(), kSfmRead, &info);
        if (!file)
            return false;
        // 1,440,000 frames, which is 30 s at 48 kHz; a longer file is cut off there.
        constexpr int64_t kMaxFrames = 30 * 48000;
        bool ok = info.channels >= 1 && info.channels <= 8 && info.samplerate > 0;
        if (ok) {
            // A file that reports no length gets a buffer of the full cap, trimmed after reading.
            const int64_t frames = std::min<int64_t>(info.frames > 0 ? info.frames : kMaxFrames, kMaxFrames);
            out.samples.resize(size_t(frames * info.channels));
            const int64_t read = m_sfReadShort(file, out.samples.data(), frames);
            // Trims to the frames really read; a negative count becomes 0, which leaves the sound
            // empty and makes the result false.
            out.samples.resize(size_t(std::max<int64_t>(read, 0) * info.channels));
            out.rate = info.samplerate;
            out.channels = info.channels;
            ok = !out.IsEmpty();
        }
        m_sfClose(file);
        return ok;
    }

    bool Play(const PcmSound &sound, const std::atomic<bool> &stop) override
    {
        if (sound.IsEmpty() || !LoadAlsa())
            return false;
        SndPcm *pcm = nullptr;
        // Opened without blocking so a busy or hung device cannot hold the thread; writes block again.
        if (m_open(&pcm, "default", kStreamPlayback, kOpenNonBlock) < 0 || !pcm)
            return false;
        m_nonblock(pcm, 0);
        // The 1 allows ALSA to resample when the device lacks this rate; the latency is in
        // microseconds, so 100 ms.
        if (m_setParams(pcm, kFormatS16Le, kAccessRwInterleaved, unsigned(sound.channels),
                        unsigned(sound.rate), 1, kLatencyUs) < 0) {
            m_close(pcm);
            return false;
        }
        const size_t frames = sound.samples.size() / size_t(sound.channels);
        const size_t chunk = size_t(sound.rate / 50); // 20 ms: how soon a newer sound takes over
        size_t done = 0;
        int failures = 0;
        // Counts are in frames but the buffer is in samples: in stereo, 882 frames done means the
        // next write starts at sample 1764.
        while (done < frames && !stop) {
            const size_t n = std::min(chunk, frames - done);
            const long written = m_writei(pcm, sound.samples.data() + done * size_t(sound.channels), n);
            if (written < 0) {
                // The count covers the whole sound and is not reset by a good write, so the sixth
                // failure ends playback. A recovered error retries the same chunk, since done has
                // not moved.
                if (++failures > 5 || m_recover(pcm, int(written), 1) < 0)
                    break;
                continue;
            }
            // The device may take fewer frames than offered; the rest goes with the next chunk.
            done += size_t(written);
        }
        // Drop discards what is still queued, for a quick stop; drain waits until the queue has
        // been heard.
        if (stop)
            m_drop(pcm);
        else
            m_drain(pcm);
        m_close(pcm);
        // True even when errors cut the sound short: false is kept for a sound or device that
        // could not be started.
        return true;
    }

private:
    template<typename F> bool Resolve(void *lib, const char *name, F &fn)
    {
        fn = reinterpret_cast<F>(dlsym(lib, name));
        return fn != nullptr;
    }

    bool LoadAlsa()
    {
        // After a failed attempt the handle is still null, so later calls return false without
        // searching for the library again.
        if (m_alsaTried)
            return m_alsa != nullptr;
        m_alsaTried = true;
        void *lib = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
        if (!lib)
            return false;
        int (*setHandler)(void (*)(const char *, int, const char *, int, const char *, ...)) = nullptr;
        // The handle is stored only once all of these are found, so a partly filled set of
        // pointers is never called.
        if (!Resolve(lib, "snd_pcm_open", m_open) || !Resolve(lib, "snd_pcm_nonblock", m_nonblock) ||
            !Resolve(lib, "snd_pcm_set_params", m_setParams) || !Resolve(lib, "snd_pcm_writei", m_writei) ||
            !Resolve(lib, "snd_pcm_recover", m_recover) || !Resolve(lib, "snd_pcm_drain", m_drain) ||
            !Resolve(lib, "snd_pcm_drop", m_drop) || !Resolve(lib, "snd_pcm_close", m_close))
            return false;
        // A machine without a sound card is normal here; the library would say so on stderr each time.
        if (Resolve(lib, "snd_lib_error_set_handler", setHandler))
            setHandler(QuietAlsaError);
        m_alsa = lib;
        return true;
    }

    bool LoadSndFile()
    {
        if (m_sndFileTried)
            return m_sndFile != nullptr;
        m_sndFileTried = true;
        void *lib = dlopen("libsndfile.so.1", RTLD_NOW | RTLD_LOCAL);
        if (!lib || !Resolve(lib, "sf_open", m_sfOpen) || !Resolve(lib, "sf_readf_short", m_sfReadShort) ||
            !Resolve(lib, "sf_close", m_sfClose))
            return false;
        m_sndFile = lib;
        return true;
    }

    bool m_alsaTried = false;
    void *m_alsa = nullptr;
    int (*m_open)(SndPcm **, const char *, int, int) = nullptr;
    int (*m_nonblock)(SndPcm *, int) = nullptr;
    int (*m_setParams)(SndPcm *, int, int, unsigned, unsigned, int, unsigned) = nullptr;
    long (*m_writei)(SndPcm *, const void *, unsigned long) = nullptr;
    int (*m_recover)(SndPcm *, int, int) = nullptr;
    int (*m_drain)(SndPcm *) = nullptr;
    int (*m_drop)(SndPcm *) = nullptr;
    int (*m_close)(SndPcm *) = nullptr;

    bool m_sndFileTried = false;
    void *m_sndFile = nullptr;
    // Must match the library's own signatures, since a cast from dlsym lets the compiler check
    // nothing.
    SndFile *(*m_sfOpen)(const char *, int, SfInfo *) = nullptr;
    int64_t (*m_sfReadShort)(SndFile *, short *, int64_t) = nullptr;
    int (*m_sfClose)(SndFile *) = nullptr;
};

} // namespace

std::unique_ptr<SoundOutput> CreateSoundOutput()
{
    return std::make_unique<LinuxSoundOutput>();
}
