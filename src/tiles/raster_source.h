#pragma once
// A link of the tile chain that makes the engine's tiles from the user's
// raster files (see RasterFolders): it reads the tile from the link it
// wraps and replaces what the files cover with data. Imagery is resampled
// by area and blended over the tile beneath at the files' ragged edges;
// elevation is averaged over each sample's area and counts as accurate.
#include <memory>

#include "tiles/raster_folders.h"
#include "tiles/tile_source.h"

namespace tiles {

class RasterFileSource final : public TileSource {
public:
    // `under` gives what the files do not cover; it may be null.
    RasterFileSource(std::shared_ptr<RasterFolders> folders, std::unique_ptr<const TileSource> under);

    bool Exists(const TileId& tile) const override;
    TileReadStatus Read(const TileId& tile, QByteArray& data) const override;
    // Only the block's samples are made from the files.
    TileReadStatus ReadBlock(const TileId& tile, const ElevationBlock& block,
                             std::vector<std::int16_t>& words) const override;

    RasterFolders& Folders() const { return *folders_; }

private:
    // The usable files of the tile's kind over its area, the finest first.
    RasterFolders::Files Covering(const TileId& tile) const;
    // Lays the files' heights over `words`, the samples of the block;
    // whether any sample came from a file.
    bool ApplyElevation(const RasterFolders::Files& files, const TileId& tile, const ElevationBlock& block,
                        std::int16_t* words) const;
    bool ApplyImagery(const RasterFolders::Files& files, const TileId& tile, QByteArray& data) const;

    std::shared_ptr<RasterFolders> folders_;
    std::unique_ptr<const TileSource> under_;
};

}  // namespace tiles
