#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <vector>

// Which desktop sound stands in for a file that cannot be played.
enum class SoundFallback { Alarm, Mail };

// Plays the alarm and mail sounds. Every call returns at once; a sound that is still playing stops when the
// next one starts. A file that cannot be found or played is replaced by the desktop's sound for `fallback`
// and, when the desktop has none, by a short built-in tone. Having no audio device is not an error: then
// nothing is heard and the caller carries on.
class SoundPlayer
{
public:
    virtual ~SoundPlayer() = default;
    virtual void Play(const QString &path, SoundFallback fallback) = 0;
};

// Decoded sound: interleaved signed 16-bit samples.
struct PcmSound
{
    int rate = 0;
    int channels = 0;
    std::vector<int16_t> samples;

    bool IsEmpty() const { return rate <= 0 || channels <= 0 || samples.empty(); }
};

namespace SoundFiles {

// The sound theme's name that stands in for a file: "alarm-clock-elapsed" or "message-new-email".
QString ThemeSoundName(SoundFallback fallback);
// The files to try, in order: `path` when it names an existing file, then the freedesktop theme's sound for
// `fallback` under each data folder (the name, then the name shortened at each "-", as the theme's lookup
// rule has it: "message-new-email", "message-new", "message").
QStringList Candidates(const QString &path, SoundFallback fallback, const QStringList &dataDirs);
// $XDG_DATA_HOME and $XDG_DATA_DIRS (default /usr/local/share and /usr/share).
QStringList DesktopDataDirs();
// Where a sound setting points: a bare file name (the settings' defaults "alarm_1.wav", "mail.wav") is one
// of the built-in sounds in the program folder's "alarm" folder; anything else is taken as it is.
QString Resolve(const QString &setting, const QString &programDir);
// The path of a built-in sound ("alarm_1.wav") in the program folder.
QString BuiltIn(const QString &programDir, const QString &fileName);

// Reads a PCM wave file (8 or 16 bit, any rate, mono or stereo). False for anything else.
bool ReadWave(const QByteArray &bytes, PcmSound &out);
// The tone played when neither the file nor the desktop has a sound: two short soft notes.
PcmSound BuiltInTone(SoundFallback fallback);

} // namespace SoundFiles

// The program's player: decodes and plays on a thread of its own through the platform's sound output,
// whose libraries are loaded at the first sound (the signed-out program usually plays none).
std::unique_ptr<SoundPlayer> CreateSystemSoundPlayer();
