// The notification receive path over a buffer of many packets: framing alone, and framing with each
// packet parsed as the packet handler does. Target: at least 200 MB/s for framing with parsing, checked on
// the median of the runs (--benchmark_repetitions); exits with 2 when it is missed.
#include "notify/net/packet.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

std::string Stream()
{
    std::string s;
    while (s.size() < (1u << 20)) {
        s += "MIN 1 새%20메일이%20도착했습니다 sender@example.com 5 <20101231.abcdef@mail>\r\n";
        s += "ENT 0 1 mail.example.com\r\n";
        s += "MSG 1 2 64\r\nX-Kind: alpha; beta=1; gamma\r\nX-Id: 42\r\n\r\nbody of the message "
             "0123456789\r\n";
        s += "ANN\r\n";
    }
    return s;
}

void BM_Frame(benchmark::State &state)
{
    const std::string stream = Stream();
    for (auto _ : state) {
        std::string_view rest(stream);
        std::string_view packet;
        std::size_t count = 0;
        while (ExtractPacket(rest, packet) == FrameResult::Packet) {
            rest.remove_prefix(packet.size());
            ++count;
        }
        benchmark::DoNotOptimize(count);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(stream.size()));
}

void BM_FrameAndParse(benchmark::State &state)
{
    const std::string stream = Stream();
    CMsgPacket parsed;
    for (auto _ : state) {
        std::string_view rest(stream);
        std::string_view packet;
        int codes = 0;
        while (ExtractPacket(rest, packet) == FrameResult::Packet) {
            parsed.Parse(packet);
            codes += LookupCommand(parsed.TokenText(0));
            rest.remove_prefix(packet.size());
        }
        benchmark::DoNotOptimize(codes);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(stream.size()));
}

} // namespace

BENCHMARK(BM_Frame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameAndParse)->Unit(benchmark::kMillisecond);

namespace {

// Prints as usual and keeps the bytes per second of every run of framing with parsing.
class RateReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs) {
            if (run.run_type != Run::RT_Iteration || run.error_occurred ||
                run.run_name.function_name != "BM_FrameAndParse")
                continue;
            const auto rate = run.counters.find("bytes_per_second");
            if (rate != run.counters.end())
                rates.push_back(rate->second.value);
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::vector<double> rates;
};

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    RateReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    if (reporter.rates.empty())
        return 1;
    std::sort(reporter.rates.begin(), reporter.rates.end());
    const double median = reporter.rates[reporter.rates.size() / 2] / 1e6;
    std::printf("\nframing and parsing: %.0f MB/s, median of %zu (target >= 200 MB/s)\n", median,
                reporter.rates.size());
    return median >= 200 ? 0 : 2;
}
