/*
 * Carries paths from a second copy of the program to the running one over a local socket. The
 * server accepts connections, checks the peer's user and the number open, then gathers each
 * socket's bytes into its own buffer until ParseMessage calls the message complete or invalid. A
 * complete message with at least one usable path is answered "ok" and emitted as FilesReceived.
 * HandFilesToRunningCopy builds the same message, retries the connection until its deadline and
 * waits for that answer.
 */
#include "app/file_handover.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStringDecoder>
#include <QThread>
#include <QTimer>

#include <memory>

#include <sys/socket.h>
#include <unistd.h>

namespace app {
namespace {

// The header with its ending NUL.
const QByteArray& Header()
{
    // sizeof counts the literal's ending NUL, so the header carries its own end marker and both
    // sides compare it byte for byte.
    static const QByteArray header("veltrano-open", sizeof("veltrano-open"));
    return header;
}

const QByteArray Answer("ok");

// The peer of a connected local socket runs as this process's user. The
// socket's folder already keeps others out; this holds even where it does not.
bool PeerIsSameUser(qintptr descriptor)
{
    // SO_PEERCRED fills in the peer's credentials. A failed call or a short result counts as a
    // different user.
    ucred credentials{};
    socklen_t length = sizeof credentials;
    if (getsockopt(static_cast<int>(descriptor), SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0 ||
        length != sizeof credentials)
        return false;
    return credentials.uid == geteuid();
}

enum class Parse { Incomplete, Complete, Invalid };

// Reads a message as far as it has arrived. A complete message yields the
// paths that are valid UTF-8, absolute and name an existing file; the others
// are left out.
Parse ParseMessage(const QByteArray& buffer, QStringList& paths)
{
    const QByteArray& header = Header();
    if (buffer.size() > MaxHandoverMessageBytes)
        return Parse::Invalid;
    // Only the bytes received so far are compared, so a wrong first byte is rejected before the
    // whole header has arrived.
    const qsizetype compared = std::min(buffer.size(), header.size());
    if (buffer.first(compared) != header.first(compared))
        return Parse::Invalid;
    if (buffer.size() < header.size())
        return Parse::Incomplete;

    QStringList found;
    qsizetype pos = header.size();
    for (;;) {
        const qsizetype end = buffer.indexOf('\0', pos);
        if (end < 0)
            return buffer.size() - pos > MaxHandedPathBytes ? Parse::Invalid : Parse::Incomplete;
        // Example: the header plus "/a\0/b\0\0" is 21 bytes. The pieces end at 16 and 19, then the
        // NUL at 20 is the empty piece, and 20 + 1 equals the size, so the message is complete
        // with two paths.
        if (end == pos) {
            // The empty piece ends the message; nothing may follow it.
            if (end + 1 != buffer.size())
                return Parse::Invalid;
            paths = found;
            return Parse::Complete;
        }
        if (end - pos > MaxHandedPathBytes)
            return Parse::Invalid;
        // Each piece gets a fresh decoder, so hasError speaks only for this path, and invalid
        // UTF-8 leaves out just that one.
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString path = decoder.decode(QByteArrayView(buffer).sliced(pos, end - pos));
        if (!decoder.hasError() && QDir::isAbsolutePath(path) && QFileInfo(path).isFile())
            found.append(QDir::cleanPath(path));
        pos = end + 1;
    }
}

void Drop(QLocalSocket* socket)
{
    // abort closes at once and discards unsent data. deleteLater defers the deletion to the event
    // loop, as Drop runs from the socket's own signals and timer.
    socket->abort();
    socket->deleteLater();
}

}  // namespace

FileHandoverServer::FileHandoverServer(QObject* parent) : QObject(parent), server_(new QLocalServer(this))
{
    // The socket file is made readable and writable by its user only.
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    connect(server_, &QLocalServer::newConnection, this, &FileHandoverServer::AcceptConnections);
}

FileHandoverServer::~FileHandoverServer() = default;

bool FileHandoverServer::Listen(const QString& socketPath)
{
    QLocalServer::removeServer(socketPath);
    return server_->listen(socketPath);
}

QString FileHandoverServer::ErrorString() const
{
    return server_->errorString();
}

void FileHandoverServer::AcceptConnections()
{
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        // The count already includes the socket just taken, since it is the server's child. With
        // eight open, the ninth makes it 9 and is dropped.
        const auto open = server_->findChildren<QLocalSocket*>(Qt::FindDirectChildrenOnly).size();
        if (open > MaxHandoverConnections || !PeerIsSameUser(socket->socketDescriptor())) {
            Drop(socket);
            continue;
        }
        // Room for one byte past the limit lets an oversized message show up as oversized instead
        // of stalling.
        socket->setReadBufferSize(MaxHandoverMessageBytes + 1);
        // The buffer is owned by the lambda, so it lives as long as the readyRead connection,
        // which ends with the socket.
        auto buffer = std::make_shared<QByteArray>();
        connect(socket, &QLocalSocket::readyRead, this,
                [this, socket, buffer] { ReadFrom(socket, *buffer); });
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        // The socket is the timer's context, so the drop is cancelled if the socket is deleted
        // first.
        QTimer::singleShot(HandoverReadTimeoutMs, socket, [socket] { Drop(socket); });
        // Bytes may have arrived before the connection was taken.
        if (socket->bytesAvailable() > 0)
            ReadFrom(socket, *buffer);
    }
}

void FileHandoverServer::ReadFrom(QLocalSocket* socket, QByteArray& buffer)
{
    if (socket->state() != QLocalSocket::ConnectedState)
        return;
    // Reading no more than one byte past the limit keeps the buffer at most
    // MaxHandoverMessageBytes + 1.
    buffer += socket->read(MaxHandoverMessageBytes + 1 - buffer.size());
    QStringList paths;
    switch (ParseMessage(buffer, paths)) {
        case Parse::Incomplete:
            if (buffer.size() <= MaxHandoverMessageBytes)
                return;
            break;
        case Parse::Invalid:
            break;
        case Parse::Complete:
            // A complete message whose paths were all left out gets no answer and is dropped, so
            // the sender reports failure.
            if (paths.isEmpty())
                break;
            socket->write(Answer);
            socket->flush();
            // The answer is flushed before disconnecting so the sender can read it, and the signal
            // is emitted only after the socket work is done.
            socket->disconnectFromServer();
            emit FilesReceived(paths);
            return;
    }
    Drop(socket);
}

bool HandFilesToRunningCopy(const QString& socketPath, const QStringList& paths, int timeoutMs)
{
    QByteArray message = Header();
    for (const QString& path : paths) {
        const QByteArray bytes = QFileInfo(path).absoluteFilePath().toUtf8();
        if (bytes.isEmpty() || bytes.size() > MaxHandedPathBytes || bytes.contains('\0'))
            continue;
        // The 2 leaves room for this path's NUL and the final one. Once a path would overflow the
        // limit, it and all later paths are left out.
        if (message.size() + bytes.size() + 2 > MaxHandoverMessageBytes)
            break;
        message += bytes;
        message += '\0';
    }
    // A message that is only the header means no path fitted, so nothing is sent and the result is
    // false.
    if (message.size() == Header().size())
        return false;
    message += '\0';

    const QDeadlineTimer deadline(timeoutMs);
    QLocalSocket socket;
    // The running copy takes the lock before it listens; a copy started a
    // moment earlier may not listen yet.
    for (;;) {
        socket.connectToServer(socketPath);
        if (socket.waitForConnected(static_cast<int>(deadline.remainingTime())))
            break;
        if (deadline.hasExpired())
            return false;
        // Pauses 50 ms between attempts. Every wait uses only the time left, so the whole exchange
        // stays within timeoutMs.
        QThread::msleep(50);
    }
    if (!PeerIsSameUser(socket.socketDescriptor()))
        return false;
    socket.write(message);
    while (socket.bytesToWrite() > 0)
        if (!socket.waitForBytesWritten(static_cast<int>(deadline.remainingTime())))
            return false;
    QByteArray answer;
    // Stops once two bytes have arrived or a wait fails. Only an answer starting with "ok" counts
    // as taken.
    while (answer.size() < Answer.size()) {
        const bool more = socket.waitForReadyRead(static_cast<int>(deadline.remainingTime()));
        answer += socket.readAll();
        if (!more)
            break;
    }
    return answer.startsWith(Answer);
}

}  // namespace app
