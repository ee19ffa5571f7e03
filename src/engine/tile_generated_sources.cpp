/*
 * Serves elevation and imagery tiles that are generated on demand from lazily loaded inputs
 * instead of read from storage. Each source answers only for its own TileKind, and only while its
 * input loads (Get returns non-null); otherwise Read clears `data` and reports Missing. The
 * elevation source keeps the last RecentCount generated tiles in a list that recentLock_ guards,
 * newest first.
 */
#include "engine/tile_generated_sources.h"

namespace engine {

GeneratedElevationSource::GeneratedElevationSource(LazyInput<ElevationGrid>::Loader load,
                                                   LazyInput<WaterMask>::Loader mask)
    : grid_(std::move(load)), mask_(std::move(mask))
{
}

bool GeneratedElevationSource::Exists(const TileId& tile) const
{
    return tile.Kind == TileKind::Elevation && grid_.Get() != nullptr;
}

TileReadStatus GeneratedElevationSource::Read(const TileId& tile, QByteArray& data) const
{
    // When the grid is unavailable, Exists also reports false, so the two methods agree on
    // Missing.
    const auto grid = grid_.Get();
    if (tile.Kind != TileKind::Elevation || !grid) {
        data.clear();
        return TileReadStatus::Missing;
    }
    const std::pair key{tile.Row, tile.Col};
    {
        // The lock is held only to search and update the list, so generation runs outside it.
        std::lock_guard lock(recentLock_);
        for (const auto& [made, bytes] : recent_) {
            if (made == key) {
                data = bytes;
                return TileReadStatus::Complete;
            }
        }
    }
    // `.get()` passes a null pointer when no water mask is available.
    data = GenerateElevationTile(*grid, tile.Row, tile.Col, mask_.Get().get());
    std::lock_guard lock(recentLock_);
    recent_.emplace_front(key, data);
    // Drops the oldest entry, which keeps the list at RecentCount tiles at most.
    if (recent_.size() > RecentCount)
        recent_.pop_back();
    return TileReadStatus::Complete;
}

GeneratedImagerySource::GeneratedImagerySource(LazyInput<ImageryInputs>::Loader load,
                                               ElevationTileReader elevation)
    : inputs_(std::move(load)), elevation_(std::move(elevation))
{
}

bool GeneratedImagerySource::Exists(const TileId& tile) const
{
    return tile.Kind == TileKind::Imagery && inputs_.Get() != nullptr;
}

TileReadStatus GeneratedImagerySource::Read(const TileId& tile, QByteArray& data) const
{
    const auto inputs = inputs_.Get();
    if (tile.Kind != TileKind::Imagery || !inputs) {
        data.clear();
        return TileReadStatus::Missing;
    }
    // Imagery tiles are not kept; each Read generates the tile again and passes in `elevation_`
    // for the elevation data.
    data = GenerateImageryTile(*inputs, tile.Row, tile.Col, elevation_);
    return TileReadStatus::Complete;
}

}  // namespace engine
