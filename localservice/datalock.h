#pragma once

#include <QString>

namespace orvosvc {

// The running service's hold on its data folder: an exclusive lock on "<data>/service.lock" (flock), kept
// until the process ends, so a second service on the same folder refuses instead of sharing the store.
// The file names the holder's pid for the message.
class DataLock
{
public:
    DataLock() = default;
    ~DataLock();
    DataLock(const DataLock &) = delete;
    DataLock &operator=(const DataLock &) = delete;

    // False when another process holds the folder (or the lock file cannot be made); `error` says which.
    bool Acquire(const QString &dataDir, QString *error);

private:
    int m_fd = -1;
};

} // namespace orvosvc
