#pragma once
// Tiles stored as zlib streams (RFC 1950), as the built-in resources hold
// them; inflated when read.
#include <QByteArray>
#include <functional>
#include <string_view>

#include "tiles/tile_source.h"

namespace tiles {

// How stored tiles are looked up by name: whether one exists with a size
// above zero, and its stored (compressed) bytes.
struct TileStore {
    std::function<bool(std::string_view name)> Has;
    std::function<QByteArray(std::string_view name)> Fetch;
};

// The program's built-in resources.
TileStore ResourceTileStore();

class StoredTileSource final : public TileSource {
public:
    explicit StoredTileSource(TileStore store);
    bool Exists(const TileId& tile) const override;
    TileReadStatus Read(const TileId& tile, QByteArray& data) const override;

private:
    TileStore store_;
};

// The most bytes a tile of a kind may inflate to: the fixed size of
// elevation and imagery tiles, a generous bound for place-name tiles.
std::size_t MaxInflatedTileSize(TileKind kind);

}  // namespace tiles
