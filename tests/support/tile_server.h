#pragma once
// A small HTTP server on 127.0.0.1 for tests of online tile sources: each
// GET is answered by a handler the test sets, at once or after a pause, in
// whole or cut off in the middle of the body. It lives on the thread that
// made it and answers while that thread runs an event loop (as the tile
// fetcher's own loop does).
#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QTcpServer>
#include <functional>
#include <map>
#include <utility>

namespace testsupport {

struct HttpAnswer {
    HttpAnswer(int status = 200, QByteArray body = {}, QList<QPair<QByteArray, QByteArray>> headers = {},
               int delayMs = 0, bool cutOffMidBody = false)
        : Status(status),
          Body(std::move(body)),
          Headers(std::move(headers)),
          DelayMs(delayMs),
          CutOffMidBody(cutOffMidBody)
    {
    }

    int Status = 200;
    QByteArray Body;
    QList<QPair<QByteArray, QByteArray>> Headers;
    int DelayMs = 0;
    bool CutOffMidBody = false;  // send the headers and half the body, then drop the connection
};

class TileServer : public QObject {
public:
    using Handler = std::function<HttpAnswer(const QString& path, const QByteArray& request)>;

    explicit TileServer(Handler handler);
    // "http://127.0.0.1:PORT"
    QString Base() const;
    int Requests() const { return requests_; }
    int RequestsFor(const QString& path) const;
    int MostAtOnce() const { return mostAtOnce_; }
    QByteArray LastRequest() const { return lastRequest_; }
    void SetHandler(Handler handler) { handler_ = std::move(handler); }
    void Close() { server_.close(); }

private:
    void Accept();

    QTcpServer server_;
    Handler handler_;
    int requests_ = 0;
    int open_ = 0;
    int mostAtOnce_ = 0;
    QByteArray lastRequest_;
    std::map<QString, int> perPath_;
};

// A PNG of size x size pixels, each pixel's colour from `colour(x, y)`.
QByteArray PngTile(int size, const std::function<unsigned(int x, int y)>& colour);

}  // namespace testsupport
