// Load for the local service: N keep-alive connections asking one path as fast as they can for a few
// seconds; prints the request rate and fails when any reply is not the expected one.
//
//   orvoservice_load --port 18080 --cookie "QL_CU=...; TS=..." --path /alarm/simple_list.xml
//                    [--threads 4] [--seconds 3] [--min-records 200] [--min-rate 2000]

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

// Counts matches that do not overlap, as the search resumes behind each one: "aa" is found twice
// in "aaaa". The word must not be empty, or the position would never advance.
size_t Count(const std::string &text, const std::string &word)
{
    size_t n = 0;
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + word.size()))
        ++n;
    return n;
}

} // namespace

int main(int argc, char **argv)
{
    int port = 18080, threads = 4, seconds = 3;
    size_t minRecords = 0;
    double minRate = 0;
    std::string cookie, path = "/alarm/simple_list.xml";
    // Arguments are read in pairs. A last key without a value is ignored, and an unknown key is
    // skipped together with its value.
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string key = argv[i], value = argv[i + 1];
        if (key == "--port")
            port = std::atoi(value.c_str());
        else if (key == "--threads")
            threads = std::max(1, std::atoi(value.c_str()));
        else if (key == "--seconds")
            seconds = std::max(1, std::atoi(value.c_str()));
        else if (key == "--cookie")
            cookie = value;
        else if (key == "--path")
            path = value;
        else if (key == "--min-records")
            minRecords = std::strtoul(value.c_str(), nullptr, 10);
        else if (key == "--min-rate")
            minRate = std::atof(value.c_str());
    }
    // The workers share these by reference, so they must be joined before main leaves this scope.
    std::atomic<long> done{0}, failed{0};
    std::atomic<bool> stop{false};
    std::vector<std::thread> workers;
    const auto start = std::chrono::steady_clock::now();
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([&] {
            // Each worker owns its client, which makes the thread count the connection count.
            httplib::Client client("127.0.0.1", port);
            client.set_keep_alive(true);
            client.set_tcp_nodelay(true);
            const httplib::Headers headers = {{"Cookie", cookie}};
            while (!stop) {
                auto res = client.Get(path.c_str(), headers);
                // The body is searched only when a minimum is set. A failed request is also
                // counted in done, so the printed rate covers both outcomes.
                if (!res || res->status != 200 || (minRecords && Count(res->body, "<record>") < minRecords))
                    ++failed;
                ++done;
            }
        });
    }
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    // Workers look at the flag only between requests, so the joins wait for replies still under
    // way. The elapsed time is therefore taken after them: 6000 requests in 3.1 s give about 1935
    // per second.
    stop = true;
    for (auto &w : workers)
        w.join();
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double rate = done / elapsed;
    std::printf("%s: %ld requests in %.2f s over %d connections: %.0f requests/s, %ld failed\n", path.c_str(),
                done.load(), elapsed, threads, rate, failed.load());
    if (failed > 0)
        return 1;
    // A minimum of 0, the default, turns the rate check off.
    if (minRate > 0 && rate < minRate) {
        std::printf("below the target of %.0f requests/s\n", minRate);
        return 1;
    }
    return 0;
}
