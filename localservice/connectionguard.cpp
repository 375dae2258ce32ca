/*
 * Shuts down idle client connections that stay too long or exceed one user's share. Begin and End
 * mark a connection busy while a request is served, and a background thread runs Scan about four
 * times a second to compare those marks with the process's open sockets. Connections are keyed by
 * the peer's address and port, and the map is shared under m_mutex. Start sets the ports before
 * the thread exists and Scan reads them without the lock, so they must not change while it runs.
 */
#include "connectionguard.h"

#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <tuple>

namespace orvosvc {

ConnectionGuard::ConnectionGuard(int deadlineMs, int perClient)
    : m_deadlineMs(deadlineMs)
    , m_perClient(perClient)
{
}

ConnectionGuard::~ConnectionGuard()
{
    Stop();
}

// A steady clock, so setting the system time neither cuts connections early nor keeps them longer.
long long ConnectionGuard::NowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void ConnectionGuard::Start(std::vector<int> localPorts)
{
    m_ports = std::move(localPorts);
    m_thread = std::thread([this] {
        std::unique_lock<std::mutex> lock(m_mutex);
        while (!m_stop) {
            // Scan locks the same mutex, which is not recursive, so it must be released first.
            lock.unlock();
            Scan();
            lock.lock();
            m_wake.wait_for(lock, std::chrono::milliseconds(250), [this] { return m_stop; });
        }
    });
}

void ConnectionGuard::Stop()
{
    {
        // Set under the lock so that the thread cannot miss it between testing m_stop and going to
        // sleep.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

void ConnectionGuard::Begin(const std::string &address, int port)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Creates the entry if no pass has seen the connection yet; Scan fills in its descriptor and
    // owner later.
    Connection &c = m_connections[{address, port}];
    c.busy = true;
}

void ConnectionGuard::End(const std::string &address, int port)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto it = m_connections.find({address, port});
    if (it == m_connections.end())
        return;
    it->second.busy = false;
    // Idle time counts from the end of the last request, not from the connection's start.
    it->second.since = NowMs();
}

uid_t ConnectionGuard::PeerUid(const Key &peer, int localPort) const
{
    // The peer's socket is in the system's table with the peer's end as its local address and ours as its
    // remote one; the table names its owner.
    std::ifstream table("/proc/net/tcp");
    std::string line;
    std::getline(table, line); // heading
    char wantLocal[16], wantRemote[16];
    // The table writes ports as four hex digits: peer port 50000 is matched as ":C350" and local
    // port 8080 as ":1F90". Our own end of the connection is listed the other way round, so it
    // does not match.
    std::snprintf(wantLocal, sizeof wantLocal, ":%04X", peer.second);
    std::snprintf(wantRemote, sizeof wantRemote, ":%04X", localPort);
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        std::string sl, local, remote, state, queues, timer, retransmits, uid;
        fields >> sl >> local >> remote >> state >> queues >> timer >> retransmits >> uid;
        if (local.size() > 5 && remote.size() > 5 && local.compare(local.size() - 5, 5, wantLocal) == 0 &&
            remote.compare(remote.size() - 5, 5, wantRemote) == 0)
            return uid_t(std::strtoul(uid.c_str(), nullptr, 10));
    }
    // An owner that was not found is left out of the per-user share, but the deadline still
    // applies.
    return uid_t(-1);
}

void ConnectionGuard::Scan()
{
    struct Open
    {
        int fd;
        Key peer;
        int localPort;
    };
    std::vector<Open> open;
    if (DIR *dir = opendir("/proc/self/fd")) {
        while (dirent *e = readdir(dir)) {
            const int fd = std::atoi(e->d_name);
            // Skips the standard streams, and also "." and "..", which atoi turns into 0.
            if (fd <= 2)
                continue;
            sockaddr_in peer{}, local{};
            socklen_t pl = sizeof peer, ll = sizeof local;
            // Listening sockets have no peer, so getpeername fails and they drop out here, as do
            // files and IPv6 sockets.
            if (getsockname(fd, reinterpret_cast<sockaddr *>(&local), &ll) != 0 ||
                local.sin_family != AF_INET || getpeername(fd, reinterpret_cast<sockaddr *>(&peer), &pl) != 0)
                continue;
            const int localPort = ntohs(local.sin_port);
            if (std::find(m_ports.begin(), m_ports.end(), localPort) == m_ports.end())
                continue;
            char text[INET_ADDRSTRLEN] = {};
            inet_ntop(AF_INET, &peer.sin_addr, text, sizeof text);
            // Begin and End must pass the address in this same dotted form, or a busy connection
            // would count as idle.
            open.push_back({fd, {text, ntohs(peer.sin_port)}, localPort});
        }
        closedir(dir);
    }

    const long long now = NowMs();
    std::vector<Open> cut;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (auto &entry : m_connections)
            entry.second.seen = false;
        for (const Open &o : open) {
            Connection &c = m_connections[o.peer];
            if (c.fd < 0) {
                c.fd = o.fd;
                // End may already have set the time, if a request came and went before this pass.
                if (c.since == 0)
                    c.since = now;
                c.uid = PeerUid(o.peer, o.localPort);
            }
            c.seen = true;
        }
        // The pointers stay good while the loop erases other entries, because std::map does not
        // move its elements.
        std::map<uid_t, std::vector<const Connection *>> idleByUid;
        for (auto it = m_connections.begin(); it != m_connections.end();) {
            const Connection &c = it->second;
            // A busy entry is kept even when its socket was not found, until End clears the mark.
            if (!c.seen && !c.busy) {
                it = m_connections.erase(it);
                continue;
            }
            if (c.seen && !c.busy) {
                // With a deadline of 10000 ms, a connection idle since 1000 is cut in the first
                // pass after 11000. It then no longer counts towards its user's share.
                if (now - c.since > m_deadlineMs)
                    cut.push_back({c.fd, it->first, 0});
                else if (c.uid != uid_t(-1))
                    idleByUid[c.uid].push_back(&c);
            }
            ++it;
        }
        for (auto &group : idleByUid) {
            auto &list = group.second;
            if (int(list.size()) <= m_perClient)
                continue;
            // The newest go: a client that opens more than its share loses the extra ones. Connections first
            // seen in the same pass have one age; the later descriptor is the later accepted.
            std::sort(list.begin(), list.end(), [](const Connection *a, const Connection *b) {
                return std::tie(a->since, a->fd) < std::tie(b->since, b->fd);
            });
            // With a share of 4 and six idle connections, the two at positions 4 and 5 go. The map
            // is searched by element address to get back the peer each belongs to.
            for (size_t i = size_t(m_perClient); i < list.size(); ++i) {
                for (const auto &entry : m_connections) {
                    if (&entry.second == list[i])
                        cut.push_back({entry.second.fd, entry.first, 0});
                }
            }
        }
    }
    for (const Open &o : cut) {
        // The descriptor may have been closed and reused since the pass began: only the same peer goes.
        sockaddr_in peer{};
        socklen_t pl = sizeof peer;
        char text[INET_ADDRSTRLEN] = {};
        if (getpeername(o.fd, reinterpret_cast<sockaddr *>(&peer), &pl) != 0 || peer.sin_family != AF_INET ||
            !inet_ntop(AF_INET, &peer.sin_addr, text, sizeof text) || o.peer.first != text ||
            o.peer.second != ntohs(peer.sin_port))
            continue;
        // Shut down rather than closed: the descriptor still belongs to the code that serves it,
        // and closing it here would free its number for reuse under that code.
        shutdown(o.fd, SHUT_RDWR);
    }
}

} // namespace orvosvc
