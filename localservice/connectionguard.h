#pragma once

#include <sys/types.h>

#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace orvosvc {

// Keeps slow or greedy clients from holding the HTTP workers: each open connection on the service's ports
// must deliver its next request within `deadlineMs` (counted from its accept or its last answer; time
// spent answering does not count), and one local user (the uid that owns the peer socket) holds at most
// `perClient` connections that are not being answered. Connections over either limit are shut down.
// The servers' own read time-out only bounds the gap between two bytes; a byte every few seconds would
// keep a worker forever.
class ConnectionGuard
{
public:
    ConnectionGuard(int deadlineMs, int perClient);
    ~ConnectionGuard();

    void Start(std::vector<int> localPorts);
    void Stop();

    // A request of the connection from peer (address, port) is being answered / has been answered.
    void Begin(const std::string &address, int port);
    void End(const std::string &address, int port);

    // One pass over the open connections (the guard's thread runs it every few hundred ms).
    void Scan();

private:
    using Key = std::pair<std::string, int>;
    struct Connection
    {
        int fd = -1;
        long long since = 0; // ms: accept or last answer
        bool busy = false;
        uid_t uid = uid_t(-1);
        bool seen = false;
    };
    static long long NowMs();
    uid_t PeerUid(const Key &peer, int localPort) const;

    const int m_deadlineMs;
    const int m_perClient;
    std::vector<int> m_ports;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stop = false;
    std::map<Key, Connection> m_connections;
    std::thread m_thread;
};

} // namespace orvosvc
