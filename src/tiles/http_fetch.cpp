/*
 * FetchAll runs a batch of GET requests through its own network manager and event loop on the
 * calling thread: a queue of jobs is pumped every 10 ms, each job starting only once its retry
 * pause has passed and its host has a free slot. Each finished answer is sorted into an outcome,
 * retried after a doubling pause, or given up. Slot counts and rest times per host live in hosts_
 * under a mutex, so calls from several threads on one fetcher share them. ExpiryOfAnswer turns
 * caching headers into an absolute expiry time.
 */
#include "tiles/http_fetch.h"

#include <QDateTime>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkProxyFactory>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <deque>
#include <memory>
#include <utility>

namespace tiles {
namespace {

// Freshness used when neither Cache-Control nor Expires says anything.
constexpr std::int64_t DefaultFreshSeconds = 24 * 3600;

std::int64_t NowSeconds()
{
    return QDateTime::currentSecsSinceEpoch();
}

// Index points into both the requests and the replies; Attempt counts retries already made;
// NotBefore is the earliest time the job may start.
struct Job {
    std::size_t Index = 0;
    int Attempt = 0;
    std::chrono::steady_clock::time_point NotBefore{};
};

}  // namespace

// no-cache wins whatever the order, since max-age is read only while maxAge is not 0:
// "max-age=600, no-cache" and "no-cache, max-age=600" both give now. An explicit max-age=0 also
// blocks later max-age values; a negative or unreadable one is skipped.
std::int64_t ExpiryOfAnswer(const QByteArray& cacheControl, const QByteArray& expires, std::int64_t now,
                            bool& store)
{
    store = true;
    std::int64_t maxAge = -1;
    for (const QByteArray& part : cacheControl.split(',')) {
        const QByteArray directive = part.trimmed().toLower();
        if (directive == "no-store")
            store = false;
        else if (directive == "no-cache")
            maxAge = 0;
        else if (directive.startsWith("max-age=") && maxAge != 0) {
            bool ok = false;
            const long long seconds = directive.mid(8).toLongLong(&ok);
            if (ok && seconds >= 0)
                maxAge = seconds;
        }
    }
    if (maxAge >= 0)
        return now + maxAge;
    // Expires counts only when Cache-Control gave neither max-age nor no-cache.
    if (!expires.isEmpty()) {
        const QDateTime when = QDateTime::fromString(QString::fromLatin1(expires), Qt::RFC2822Date);
        // An unreadable date means "already expired" (RFC 9111).
        return when.isValid() ? when.toSecsSinceEpoch() : now;
    }
    // Example: now 1000 gives 1000 + 86400 = 87400.
    return now + DefaultFreshSeconds;
}

HttpFetcher::HttpFetcher(FetchOptions options) : options_(std::move(options))
{
    // This proxy setting is process-wide, not per fetcher.
    QNetworkProxyFactory::setUseSystemConfiguration(true);
}

bool HttpFetcher::IsHostResting(const QString& host)
{
    std::lock_guard guard(lock_);
    // operator[] adds a default state for an unseen host, whose zero RestUntil lies in the past,
    // so the host is not resting.
    return hosts_[host].RestUntil > std::chrono::steady_clock::now();
}

bool HttpFetcher::TakeSlot(const QString& host)
{
    std::lock_guard guard(lock_);
    HostState& state = hosts_[host];
    // Every started request holds one slot until finish gives it back; the count is shared by all
    // threads using this fetcher.
    if (state.InFlight >= options_.PerHost)
        return false;
    ++state.InFlight;
    return true;
}

void HttpFetcher::GiveSlot(const QString& host)
{
    std::lock_guard guard(lock_);
    --hosts_[host].InFlight;
}

void HttpFetcher::MarkUnreachable(const QString& host)
{
    std::lock_guard guard(lock_);
    hosts_[host].RestUntil = std::chrono::steady_clock::now() + options_.HostRetry;
}

std::vector<FetchReply> HttpFetcher::FetchAll(const std::vector<FetchRequest>& requests)
{
    // One reply per request, at the same index, so the result keeps the order of the requests.
    std::vector<FetchReply> replies(requests.size());
    if (requests.empty())
        return replies;

    QNetworkAccessManager manager;
    manager.setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
    QEventLoop loop;
    std::deque<Job> waiting;
    for (std::size_t i = 0; i < requests.size(); ++i)
        waiting.push_back({i});
    int running = 0;

    // With FirstPause 1000 ms and Retries 3, the pauses are 1, 2 and 4 s (attempts 0, 1, 2); at
    // attempt 3 the last outcome is kept. A final Unreachable rests the host, so pump answers its
    // other waiting jobs Unreachable at once.
    auto retryOrGiveUp = [&](Job job, FetchOutcome last, const QString& error) {
        FetchReply& reply = replies[job.Index];
        if (job.Attempt < options_.Retries) {
            const auto pause = options_.FirstPause * (1 << job.Attempt);
            ++job.Attempt;
            job.NotBefore = std::chrono::steady_clock::now() + pause;
            waiting.push_back(job);
            return;
        }
        reply.Outcome = last;
        reply.Error = error;
        if (last == FetchOutcome::Unreachable)
            MarkUnreachable(requests[job.Index].Url.host());
    };

    auto finish = [&](const Job& job, QNetworkReply* answer, bool tooLarge) {
        // The slot is freed first so the next pump can start another job for this host.
        --running;
        GiveSlot(requests[job.Index].Url.host());
        FetchReply& reply = replies[job.Index];
        const int status = answer->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        reply.HttpStatus = status;
        const std::int64_t now = NowSeconds();
        auto takeHeaders = [&] {
            reply.Expires = ExpiryOfAnswer(answer->rawHeader("Cache-Control"), answer->rawHeader("Expires"),
                                           now, reply.Store);
            reply.ETag = answer->rawHeader("ETag");
            reply.LastModified = answer->rawHeader("Last-Modified");
        };
        // tooLarge is checked first because the abort leaves an error status. 404, 410 and an
        // error-free 204 keep headers so the absence can be cached; 5xx and 429 are retried; other
        // statuses from 300 up fail at once; anything else, such as no HTTP status at all, is
        // retried as Unreachable.
        if (tooLarge) {
            reply.Outcome = FetchOutcome::TooLarge;
        } else if (status == 404 || status == 410 ||
                   (status == 204 && answer->error() == QNetworkReply::NoError)) {
            reply.Outcome = FetchOutcome::NotFound;
            takeHeaders();
        } else if (status == 304) {
            reply.Outcome = FetchOutcome::NotModified;
            takeHeaders();
        } else if (answer->error() == QNetworkReply::NoError && status >= 200 && status < 300) {
            reply.Body = answer->readAll();
            // The body is checked again against MaxBytes as it is read in full.
            if (reply.Body.size() > options_.MaxBytes) {
                reply.Body.clear();
                reply.Outcome = FetchOutcome::TooLarge;
            } else {
                reply.Outcome = FetchOutcome::Ok;
                takeHeaders();
            }
        } else if (status >= 500 || status == 429) {
            retryOrGiveUp(job, FetchOutcome::Failed, QStringLiteral("HTTP %1").arg(status));
        } else if (status >= 300) {
            reply.Outcome = FetchOutcome::Failed;
            reply.Error = QStringLiteral("HTTP %1").arg(status);
        } else {
            retryOrGiveUp(job, FetchOutcome::Unreachable, answer->errorString());
        }
    };

    // The conditional headers come from a cached copy; the transfer timeout is in milliseconds.
    auto start = [&](const Job& job) {
        const FetchRequest& request = requests[job.Index];
        QNetworkRequest get(request.Url);
        get.setHeader(QNetworkRequest::UserAgentHeader, options_.UserAgent);
        get.setTransferTimeout(static_cast<int>(options_.Timeout.count()));
        if (!request.IfNoneMatch.isEmpty())
            get.setRawHeader("If-None-Match", request.IfNoneMatch);
        if (!request.IfModifiedSince.isEmpty())
            get.setRawHeader("If-Modified-Since", request.IfModifiedSince);
        QNetworkReply* answer = manager.get(get);
        // Shared by the progress and finished handlers. A total of -1 (unknown length) never
        // exceeds the limit, so then only the received count can trip it.
        auto tooLarge = std::make_shared<bool>(false);
        const qint64 limit = options_.MaxBytes;
        QObject::connect(answer, &QNetworkReply::downloadProgress, answer,
                         [answer, tooLarge, limit](qint64 received, qint64 total) {
                             if (!*tooLarge && (received > limit || total > limit)) {
                                 *tooLarge = true;
                                 answer->abort();
                             }
                         });
        // The job is captured by value; the reply is deleted later, as it is still inside its own
        // signal.
        QObject::connect(answer, &QNetworkReply::finished, &loop, [&, job, answer, tooLarge] {
            finish(job, answer, *tooLarge);
            answer->deleteLater();
        });
        ++running;
    };

    // Starts what may start now; ends the loop when all are answered.
    auto pump = [&] {
        const auto now = std::chrono::steady_clock::now();
        // Started jobs and jobs for a resting host leave the queue; jobs still pausing or whose
        // host is full stay, in order, for a later tick.
        for (auto it = waiting.begin(); it != waiting.end();) {
            const QString host = requests[it->Index].Url.host();
            if (IsHostResting(host)) {
                replies[it->Index].Outcome = FetchOutcome::Unreachable;
                replies[it->Index].Error = QStringLiteral("the host could not be reached a moment ago");
                it = waiting.erase(it);
                continue;
            }
            if (it->NotBefore > now || !TakeSlot(host)) {
                ++it;
                continue;
            }
            const Job job = *it;
            it = waiting.erase(it);
            start(job);
        }
        // The loop ends only when nothing waits and nothing is in flight.
        if (waiting.empty() && running == 0)
            loop.quit();
    };

    // Pauses between retries and slots freed by other threads are noticed
    // on the next tick.
    QTimer ticker;
    ticker.setInterval(10);
    QObject::connect(&ticker, &QTimer::timeout, &loop, pump);
    ticker.start();
    // Starts the first jobs as soon as the loop runs, without waiting for a tick.
    QTimer::singleShot(0, &loop, pump);
    // Blocks here until pump quits the loop.
    loop.exec();
    return replies;
}

}  // namespace tiles
