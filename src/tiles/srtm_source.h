#pragma once
// Elevation tiles from the user's SRTM files: a link of the tile chain that
// takes each elevation tile from the source it wraps (the generated relief)
// and replaces what the folder's files cover.
#include <memory>

#include "tiles/srtm_folder.h"
#include "tiles/srtm_tile.h"
#include "tiles/tile_source.h"

namespace tiles {

class SrtmElevationSource final : public TileSource {
public:
    // `under` gives the tiles beneath the SRTM samples; it may be null, and
    // then the uncovered rest of a tile is void.
    SrtmElevationSource(std::shared_ptr<SrtmFolder> folder, std::unique_ptr<const TileSource> under);

    // Elevation tiles the wrapped source has, and those the folder covers
    // (the folder is looked at again when it changed). Other kinds go to the
    // wrapped source.
    bool Exists(const TileId& tile) const override;
    TileReadStatus Read(const TileId& tile, QByteArray& data) const override;
    // Blocks of tiles the folder does not cover come from the wrapped source.
    TileReadStatus ReadBlock(const TileId& tile, const ElevationBlock& block,
                             std::vector<std::int16_t>& words) const override;

    // Read, telling how many samples came from SRTM.
    TileReadStatus Read(const TileId& tile, QByteArray& data, SrtmTileStats& stats) const;

    SrtmFolder& Folder() const { return *folder_; }

private:
    bool CoversTile(const TileId& tile) const;

    std::shared_ptr<SrtmFolder> folder_;
    std::unique_ptr<const TileSource> under_;
};

}  // namespace tiles
