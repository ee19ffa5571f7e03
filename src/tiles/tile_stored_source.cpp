/*
 * Serves tiles from a pair of lookup functions, by default the built-in resources. Each stored
 * zlib stream is inflated under a bound that depends on the tile's kind.
 */
#include "tiles/tile_stored_source.h"

#include <utility>

#include "resources/resource_lookup.h"
#include "tiles/tile_elevation.h"
#include "tiles/tile_imagery.h"
#include "tiles/tile_inflate.h"

namespace tiles {

TileStore ResourceTileStore()
{
    return {resources::HasResource, resources::FindResource};
}

std::size_t MaxInflatedTileSize(TileKind kind)
{
    switch (kind) {
        case TileKind::Elevation:
            return DemBytes;
        case TileKind::Imagery:
            return SatBytes;
        case TileKind::Cities:
        case TileKind::Features:
            break;
    }
    // A 2-degree tile of the whole gazetteer's densest area is a few hundred
    // kilobytes; this only stops a runaway stream from taking all memory.
    return std::size_t{64} << 20;
}

StoredTileSource::StoredTileSource(TileStore store) : store_(std::move(store)) {}

bool StoredTileSource::Exists(const TileId& tile) const
{
    return store_.Has(TileName(tile.Kind, tile.Row, tile.Col));
}

TileReadStatus StoredTileSource::Read(const TileId& tile, QByteArray& data) const
{
    const QByteArray stored = store_.Fetch(TileName(tile.Kind, tile.Row, tile.Col));
    // An empty stored stream counts as no tile, in line with `Has` requiring a size above zero.
    if (stored.isEmpty()) {
        data.clear();
        return TileReadStatus::Missing;
    }
    const bool fixedSize = tile.Kind == TileKind::Elevation || tile.Kind == TileKind::Imagery;
    const std::size_t limit = MaxInflatedTileSize(tile.Kind);
    // Fixed-size kinds pass their size as the second argument too; place-name tiles pass 0 there
    // and give only the upper bound.
    InflateResult inflated = InflateZlib(stored, fixedSize ? limit : 0, limit);
    data = std::move(inflated.Data);
    // Fixed-size tiles are Complete only when the stream ended and filled exactly their size. A
    // short imagery tile is Damaged, and the bytes that were inflated stay in `data`.
    const bool whole = inflated.Complete && (!fixedSize || static_cast<std::size_t>(data.size()) == limit);
    return whole ? TileReadStatus::Complete : TileReadStatus::Damaged;
}

}  // namespace tiles
