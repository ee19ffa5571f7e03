#pragma once
// Fetches web tiles over HTTP as tile services ask of their users: a
// User-Agent naming the program, at most a few requests in flight per host,
// a timeout and a few retries with growing pauses, the system proxy, and a
// cap on the size of an answer. A host that cannot be reached is left alone
// for a while (its requests answer Unreachable at once) and then tried
// again. Calls block the calling thread (a tile loader, never the frame's
// path) in an event loop of their own; any thread may call.
#include <QByteArray>
#include <QString>
#include <QUrl>
#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

namespace tiles {

struct FetchOptions {
    std::chrono::milliseconds Timeout{20000};
    int Retries = 3;
    std::chrono::milliseconds FirstPause{1000};  // doubled before each further retry
    std::chrono::milliseconds HostRetry{60000};  // how long an unreachable host is left alone
    qint64 MaxBytes = 4 * 1024 * 1024;
    int PerHost = 4;
    QByteArray UserAgent;
};

struct FetchRequest {
    FetchRequest(QUrl url = {}, QByteArray ifNoneMatch = {}, QByteArray ifModifiedSince = {})
        : Url(std::move(url)),
          IfNoneMatch(std::move(ifNoneMatch)),
          IfModifiedSince(std::move(ifModifiedSince))
    {
    }

    QUrl Url;
    QByteArray IfNoneMatch;      // ETag of a cached copy, if any
    QByteArray IfModifiedSince;  // its Last-Modified
};

enum class FetchOutcome {
    Ok,           // Body holds the answer
    NotModified,  // the cached copy is still good
    NotFound,     // 404 (or 204/410): the service has no such tile
    TooLarge,     // the answer was over MaxBytes
    Failed,       // an answer other than these, after the retries
    Unreachable,  // no answer: refused, timed out, cut off, or the host is left alone
};

struct FetchReply {
    FetchOutcome Outcome = FetchOutcome::Failed;
    int HttpStatus = 0;
    QByteArray Body;
    std::int64_t Expires = 0;  // seconds since 1970, from the caching headers
    bool Store = true;         // false for "Cache-Control: no-store"
    QByteArray ETag;
    QByteArray LastModified;
    QString Error;
};

class HttpFetcher {
public:
    explicit HttpFetcher(FetchOptions options);

    // The replies to the requests, in their order.
    std::vector<FetchReply> FetchAll(const std::vector<FetchRequest>& requests);

    // Whether the host is being left alone after it could not be reached.
    bool IsHostResting(const QString& host);

    const FetchOptions& Options() const { return options_; }

private:
    struct HostState {
        int InFlight = 0;
        std::chrono::steady_clock::time_point RestUntil{};
    };
    bool TakeSlot(const QString& host);
    void GiveSlot(const QString& host);
    void MarkUnreachable(const QString& host);

    const FetchOptions options_;
    std::mutex lock_;
    std::map<QString, HostState> hosts_;
};

// Expiry from the caching headers of an answer received at `now` (seconds
// since 1970): Cache-Control max-age, else Expires, else a day. `store` is
// cleared by no-store.
std::int64_t ExpiryOfAnswer(const QByteArray& cacheControl, const QByteArray& expires, std::int64_t now,
                            bool& store);

}  // namespace tiles
