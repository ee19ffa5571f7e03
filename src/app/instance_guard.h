#pragma once
// Only one copy of the program runs per user: the first holds a lock file
// for its whole life; one left behind by a crashed copy is taken over.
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

private:
    QLockFile lock_;
};

// Takes the lock; when another copy runs or the lock cannot be made, tells
// the user and returns false. The lock is released with the guard.
bool TakeInstanceLock(InstanceGuard& guard);

}  // namespace app
