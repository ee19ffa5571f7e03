/*
 * Sends a tile request through the appended sources in order. A name that does not parse counts as
 * missing, and the first source that has the tile and returns anything other than Missing decides
 * the result.
 */
#include "engine/tile_source.h"

#include <utility>

namespace engine {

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
    // A source that had the tile but read nothing may have put bytes into data, so they are
    // cleared to keep a miss empty.
    data.clear();
    return TileReadStatus::Missing;
}

}  // namespace engine
