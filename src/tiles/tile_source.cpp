/*
 * A chain asks its sources in the order they were appended. Each name is first parsed into a tile
 * id, and the first source that reports the tile and answers other than Missing supplies it. A
 * source that claims a tile but then reads it as Missing lets the next source try.
 */
#include "tiles/tile_source.h"

#include <utility>

namespace tiles {

TileReadStatus TileSource::ReadBlock(const TileId& tile, const ElevationBlock& block,
                                     std::vector<std::int16_t>& words) const
{
    QByteArray data;
    const TileReadStatus status = Read(tile, data);
    // The block is cut even when the read failed, so `words` is filled whatever the status.
    words = CutElevationBlock(data, block);
    return status;
}

void TileChain::Append(std::unique_ptr<const TileSource> source)
{
    sources_.push_back(std::move(source));
}

bool TileChain::Exists(std::string_view name) const
{
    const auto tile = ParseTileName(name);
    if (!tile)
        return false;
    for (const auto& source : sources_) {
        if (source->Exists(*tile))
            return true;
    }
    return false;
}

TileReadStatus TileChain::Read(std::string_view name, QByteArray& data) const
{
    data.clear();
    const auto tile = ParseTileName(name);
    if (!tile)
        return TileReadStatus::Missing;
    for (const auto& source : sources_) {
        if (!source->Exists(*tile))
            continue;
        const TileReadStatus status = source->Read(*tile, data);
        if (status != TileReadStatus::Missing)
            return status;
    }
    // Cleared again because a source that answered Missing may have left bytes in `data`.
    data.clear();
    return TileReadStatus::Missing;
}

TileReadStatus TileChain::ReadBlock(std::string_view name, const ElevationBlock& block,
                                    std::vector<std::int16_t>& words) const
{
    const auto tile = ParseTileName(name);
    if (tile && tile->Kind == TileKind::Elevation) {
        for (const auto& source : sources_) {
            if (!source->Exists(*tile))
                continue;
            const TileReadStatus status = source->ReadBlock(*tile, block, words);
            if (status != TileReadStatus::Missing)
                return status;
        }
    }
    // Reached both for names of other kinds and when every source misses.
    words = CutElevationBlock({}, block);
    return TileReadStatus::Missing;
}

}  // namespace tiles
