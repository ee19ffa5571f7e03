/*
 * Get first looks each tile up in the disk cache and answers fresh copies at once, then sends all
 * other tiles to the fetcher in one batch, asking conditionally when a stale successful copy
 * exists. Each reply is matched back to its tile, written to the cache when the fetcher allows it,
 * and turned into a result. Failures fall back to any stale copy. A tile no branch sets keeps the
 * default state, Unavailable. ReportBadTile prints at most once per kind for each store.
 */
#include "tiles/web_tile_store.h"

#include <QDateTime>
#include <cstdio>
#include <optional>
#include <utility>

namespace tiles {

WebTileStore::WebTileStore(TileService service, std::shared_ptr<HttpFetcher> fetcher,
                           std::shared_ptr<TileDiskCache> cache)
    : service_(std::move(service)), fetcher_(std::move(fetcher)), cache_(std::move(cache))
{
}

QString WebTileStore::KeyOf(const WebTile& tile) const
{
    // Service name, zoom, column and row, so tiles of different services sharing one cache never
    // share a key.
    return QStringLiteral("%1/%2/%3/%4").arg(service_.Name).arg(tile.Z).arg(tile.X).arg(tile.Y);
}

void WebTileStore::ReportBadTile(bool tooLarge)
{
    std::atomic<bool>& reported = tooLarge ? reportedLarge_ : reportedBad_;
    // exchange returns the earlier value, so only the first caller of each kind prints, even when
    // threads race.
    if (reported.exchange(true))
        return;
    std::fprintf(stderr, "Tile source \"%s\": %s; such tiles are taken as missing.\n",
                 qPrintable(service_.Name),
                 tooLarge ? "an answer is larger than 4 MiB" : "an answer is no image of the expected size");
}

std::vector<WebTileResult> WebTileStore::Get(const std::vector<WebTile>& tiles)
{
    std::vector<WebTileResult> results(tiles.size());
    std::vector<std::optional<CachedTile>> cached(tiles.size());
    std::vector<FetchRequest> requests;
    std::vector<std::size_t> asked;
    // A cached entry counts as fresh only while its Expires is strictly later than this second.
    const std::int64_t now = QDateTime::currentSecsSinceEpoch();
    auto fromCache = [&](std::size_t i) {
        const CachedTile& tile = *cached[i];
        // Any cached status other than 200, such as a stored 404, gives None rather than data.
        results[i] = tile.Status == 200 ? WebTileResult{WebTileState::Data, tile.Body}
                                        : WebTileResult{WebTileState::None, {}};
    };
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        if (cache_)
            cached[i] = cache_->Get(KeyOf(tiles[i]));
        if (cached[i] && cached[i]->Expires > now) {
            fromCache(i);
            continue;
        }
        FetchRequest request;
        request.Url = QUrl(ExpandTileUrl(service_.UrlTemplate, tiles[i], service_.Tms, service_.Subdomains));
        // Validators are sent only for a cached 200; a cached 404 is asked for again in full.
        if (cached[i] && cached[i]->Status == 200) {
            request.IfNoneMatch = cached[i]->ETag;
            request.IfModifiedSince = cached[i]->LastModified;
        }
        requests.push_back(std::move(request));
        asked.push_back(i);
    }
    if (requests.empty())
        return results;

    const std::vector<FetchReply> replies = fetcher_->FetchAll(requests);
    for (std::size_t n = 0; n < replies.size(); ++n) {
        const FetchReply& reply = replies[n];
        // Reply n answers request n, and asked[n] is the index of its tile in `tiles`.
        const std::size_t i = asked[n];
        auto store = [&](int status, const QByteArray& body) {
            if (cache_ && reply.Store)
                cache_->Put(KeyOf(tiles[i]), {status, body, reply.Expires, reply.ETag, reply.LastModified});
        };
        switch (reply.Outcome) {
            case FetchOutcome::Ok:
                store(200, reply.Body);
                results[i] = {WebTileState::Data, reply.Body};
                break;
            // The old body is stored again with the reply's new expiry and validators, which
            // renews the entry. Without a cached copy the result stays Unavailable.
            case FetchOutcome::NotModified:
                if (cached[i]) {
                    store(cached[i]->Status, cached[i]->Body);
                    fromCache(i);
                }
                break;
            case FetchOutcome::NotFound:
                // An empty 404 is cached so the tile is not asked for again until that entry
                // expires.
                store(404, {});
                results[i] = {WebTileState::None, {}};
                break;
            // Nothing is stored, and any stale copy is ignored: the tile is Bad.
            case FetchOutcome::TooLarge:
                ReportBadTile(true);
                results[i] = {WebTileState::Bad, {}};
                break;
            case FetchOutcome::Failed:
            case FetchOutcome::Unreachable:
                // A stale copy is better than none while the service is away.
                if (cached[i])
                    fromCache(i);
                break;
        }
    }
    return results;
}

}  // namespace tiles
