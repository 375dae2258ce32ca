// Proportional memory of a group of processes, counting each shared page only among the group:
//   pss_among [-x <pid>]... <pid>...
// prints "pss-kb <n> rss-kb <m> exact|approximate" for the <pid>s. A resident page is divided among its
// mappings in the group's processes and in the -x processes (the X server the program draws through), and
// the group is charged its share: a library page that only the group maps costs it a whole page however
// many other programs on the machine map it too. The kernel's PSS divides it among all of them, which makes
// the figure depend on what else runs. The physical page numbers of /proc/<pid>/pagemap need root; without
// them the kernel's own PSS is summed and the line says "approximate".
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

struct Range
{
    uint64_t begin = 0;
    uint64_t end = 0;
};

// The address ranges of a process that hold resident pages (smaps "Rss:" above zero).
std::vector<Range> ResidentRanges(int pid)
{
    std::vector<Range> ranges;
    std::ifstream smaps("/proc/" + std::to_string(pid) + "/smaps");
    std::string line;
    Range current;
    while (std::getline(smaps, line)) {
        if (!line.empty() && std::isxdigit(static_cast<unsigned char>(line[0])) &&
            line.find('-') != std::string::npos && line.find(':') > line.find(' ')) {
            current.begin = std::strtoull(line.c_str(), nullptr, 16);
            current.end = std::strtoull(line.c_str() + line.find('-') + 1, nullptr, 16);
        } else if (line.rfind("Rss:", 0) == 0) {
            if (std::strtoull(line.c_str() + 4, nullptr, 10) > 0)
                ranges.push_back(current);
        }
    }
    return ranges;
}

// The physical frames of a process's resident pages; one entry per mapping of a page.
bool Frames(int pid, std::vector<uint64_t> &frames)
{
    const std::string path = "/proc/" + std::to_string(pid) + "/pagemap";
    const int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0)
        return false;
    const uint64_t page = static_cast<uint64_t>(::sysconf(_SC_PAGESIZE));
    std::vector<uint64_t> entries;
    for (const Range &range : ResidentRanges(pid)) {
        const uint64_t count = (range.end - range.begin) / page;
        entries.resize(count);
        const ssize_t got =
            ::pread(fd, entries.data(), count * 8, static_cast<off_t>(range.begin / page * 8));
        if (got <= 0)
            continue;
        for (ssize_t i = 0; i < got / 8; ++i) {
            const uint64_t e = entries[i];
            if (e & (1ull << 63)) // present (a swapped page is not resident)
                frames.push_back(e & ((1ull << 55) - 1));
        }
    }
    ::close(fd);
    return true;
}

long KernelPssKb(int pid)
{
    std::ifstream rollup("/proc/" + std::to_string(pid) + "/smaps_rollup");
    std::string key;
    long value = 0;
    while (rollup >> key) {
        if (key == "Pss:") {
            rollup >> value;
            return value;
        }
        rollup.ignore(1 << 20, '\n');
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    std::vector<std::vector<uint64_t>> perProcess;
    std::vector<uint64_t> outside;
    bool exact = true;
    long kernelPss = 0;
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "-x" && i + 1 < argc) {
            Frames(std::atoi(argv[++i]), outside);
            continue;
        }
        const int pid = std::atoi(argv[i]);
        std::vector<uint64_t> frames;
        if (!Frames(pid, frames))
            continue; // ended meanwhile
        kernelPss += KernelPssKb(pid);
        // Without CAP_SYS_ADMIN the kernel answers every frame number as 0.
        for (uint64_t f : frames)
            if (f == 0) {
                exact = false;
                break;
            }
        perProcess.push_back(std::move(frames));
    }
    const long pageKb = ::sysconf(_SC_PAGESIZE) / 1024;
    uint64_t rssPages = 0;
    std::unordered_map<uint64_t, uint32_t> inside;
    for (const auto &frames : perProcess) {
        rssPages += frames.size();
        for (uint64_t f : frames)
            ++inside[f];
    }
    std::unordered_map<uint64_t, uint32_t> shared;
    for (uint64_t f : outside)
        if (inside.count(f))
            ++shared[f];
    long pssKb = kernelPss;
    if (exact) {
        double pages = 0;
        for (const auto &[frame, count] : inside) {
            const auto s = shared.find(frame);
            pages += s == shared.end() ? 1.0 : double(count) / double(count + s->second);
        }
        pssKb = static_cast<long>(pages * double(pageKb));
    }
    std::printf("pss-kb %ld rss-kb %ld %s\n", pssKb, static_cast<long>(rssPages) * pageKb,
                exact ? "exact" : "approximate");
    return 0;
}
