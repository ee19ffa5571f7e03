/*
 * Provides two tile sources that compute tiles instead of reading them. The elevation source makes
 * tiles from a lazily loaded grid and an optional water mask. It keeps the 16 most recent whole
 * tiles in a locked list and serves a block either by cutting it from one of those or by
 * generating the block alone. The imagery source generates each tile from its inputs and shades
 * relief through the block reader it was given. Both sources report a tile as missing when its
 * kind differs or their input did not load.
 */
#include "tiles/tile_generated_sources.h"

namespace tiles {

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
    // The first call runs the loader, and a failed load stays null afterwards, so Exists and Read
    // agree.
    const auto grid = grid_.Get();
    if (tile.Kind != TileKind::Elevation || !grid) {
        data.clear();
        return TileReadStatus::Missing;
    }
    if (FindRecent(tile, data))
        return TileReadStatus::Complete;
    data = GenerateElevationTile(*grid, tile.Row, tile.Col, mask_.Get().get());
    std::lock_guard lock(recentLock_);
    // The newest tile goes to the front, and FindRecent scans from the front. Once the list passes
    // RecentCount, the oldest tile is dropped from the back.
    recent_.emplace_front(std::pair{tile.Row, tile.Col}, data);
    if (recent_.size() > RecentCount)
        recent_.pop_back();
    return TileReadStatus::Complete;
}

TileReadStatus GeneratedElevationSource::ReadBlock(const TileId& tile, const ElevationBlock& block,
                                                   std::vector<std::int16_t>& words) const
{
    const auto grid = grid_.Get();
    if (tile.Kind != TileKind::Elevation || !grid) {
        // A missing tile still gives a block of the requested size, all void, because cutting from
        // no bytes leaves every word as VoidWord.
        words = CutElevationBlock({}, block);
        return TileReadStatus::Missing;
    }
    QByteArray data;
    // A miss generates only the block and does not add it to the recent list.
    if (FindRecent(tile, data))
        words = CutElevationBlock(data, block);
    else
        words = GenerateElevationBlock(*grid, tile.Row, tile.Col, block, mask_.Get().get());
    return TileReadStatus::Complete;
}

bool GeneratedElevationSource::FindRecent(const TileId& tile, QByteArray& data) const
{
    const std::pair key{tile.Row, tile.Col};
    std::lock_guard lock(recentLock_);
    for (const auto& [made, bytes] : recent_) {
        if (made == key) {
            data = bytes;
            return true;
        }
    }
    return false;
}

GeneratedImagerySource::GeneratedImagerySource(LazyInput<ImageryInputs>::Loader load,
                                               ElevationBlockReader elevation)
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
    data = GenerateImageryTile(*inputs, tile.Row, tile.Col, elevation_);
    return TileReadStatus::Complete;
}

}  // namespace tiles
