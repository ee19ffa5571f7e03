#pragma once
// The web tiles of one service, from the disk cache while they are fresh,
// else from the service (asking only whether a stale copy is still good),
// else, when the service cannot be reached, from a stale copy.
#include <QByteArray>
#include <atomic>
#include <memory>
#include <vector>

#include "tiles/http_fetch.h"
#include "tiles/tile_disk_cache.h"
#include "tiles/tile_service.h"
#include "tiles/web_mercator.h"

namespace tiles {

enum class WebTileState {
    Data,         // Body holds the encoded tile
    None,         // the service has no tile there (404)
    Bad,          // the answer is too large or not a tile (reported once)
    Unavailable,  // neither cached nor to be had now; asked again later
};

struct WebTileResult {
    WebTileState State = WebTileState::Unavailable;
    QByteArray Body;
};

class WebTileStore {
public:
    WebTileStore(TileService service, std::shared_ptr<HttpFetcher> fetcher,
                 std::shared_ptr<TileDiskCache> cache);

    std::vector<WebTileResult> Get(const std::vector<WebTile>& tiles);

    // Reports on standard error that the service's answers are too large
    // or no tiles, once for the service whatever the number of tiles.
    void ReportBadTile(bool tooLarge);

    const TileService& Service() const { return service_; }
    TileDiskCache* Cache() const { return cache_.get(); }

private:
    QString KeyOf(const WebTile& tile) const;

    const TileService service_;
    const std::shared_ptr<HttpFetcher> fetcher_;
    const std::shared_ptr<TileDiskCache> cache_;
    std::atomic<bool> reportedLarge_{false};
    std::atomic<bool> reportedBad_{false};
};

}  // namespace tiles
