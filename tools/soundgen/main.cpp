// Writes the program's built-in sounds as 16-bit mono wave files: soundgen <folder>.
// Each is a few soft bell-like notes (a fundamental with two quieter overtones and an exponential decay),
// short and different enough to tell an alarm from a mail by ear.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 22050;

struct Note
{
    double start;  // seconds
    double freq;   // Hz
    double decay;  // per second
    double volume; // 0..1
};

std::vector<int16_t> Render(const std::vector<Note> &notes, double length)
{
    std::vector<double> mix(size_t(length * kRate), 0.0);
    for (const Note &n : notes) {
        const size_t first = size_t(n.start * kRate);
        for (size_t i = first; i < mix.size(); ++i) {
            const double t = double(i - first) / kRate;
            const double attack = std::min(1.0, t / 0.004); // no click at the onset
            const double env = attack * std::exp(-t * n.decay) * n.volume;
            const double w = 2 * M_PI * n.freq * t;
            mix[i] +=
                env * (std::sin(w) + 0.35 * std::sin(2 * w) * std::exp(-t * 6) + 0.12 * std::sin(3 * w));
        }
    }
    std::vector<int16_t> out(mix.size());
    const size_t fade = kRate / 50;
    for (size_t i = 0; i < mix.size(); ++i) {
        double v = mix[i] * 0.45;
        if (i + fade > mix.size())
            v *= double(mix.size() - i) / fade;
        out[i] = int16_t(std::max(-1.0, std::min(1.0, v)) * 32000);
    }
    return out;
}

void Put32(std::string &s, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        s += char((v >> (8 * i)) & 0xff);
}

void Put16(std::string &s, uint16_t v)
{
    s += char(v & 0xff);
    s += char(v >> 8);
}

bool WriteWave(const std::string &path, const std::vector<int16_t> &samples)
{
    std::string s = "RIFF";
    Put32(s, uint32_t(36 + samples.size() * 2));
    s += "WAVEfmt ";
    Put32(s, 16);
    Put16(s, 1);
    Put16(s, 1);
    Put32(s, kRate);
    Put32(s, kRate * 2);
    Put16(s, 2);
    Put16(s, 16);
    s += "data";
    Put32(s, uint32_t(samples.size() * 2));
    for (int16_t v : samples)
        Put16(s, uint16_t(v));
    FILE *f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    const bool ok = std::fwrite(s.data(), 1, s.size(), f) == s.size();
    return std::fclose(f) == 0 && ok;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: soundgen <folder>\n");
        return 2;
    }
    const std::string dir = argv[1];
    // A rising C major arpeggio, like a small clock chime.
    const auto alarm1 = Render(
        {{0.00, 1046.5, 5, 0.8}, {0.16, 1318.5, 5, 0.7}, {0.32, 1568.0, 5, 0.7}, {0.48, 2093.0, 3.5, 0.6}},
        1.6);
    // A slower two-note "ding-dong", twice.
    const auto alarm2 = Render(
        {{0.00, 784.0, 3, 0.8}, {0.45, 659.3, 3, 0.8}, {1.10, 784.0, 3, 0.8}, {1.55, 659.3, 2.5, 0.8}}, 2.6);
    // Two quick bright notes.
    const auto mail = Render({{0.00, 880.0, 9, 0.7}, {0.11, 1318.5, 7, 0.6}}, 0.7);
    const bool ok = WriteWave(dir + "/alarm_1.wav", alarm1) && WriteWave(dir + "/alarm_2.wav", alarm2) &&
                    WriteWave(dir + "/mail.wav", mail);
    if (!ok)
        std::fprintf(stderr, "soundgen: cannot write into %s\n", dir.c_str());
    return ok ? 0 : 1;
}
