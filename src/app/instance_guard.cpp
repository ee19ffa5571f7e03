/*
 * Guards against a second copy of the program with a QLockFile whose path comes from the runtime
 * or temporary folder. Acquire reports whether the lock was taken, held by another copy, or could
 * not be made. ReportLockResult turns that outcome into a message for the user. The hand-over
 * socket's path is derived from the lock's path.
 */
#include "app/instance_guard.h"

#include "ui/message_box.h"
#include "ui/program.h"

#include <QDir>
#include <QStandardPaths>

namespace app {

QString InstanceGuard::DefaultLockPath()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    return QDir(folder).filePath(QStringLiteral("VELTRANOmutex.lock"));
}

InstanceGuard::InstanceGuard(const QString& lockPath) : lockPath_(lockPath), lock_(lockPath)
{
    // The lock lives as long as the program; only a lock whose process is
    // gone counts as stale, never one that is merely old.
    lock_.setStaleLockTime(0);
}

InstanceGuard::Result InstanceGuard::Acquire()
{
    // A wait of 0 makes tryLock return at once instead of waiting for the other copy to let go.
    if (lock_.tryLock(0))
        return Result::Acquired;
    // LockFailedError means another process holds the lock. Any other error means the file could
    // not be made.
    return lock_.error() == QLockFile::LockFailedError ? Result::AlreadyRunning : Result::CannotCreate;
}

QString InstanceGuard::SocketPath() const
{
    // For example, "/run/x/VELTRANOmutex.lock" loses its 5-character ".lock" and becomes
    // "/run/x/VELTRANOmutex.socket". A path without ".lock" just gets ".socket" added.
    QString path = lockPath_;
    if (path.endsWith(QStringLiteral(".lock")))
        path.chop(5);
    return path + QStringLiteral(".socket");
}

bool TakeInstanceLock(InstanceGuard& guard)
{
    return ReportLockResult(guard.Acquire());
}

bool ReportLockResult(InstanceGuard::Result result)
{
    const QString title = QString::fromUtf8(ui::ApplicationTitle);
    switch (result) {
        case InstanceGuard::Result::Acquired:
            return true;
        case InstanceGuard::Result::AlreadyRunning:
            ui::ShowMessageBox(nullptr, title, QString(), QMessageBox::Ok, QMessageBox::NoIcon,
                               QStringLiteral("Veltrano is already running. Cannot continue..."));
            return false;
        case InstanceGuard::Result::CannotCreate:
            // CannotCreate leaves the switch and reaches the shared message below, as would any
            // value the cases do not name.
            break;
    }
    ui::ShowMessageBox(nullptr, title, QString(), QMessageBox::Ok, QMessageBox::NoIcon,
                       QStringLiteral("Error, cannot create MUTEX."));
    return false;
}

}  // namespace app
