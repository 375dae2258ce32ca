/*
 * Plays decoded 16-bit samples on the default wave device and keeps the calling thread waiting
 * until they have finished or the stop flag is raised. Play opens the device anew for each sound
 * and closes it before returning, so no handle outlives a call.
 */
#include "orvokit/platform/soundoutput.h"

#include <windows.h>

#include <mmsystem.h>

#include <chrono>
#include <thread>

namespace {

// The wave device through the multimedia API; the theme's compressed sounds do not exist on Windows.
class WinSoundOutput final : public SoundOutput
{
public:
    bool Decode(const QString &, PcmSound &) override { return false; }

    bool Play(const PcmSound &sound, const std::atomic<bool> &stop) override
    {
        if (sound.IsEmpty())
            return false;
        WAVEFORMATEX format{};
        format.wFormatTag = WAVE_FORMAT_PCM;
        format.nChannels = WORD(sound.channels);
        format.nSamplesPerSec = DWORD(sound.rate);
        format.wBitsPerSample = 16;
        // A block holds one two-byte sample per channel: stereo at 44100 Hz gives 4 bytes a block
        // and 176400 bytes a second.
        format.nBlockAlign = WORD(sound.channels * 2);
        format.nAvgBytesPerSec = format.nSamplesPerSec * format.nBlockAlign;
        HWAVEOUT out = nullptr;
        if (waveOutOpen(&out, WAVE_MAPPER, &format, 0, 0, CALLBACK_NULL) != MMSYSERR_NOERROR)
            return false;
        WAVEHDR header{};
        header.lpData = reinterpret_cast<LPSTR>(const_cast<int16_t *>(sound.samples.data()));
        header.dwBufferLength = DWORD(sound.samples.size() * sizeof(int16_t));
        waveOutPrepareHeader(out, &header, sizeof header);
        waveOutWrite(out, &header, sizeof header);
        while (!(header.dwFlags & WHDR_DONE) && !stop)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        // Reset makes the device give the buffer back after an early stop; a header that is still
        // queued cannot be unprepared.
        waveOutReset(out);
        waveOutUnprepareHeader(out, &header, sizeof header);
        waveOutClose(out);
        return true;
    }
};

} // namespace

std::unique_ptr<SoundOutput> CreateSoundOutput()
{
    return std::make_unique<WinSoundOutput>();
}
