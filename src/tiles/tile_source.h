#pragma once
// Where tiles come from: a chain of sources asked in order, the first that
// has a tile supplying it. Tiles are handed out inflated, in the byte layout
// of their kind.
#include <QByteArray>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "tiles/tile_elevation.h"
#include "tiles/tile_names.h"

namespace tiles {

enum class TileReadStatus {
    Missing,   // no source has the tile; the buffer is empty
    Complete,  // the whole tile was read
    Damaged,   // the tile's data is corrupt or cut; the buffer holds what could be read
    // A source asked for data that has not arrived (its service is away);
    // the buffer holds what the sources beneath it had. Asked again later,
    // never taken for missing for good.
    Pending,
};

// One place tiles are found. Sources are shared by the loader threads, so
// all calls must be safe to make from several threads at once.
class TileSource {
public:
    virtual ~TileSource() = default;
    virtual bool Exists(const TileId& tile) const = 0;
    virtual TileReadStatus Read(const TileId& tile, QByteArray& data) const = 0;

    // A block of an elevation tile as words, row by row, void where the tile
    // has none (`words` always holds the whole block). This reads the whole
    // tile and cuts the block out; a source that can make a block for less
    // does that instead.
    virtual TileReadStatus ReadBlock(const TileId& tile, const ElevationBlock& block,
                                     std::vector<std::int16_t>& words) const;
};

class TileChain {
public:
    void Append(std::unique_ptr<const TileSource> source);

    // Whether a source has the tile; a name that is no tile's name has none.
    bool Exists(std::string_view name) const;

    // Reads the tile from the first source that has it into `data`.
    TileReadStatus Read(std::string_view name, QByteArray& data) const;

    // A block of an elevation tile from the first source that has it (see
    // TileSource::ReadBlock); all void when none has, or the name is no
    // elevation tile's.
    TileReadStatus ReadBlock(std::string_view name, const ElevationBlock& block,
                             std::vector<std::int16_t>& words) const;

private:
    std::vector<std::unique_ptr<const TileSource>> sources_;
};

}  // namespace tiles
