// One GET of a small local reply, through CHttpClient and through a bare libcurl easy handle. Both make a
// new handle (and so a new connection) per request, as the program does; the ratio of the two mean times
// is printed at the end (target: at most 1.2).
#include "orvokit/httpclient.h"
#include "orvokit/httpcontext.h"

#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <httplib.h>

#include <QString>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace {

std::string g_url;

size_t Discard(char *, size_t size, size_t count, void *out)
{
    static_cast<std::string *>(out)->append(size * count, '\0');
    return size * count;
}

void BM_CurlEasyGet(benchmark::State &state)
{
    for (auto _ : state) {
        CURL *curl = curl_easy_init();
        std::string body;
        curl_easy_setopt(curl, CURLOPT_URL, g_url.c_str());
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Discard);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
        if (curl_easy_perform(curl) != CURLE_OK)
            state.SkipWithError("curl GET failed");
        curl_easy_cleanup(curl);
        benchmark::DoNotOptimize(body);
    }
}

void BM_HttpClientGet(benchmark::State &state)
{
    HttpContext http;
    const QString url = QString::fromStdString(g_url);
    for (auto _ : state) {
        CHttpClient client(http);
        if (!client.Open(QStringLiteral("GET"), url, CHttpClient::kRequestFlags) || !client.Send())
            state.SkipWithError("CHttpClient GET failed");
        benchmark::DoNotOptimize(client.ReadAll(CHttpClient::kCodePageUtf8));
    }
}

BENCHMARK(BM_CurlEasyGet)->MinTime(1.0);
BENCHMARK(BM_HttpClientGet)->MinTime(1.0);

// Prints as usual and keeps the mean real time of every run of each benchmark (one per repetition); the
// ratio is that of the medians, so one slow repetition does not decide it.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs) {
            if (run.run_type == Run::RT_Iteration && !run.error_occurred)
                runTimes[run.run_name.function_name].push_back(run.GetAdjustedRealTime());
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> Medians()
    {
        std::map<std::string, double> medians;
        for (auto &[name, values] : runTimes) {
            std::sort(values.begin(), values.end());
            medians[name] = values[values.size() / 2];
        }
        return medians;
    }
    std::map<std::string, std::vector<double>> runTimes;
};

} // namespace

int main(int argc, char **argv)
{
    curl_global_init(CURL_GLOBAL_DEFAULT);
    httplib::Server server;
    const std::string reply(2048, 'x');
    server.Get("/reply",
               [&](const httplib::Request &, httplib::Response &res) { res.set_content(reply, "text/xml"); });
    const int port = server.bind_to_any_port("127.0.0.1");
    std::thread thread([&] { server.listen_after_bind(); });
    while (!server.is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    g_url = "http://127.0.0.1:" + std::to_string(port) + "/reply";

    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    server.stop();
    thread.join();

    const std::map<std::string, double> times = reporter.Medians();
    const auto curlTime = times.find("BM_CurlEasyGet");
    const auto clientTime = times.find("BM_HttpClientGet");
    if (curlTime == times.end() || clientTime == times.end() || curlTime->second <= 0)
        return 1;
    const double ratio = clientTime->second / curlTime->second;
    std::printf("\nCHttpClient / bare curl GET: %.3f, medians of %zu runs (target <= 1.2)\n", ratio,
                reporter.runTimes["BM_CurlEasyGet"].size());
    return ratio <= 1.2 ? 0 : 2;
}
