/*
 * Serves canned HTTP/1.1 answers on a loopback port the system picks, so tests can script what a
 * tile host says. Accept takes each new connection, counts open connections and their peak, and
 * collects the bytes of each socket in its own buffer until the blank line that ends the headers.
 * It then takes the path from the request line, records the per-path count and the last request,
 * asks the current handler for an answer, and writes that answer at once or after its delay. Every
 * answer closes its connection. When a socket disconnects, the open count drops and the socket is
 * scheduled for deletion.
 */
#include "support/tile_server.h"

#include <QBuffer>
#include <QHostAddress>
#include <QImage>
#include <QTcpSocket>
#include <QTimer>
#include <algorithm>
#include <memory>

namespace testsupport {

TileServer::TileServer(Handler handler) : handler_(std::move(handler))
{
    // Port 0 lets the system choose a free port; Base reads the chosen one back through
    // serverPort.
    server_.listen(QHostAddress::LocalHost, 0);
    QObject::connect(&server_, &QTcpServer::newConnection, this, [this] { Accept(); });
}

QString TileServer::Base() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(server_.serverPort());
}

int TileServer::RequestsFor(const QString& path) const
{
    const auto found = perPath_.find(path);
    return found == perPath_.end() ? 0 : found->second;
}

void TileServer::Accept()
{
    // One newConnection signal may stand for several connections, so the loop drains all that are
    // pending.
    while (QTcpSocket* socket = server_.nextPendingConnection()) {
        ++open_;
        mostAtOnce_ = std::max(mostAtOnce_, open_);
        // Shared so the readyRead lambda owns the buffer for as long as the connection's lambda
        // lives.
        auto buffer = std::make_shared<QByteArray>();
        QObject::connect(socket, &QTcpSocket::disconnected, socket, [this, socket] {
            --open_;
            socket->deleteLater();
        });
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
            buffer->append(socket->readAll());
            // Headers may arrive over several reads; nothing is answered until the blank line has
            // come.
            const qsizetype end = buffer->indexOf("\r\n\r\n");
            if (end < 0)
                return;
            const QByteArray request = buffer->left(end);
            buffer->clear();
            // The path is the second word of the request line, e.g. "GET /9/256/255.png HTTP/1.1"
            // gives "/9/256/255.png"; a one-word line gives an empty path.
            const QList<QByteArray> words = request.left(request.indexOf("\r\n")).split(' ');
            const QString path = words.size() > 1 ? QString::fromLatin1(words[1]) : QString();
            ++requests_;
            ++perPath_[path];
            lastRequest_ = request;
            const HttpAnswer answer = handler_(path, request);
            // The answer is captured by value, so a delayed send keeps its own copy; the timer
            // uses the socket as its context, so it is dropped if the socket goes first.
            auto send = [socket, answer] {
                QByteArray head = "HTTP/1.1 " + QByteArray::number(answer.Status) + " X\r\n";
                head += "Content-Length: " + QByteArray::number(answer.Body.size()) + "\r\n";
                head += "Connection: close\r\n";
                for (const auto& [name, value] : answer.Headers)
                    head += name + ": " + value + "\r\n";
                head += "\r\n";
                socket->write(head);
                // Content-Length still announces the whole body, so the client sees a body cut
                // short when the abort resets the connection.
                if (answer.CutOffMidBody) {
                    socket->write(answer.Body.left(answer.Body.size() / 2));
                    socket->flush();
                    socket->abort();
                    return;
                }
                socket->write(answer.Body);
                socket->disconnectFromHost();
            };
            if (answer.DelayMs > 0)
                QTimer::singleShot(answer.DelayMs, socket, send);
            else
                send();
        });
    }
}

QByteArray PngTile(int size, const std::function<unsigned(int x, int y)>& colour)
{
    QImage image(size, size, QImage::Format_RGB32);
    for (int y = 0; y < size; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < size; ++x)
            line[x] = 0xFF000000u | colour(x, y);
    }
    QByteArray png;
    QBuffer out(&png);
    out.open(QIODevice::WriteOnly);
    image.save(&out, "PNG");
    return png;
}

}  // namespace testsupport
