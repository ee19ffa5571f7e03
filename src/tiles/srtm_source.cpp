/*
 * Serves elevation tiles by reading the wrapped source's tile and overwriting what the SRTM folder
 * covers. CoversTile refreshes the folder, then checks the tile's own 2 x 2 squares. Read then
 * maps the whole 4 x 4 block and passes it to ApplySrtm.
 */
#include "tiles/srtm_source.h"

#include <QtEndian>

#include <utility>

#include "tiles/tile_elevation.h"

namespace tiles {

SrtmElevationSource::SrtmElevationSource(std::shared_ptr<SrtmFolder> folder,
                                         std::unique_ptr<const TileSource> under)
    : folder_(std::move(folder)), under_(std::move(under))
{
}

bool SrtmElevationSource::CoversTile(const TileId& tile) const
{
    if (tile.Kind != TileKind::Elevation)
        return false;
    folder_->Refresh();
    // Indices 1 and 2 are the tile's own squares; the ring of neighbours alone does not make a
    // tile covered.
    for (int i = 1; i <= 2; ++i) {
        for (int j = 1; j <= 2; ++j) {
            if (folder_->Covers(SrtmBlock::SquareAt(tile.Row, tile.Col, i, j)))
                return true;
        }
    }
    return false;
}

bool SrtmElevationSource::Exists(const TileId& tile) const
{
    // The wrapped source is asked first, so the folder is only refreshed when it lacks the tile.
    return (under_ && under_->Exists(tile)) || CoversTile(tile);
}

TileReadStatus SrtmElevationSource::Read(const TileId& tile, QByteArray& data) const
{
    SrtmTileStats stats;
    return Read(tile, data, stats);
}

TileReadStatus SrtmElevationSource::ReadBlock(const TileId& tile, const ElevationBlock& block,
                                              std::vector<std::int16_t>& words) const
{
    if (CoversTile(tile))
        return TileSource::ReadBlock(tile, block, words);
    if (under_ && under_->Exists(tile))
        return under_->ReadBlock(tile, block, words);
    // Neither source has the tile, so the block is cut from empty data.
    words = CutElevationBlock({}, block);
    return TileReadStatus::Missing;
}

TileReadStatus SrtmElevationSource::Read(const TileId& tile, QByteArray& data, SrtmTileStats& stats) const
{
    stats = {};
    TileReadStatus status = TileReadStatus::Missing;
    data.clear();
    if (under_ && under_->Exists(tile))
        status = under_->Read(tile, data);
    if (!CoversTile(tile))
        return status;

    if (data.size() != DemBytes) {
        // What the wrapped source could not give is void.
        const qsizetype had = std::min<qsizetype>(data.size(), DemBytes) & ~qsizetype{1};
        data.resize(DemBytes);
        for (qsizetype at = had; at < DemBytes; at += 2)
            qToLittleEndian<std::int16_t>(VoidWord, data.data() + at);
    }
    // The mappings stay alive while the tile is made from them.
    std::vector<std::shared_ptr<const MappedHgt>> held;
    SrtmBlock block;
    for (int i = 0; i < SrtmBlock::Side; ++i) {
        for (int j = 0; j < SrtmBlock::Side; ++j) {
            // Uncovered squares stay null views, which ApplySrtm treats as the edge of the covered
            // area.
            auto samples = folder_->Samples(SrtmBlock::SquareAt(tile.Row, tile.Col, i, j));
            if (!samples)
                continue;
            block.At(i, j) = {samples->Data(), samples->Side()};
            held.push_back(std::move(samples));
        }
    }
    stats = ApplySrtm(data, block);
    // Damaged from the wrapped source is passed on; otherwise the result is Complete, even when
    // the wrapped source had nothing.
    return status == TileReadStatus::Damaged ? status : TileReadStatus::Complete;
}

}  // namespace tiles
