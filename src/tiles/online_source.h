#pragma once
// A link of the tile chain that makes the engine's tiles from an online
// tile service where it has data: it reads the tile from the link it wraps
// (the sources after it in the user's order) and replaces what the service
// covers. Imagery is resampled from the zoom whose pixels are just finer
// than the tile's, by area; elevation is averaged over each sample's area,
// counts as accurate, and takes sea and lake levels from the water mask.
#include <memory>

#include "tiles/tile_generated_sources.h"
#include "tiles/tile_source.h"
#include "tiles/water_mask.h"
#include "tiles/web_tile_store.h"

namespace tiles {

class OnlineTileSource final : public TileSource {
public:
    // `under` gives what the service does not cover; it may be null. Without
    // a mask loader, the heights are taken as they come.
    OnlineTileSource(std::shared_ptr<WebTileStore> store, std::unique_ptr<const TileSource> under,
                     LazyInput<WaterMask>::Loader mask = {});

    bool Exists(const TileId& tile) const override;
    // Pending when some of the service's tiles could not be had now: the
    // data then holds what the cache and the sources underneath gave.
    TileReadStatus Read(const TileId& tile, QByteArray& data) const override;
    TileReadStatus ReadBlock(const TileId& tile, const ElevationBlock& block,
                             std::vector<std::int16_t>& words) const override;

    WebTileStore& Store() const { return *store_; }

private:
    bool Serves(const TileId& tile) const;

    std::shared_ptr<WebTileStore> store_;
    std::unique_ptr<const TileSource> under_;
    LazyInput<WaterMask> mask_;
};

// How far back towards zoom 0 a missing tile is looked for.
inline constexpr int CoarserLevels = 4;

}  // namespace tiles
