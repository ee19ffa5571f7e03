#pragma once
// Files named to a second copy of the program are handed to the copy that
// already runs, over a local socket beside the instance lock. The running
// copy listens; the second copy connects, sends the paths and ends.
//
// A message is the header "veltrano-open", then each path as UTF-8, every
// piece ended by a NUL byte, then one more NUL. The listener answers "ok"
// once it has taken the paths. It takes only messages from processes of its
// own user, paths of bounded length that name existing files, and drops a
// connection that sends anything else, too much or takes too long.
#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

class QLocalServer;
class QLocalSocket;

namespace app {

// Upper bounds of what a listener reads from one connection.
inline constexpr int MaxHandedPathBytes = 4096;
inline constexpr int MaxHandoverMessageBytes = 64 * 1024;
// A connection that has not sent a whole message by then is dropped.
inline constexpr int HandoverReadTimeoutMs = 5000;
// Connections served at once; further ones are closed at once.
inline constexpr int MaxHandoverConnections = 8;

class FileHandoverServer : public QObject {
    Q_OBJECT

public:
    explicit FileHandoverServer(QObject* parent = nullptr);
    ~FileHandoverServer() override;

    // Listens at the socket path, replacing a socket file left there by a
    // copy that crashed: the caller holds the instance lock, so no other
    // copy listens there. False when the socket cannot be made.
    bool Listen(const QString& socketPath);
    QString ErrorString() const;

signals:
    // Absolute paths of existing files, in the order they were sent.
    void FilesReceived(const QStringList& paths);

private:
    void AcceptConnections();
    void ReadFrom(QLocalSocket* socket, QByteArray& buffer);

    QLocalServer* server_;
};

// The second copy's side: sends the files (made absolute) and waits for the
// running copy's answer, retrying the connection for a moment while that
// copy may still be starting. True when the running copy took them.
bool HandFilesToRunningCopy(const QString& socketPath, const QStringList& paths, int timeoutMs = 5000);

}  // namespace app
