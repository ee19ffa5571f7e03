#pragma once
// A scripted HTTP server on 127.0.0.1 for the notice tests: it counts the
// connections it accepts, keeps each request's head, and answers each with
// the one reply it was given (or never answers).
#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

#include <vector>

class TestHttpServer : public QTcpServer {
public:
    enum class Mode {
        Answer,       // sends the reply and closes
        Hang,         // reads the request and never answers
        StreamLarge,  // 200 without a length, then `largeSize` bytes
    };

    TestHttpServer()
    {
        listen(QHostAddress::LocalHost, 0);
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = nextPendingConnection()) {
                ++connections;
                sockets_.append(socket);
                connect(socket, &QTcpSocket::disconnected, this, [this] { ++disconnections; });
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { Read(socket); });
            }
        });
    }

    QString Address(const QString& path = QStringLiteral("/notice")) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(serverPort()).arg(path);
    }

    // A complete answer with a length.
    void SetReply(int status, const QByteArray& body)
    {
        mode = Mode::Answer;
        reply_ = "HTTP/1.1 " + QByteArray::number(status) +
                 " Status\r\nContent-Type: text/plain\r\n"
                 "Content-Length: " +
                 QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
    }

    Mode mode = Mode::Answer;
    qint64 largeSize = 10 * 1024 * 1024;
    int connections = 0;
    int disconnections = 0;
    // The head of each request, up to the blank line.
    std::vector<QByteArray> requests;

private:
    void Read(QTcpSocket* socket)
    {
        QByteArray& head = pending_[socket];
        head += socket->readAll();
        const qsizetype end = head.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        requests.push_back(head.left(end));
        head.clear();
        switch (mode) {
            case Mode::Answer:
                socket->write(reply_);
                socket->disconnectFromHost();
                break;
            case Mode::Hang:
                break;
            case Mode::StreamLarge:
                socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nConnection: close\r\n\r\n");
                socket->write(QByteArray(largeSize, 'x'));
                socket->disconnectFromHost();
                break;
        }
    }

    QByteArray reply_;
    QList<QPointer<QTcpSocket>> sockets_;
    QHash<QTcpSocket*, QByteArray> pending_;
};
