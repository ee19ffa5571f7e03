/*
 * Builds elevation and imagery tiles from the user's raster files, over the tile read from the
 * wrapped source. Read and ReadBlock first ask `under_` for the tile, then take the files from
 * Covering and hand them to ApplyElevation or ApplyImagery. Those warp each file onto a lattice of
 * Step-sized cells over the tile's area. A file that fails to warp is reported to the shared
 * RasterFolders and skipped, so the remaining files still apply. Covering refreshes the folders on
 * every call, and its file order decides which file wins in each apply step.
 */
#include "tiles/raster_source.h"

#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <utility>

#include "tiles/tile_elevation.h"
#include "tiles/tile_imagery.h"

namespace tiles {
namespace {

// With 240 samples per degree, Step is 1/240 degree, or 15 arc seconds.
constexpr int SamplesPerDegree = 240;
constexpr double Step = 1.0 / SamplesPerDegree;

// The area the tile's samples or pixels take up: elevation samples sit on
// the lattice, each in the middle of its square; imagery pixels fill theirs.
GeoBounds TileArea(const TileId& tile)
{
    // Rows and columns count from 1, from the north pole and from 180° west. If TileSpan gave 1,
    // then Row 3 would put the north edge at 88 and Col 2 the west edge at -179.
    const int span = TileSpan(tile.Kind);
    const double north = 90.0 - (tile.Row - 1) * span;
    const double west = -180.0 + (tile.Col - 1) * span;
    // An elevation sample sits on a lattice point, so the area grows by half a Step (7.5 arc
    // seconds) on every side to take in the whole square around each edge sample.
    const double half = tile.Kind == TileKind::Elevation ? 0.5 * Step : 0.0;
    return {west - half, north - span - half, west + span + half, north + half};
}

// Rounds to whole metres, shifts by DemHeightOffset and clamps into 0..DemHeightMask, so a height
// beyond the range is pinned to the nearest end rather than wrapping.
std::int16_t AccurateWord(float metres)
{
    return static_cast<std::int16_t>(
        std::clamp<long>(std::lround(metres) + DemHeightOffset, 0, DemHeightMask));
}

void FillVoid(QByteArray& data)
{
    // Keeps only whole 16-bit words of what the source gave, at most DemBytes. Data of 5 bytes
    // keeps 4 and voids from byte 4 on, and empty data ends up all void.
    const qsizetype had = std::min<qsizetype>(data.size(), DemBytes) & ~qsizetype{1};
    data.resize(DemBytes);
    for (qsizetype at = had; at < DemBytes; at += 2)
        qToLittleEndian<std::int16_t>(VoidWord, data.data() + at);
}

}  // namespace

RasterFileSource::RasterFileSource(std::shared_ptr<RasterFolders> folders,
                                   std::unique_ptr<const TileSource> under)
    : folders_(std::move(folders)), under_(std::move(under))
{
}

RasterFolders::Files RasterFileSource::Covering(const TileId& tile) const
{
    RasterFolders::Files files;
    if (tile.Kind != TileKind::Elevation && tile.Kind != TileKind::Imagery)
        return files;
    // Refreshes before listing, so files added or removed since the last read are seen.
    folders_->Refresh();
    const RasterKind kind = tile.Kind == TileKind::Elevation ? RasterKind::Elevation : RasterKind::Imagery;
    const GeoBounds area = TileArea(tile);
    // Keeps the order Usable gives, which ApplyElevation and ApplyImagery rely on. Files that have
    // failed before are left out here, not retried.
    for (const auto& file : *folders_->Usable()) {
        if (file->Info().Kind == kind && !file->Failed() && file->Info().Bounds.Intersects(area))
            files.push_back(file);
    }
    return files;
}

bool RasterFileSource::Exists(const TileId& tile) const
{
    return !Covering(tile).empty() || (under_ && under_->Exists(tile));
}

bool RasterFileSource::ApplyElevation(const RasterFolders::Files& files, const TileId& tile,
                                      const ElevationBlock& block, std::int16_t* words) const
{
    const GeoBounds area = TileArea(tile);
    // The grid starts at the block's first sample, counted in Steps from the tile area's west and
    // north edges. Because TileArea widened the area by half a Step, each cell is the square
    // around its sample.
    const LatLonGrid grid{area.West + block.FirstCol * Step, area.North - block.FirstRow * Step, Step,
                          block.Cols, block.Rows};
    const std::size_t boxes = static_cast<std::size_t>(block.Rows) * block.Cols;
    // Marks the samples that an earlier file already set, so that a later file never overwrites
    // them.
    std::vector<bool> done(boxes, false);
    bool any = false;
    RasterPatch patch;
    // The finest file first: each sample takes the first that has data there.
    for (const auto& file : files) {
        QString error;
        if (!file->Warp(grid, patch, error)) {
            folders_->ReportFailure(*file, error);
            continue;
        }
        for (std::size_t n = 0; n < boxes; ++n) {
            // A cell the file does not touch at all keeps what `words` held, which is the wrapped
            // source's height or void.
            if (done[n] || patch.Coverage[n] <= 0.0f)
                continue;
            words[n] = AccurateWord(patch.Value(0, n));
            done[n] = true;
            any = true;
        }
    }
    return any;
}

bool RasterFileSource::ApplyImagery(const RasterFolders::Files& files, const TileId& tile,
                                    QByteArray& data) const
{
    const GeoBounds area = TileArea(tile);
    // The imagery grid is SatSide cells square, starting at the area's north-west corner, with no
    // half-Step margin.
    const LatLonGrid grid{area.West, area.North, Step, SatSide, SatSide};
    auto* out = reinterpret_cast<uchar*>(data.data());
    bool any = false;
    RasterPatch patch;
    // The coarsest file first, so that finer ones are laid over it; each is
    // blended by the share of the pixel it covers.
    for (auto file = files.rbegin(); file != files.rend(); ++file) {
        QString error;
        if (!(*file)->Warp(grid, patch, error)) {
            folders_->ReportFailure(**file, error);
            continue;
        }
        for (int k = 0; k < SatSide; ++k) {
            uchar* line =
                out + static_cast<std::size_t>(SatSide - 1 - k) * SatRowBytes;  // rows from the south
            for (int c = 0; c < SatSide; ++c) {
                const std::size_t n = static_cast<std::size_t>(k) * SatSide + c;
                const float share = patch.Coverage[n];
                if (share <= 0.0f)
                    continue;
                for (int ch = 0; ch < 3; ++ch) {
                    uchar& pixel = line[3 * c + ch];
                    // Weights the new value by the share of the pixel the file covers. A pixel of
                    // 100 under a value of 200 with a share of 0.25 becomes 100 × 0.75 + 200 ×
                    // 0.25 = 125.
                    const float mixed = pixel * (1.0f - share) + patch.Value(ch, n) * share;
                    pixel = static_cast<uchar>(std::clamp(std::lround(mixed), 0L, 255L));
                }
                any = true;
            }
        }
    }
    return any;
}

TileReadStatus RasterFileSource::Read(const TileId& tile, QByteArray& data) const
{
    data.clear();
    TileReadStatus status = TileReadStatus::Missing;
    // Without a wrapped source, or when it lacks the tile, the status stays Missing and `data`
    // stays empty, so the files paint over zeros or void.
    if (under_ && under_->Exists(tile))
        status = under_->Read(tile, data);
    const RasterFolders::Files files = Covering(tile);
    if (files.empty())
        return status;
    bool covered = false;
    if (tile.Kind == TileKind::Imagery) {
        // Brings the tile to SatBytes: new bytes are zero, which is black, and longer data is cut.
        if (data.size() != SatBytes)
            data.resize(SatBytes, '\0');
        covered = ApplyImagery(files, tile, data);
    } else {
        FillVoid(data);
        std::vector<std::int16_t> words = DecodeElevationTile(data);
        covered = ApplyElevation(files, tile, ElevationBlock{}, words.data());
        // Writes the heights back as little-endian words over the DemBytes that FillVoid left.
        for (std::size_t n = 0; n < words.size(); ++n)
            qToLittleEndian<std::int16_t>(words[n], data.data() + 2 * n);
    }
    // When no file covered any sample or pixel, the wrapped source's status stands, though `data`
    // may already have been padded or blended.
    if (!covered)
        return status;
    // A Damaged or Pending status from the wrapped source is kept. Any other, Missing included,
    // becomes Complete once a file contributed.
    return status == TileReadStatus::Damaged || status == TileReadStatus::Pending ? status
                                                                                  : TileReadStatus::Complete;
}

TileReadStatus RasterFileSource::ReadBlock(const TileId& tile, const ElevationBlock& block,
                                           std::vector<std::int16_t>& words) const
{
    TileReadStatus status = TileReadStatus::Missing;
    if (under_ && under_->Exists(tile))
        status = under_->ReadBlock(tile, block, words);
    else
        words = CutElevationBlock({}, block);
    const RasterFolders::Files files =
        tile.Kind == TileKind::Elevation && block.IsInTile() ? Covering(tile) : RasterFolders::Files{};
    if (files.empty() || !ApplyElevation(files, tile, block, words.data()))
        return status;
    return status == TileReadStatus::Damaged || status == TileReadStatus::Pending ? status
                                                                                  : TileReadStatus::Complete;
}

}  // namespace tiles
