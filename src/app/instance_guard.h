#pragma once
// Only one copy of the program runs per user: the first holds a lock file
// for its whole life; one left behind by a crashed copy is taken over. The
// copy that holds the lock listens on a local socket beside it for files
// handed over by later copies.
#include <QLockFile>
#include <QString>

namespace app {

class InstanceGuard {
public:
    enum class Result { Acquired, AlreadyRunning, CannotCreate };

    // The lock file "VELTRANOmutex.lock" in the user's runtime folder (the
    // temporary folder where there is none).
    static QString DefaultLockPath();

    explicit InstanceGuard(const QString& lockPath);
    Result Acquire();
    // The hand-over socket: the lock's path with ".socket" for ".lock".
    QString SocketPath() const;

private:
    QString lockPath_;
    QLockFile lock_;
};

// True when the lock was taken; otherwise tells the user why not (another
// copy runs, or the lock cannot be made) and returns false.
bool ReportLockResult(InstanceGuard::Result result);

// Takes the lock and reports as above. The lock is released with the guard.
bool TakeInstanceLock(InstanceGuard& guard);

}  // namespace app
