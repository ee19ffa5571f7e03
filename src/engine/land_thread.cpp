#include "engine/land_thread.h"

#include <QMetaObject>
#include <algorithm>
#include <cstring>
#include <exception>
#include <utility>
#include <vector>

#include "engine/land.h"
#include "engine/land_hand_over.h"
#include "engine/thread_marks.h"
#include "tiles/tile_elevation.h"
#include "tiles/tile_imagery.h"
#include "tiles/tile_names.h"
#include "util/coord_text.h"

namespace engine {
namespace {

// Brightens the imagery a little, saturating at white.
constexpr int ImageLift = 25;
// Time the main thread gets to draw a frame between two build slices.
constexpr int BuildPauseMs = 10;

// The pixels of cell (k, l) of a decoded imagery tile as the engine draws
// them.
std::vector<std::uint8_t> CellImage(const std::vector<std::uint8_t>& tile, int k, int l)
{
    std::vector<std::uint8_t> pixels = tiles::SubCellPixels(tile, k, l);
    for (std::uint8_t& byte : pixels)
        byte = static_cast<std::uint8_t>(std::min(byte + ImageLift, 255));
    return pixels;
}

}  // namespace

LandThread::LandThread(Land& land, const tiles::TileChain& tiles, int centreRow, int centreCol,
                       const LandFrame& frame, std::vector<std::int32_t> requests)
    : land_(land),
      cells_(land.Cells()),
      tiles_(tiles),
      centreCol_(centreCol),
      centreRow_(centreRow),
      frame_(frame),
      requests_(std::move(requests)),
      imageryPattern_(tiles::TileNamePatterns[static_cast<std::size_t>(tiles::TileKind::Imagery)]),
      elevationPattern_(tiles::TileNamePatterns[static_cast<std::size_t>(tiles::TileKind::Elevation)])
{
}

void LandThread::run()
{
    if (isInterruptionRequested())
        return;
    try {
        LoadElevation();
        LoadImagery();
        RenewPendingImagery();
    } catch (const std::exception& error) {
        // The cells filled so far are still built; cells left claimed are
        // claimed again by a later run.
        qWarning("Tile loader run ended early: %s", error.what());
    }
    requests_.clear();
    requests_.shrink_to_fit();
    if (!isInterruptionRequested())
        HandOver();
    MarkHandedOver(this);
}

void LandThread::HandOver()
{
    // Building GL objects is main-thread work; it is done in slices with a
    // pause between them so that frames keep coming while many cells wait.
    // A stop request cancels the remaining slices, also one already queued.
    LandHandOver& desk = *land_.handOver_;
    while (!isInterruptionRequested()) {
        MarkHandedOver(&desk);
        QMetaObject::invokeMethod(&desk, "BuildSlice", Qt::BlockingQueuedConnection);
        MarkTakenOver(&desk);
        if (!desk.More)
            break;
        msleep(BuildPauseMs);
    }
}

void LandThread::LoadElevation()
{
    for (const std::int32_t key : requests_)
        cells_.Ensure(tiles::CellKeyRow(key), tiles::CellKeyCol(key), frame_);

    for (int dr = -LoadRadius; dr <= LoadRadius; ++dr) {
        for (int dc = -LoadRadius; dc <= LoadRadius; ++dc) {
            const int row = centreRow_ + dr;
            const int col = centreCol_ + dc;
            if (!cells_.ClaimMesh(row, col))
                continue;
            // One claimed cell loads its whole tile, all four cells of it.
            const int k = util::TruncToInt(row * 0.5);
            const int c = util::TruncToInt(col * 0.5);
            QByteArray data;
            // A missing tile reads as empty and decodes to void words: a
            // flat, inaccurate mesh at sea level. A damaged one keeps what
            // could be read.
            tiles_.Read(tiles::TileName(elevationPattern_, k + 1, c + 1), data);
            const std::vector<std::int16_t> words = tiles::DecodeElevationTile(data);
            data.clear();
            for (int l = 0; l <= 1; ++l) {
                for (int m = 0; m <= 1; ++m) {
                    const int subRow = 2 * k + l;
                    const int subCol = 2 * c + m;
                    if (!tiles::IsCellInGrid(subRow, subCol))
                        continue;
                    cells_.Ensure(subRow, subCol, frame_);
                    WorldUnit* cell = cells_.ClaimMesh(subRow, subCol);
                    if (!cell)
                        continue;
                    FillCellGrid(*cell, words, l, m, frame_);
                    cells_.SetMeshStage(*cell, CellStage::Loaded);
                }
            }
        }
    }
}

void LandThread::LoadImagery()
{
    for (int dr = -LoadRadius; dr <= LoadRadius; ++dr) {
        for (int dc = -LoadRadius; dc <= LoadRadius; ++dc) {
            const int row = centreRow_ + dr;
            const int col = centreCol_ + dc;
            if (!cells_.ClaimImage(row, col))
                continue;
            const int tr = util::TruncToInt(row / 3.0);
            const int tc = util::TruncToInt(col / 3.0);
            QByteArray data;
            const tiles::TileReadStatus status =
                tiles_.Read(tiles::TileName(imageryPattern_, tr + 1, tc + 1), data);
            if (data.isEmpty() && status == tiles::TileReadStatus::Pending)
                continue;  // left claimed: a later run asks again
            if (data.isEmpty()) {
                // No image for this tile: its cells are drawn in height
                // colours instead of being asked for again and again.
                std::lock_guard lock(cells_.Lock());
                for (int k = 0; k < 3; ++k) {
                    for (int l = 0; l < 3; ++l) {
                        if (!tiles::IsCellInGrid(3 * tr + k, 3 * tc + l))
                            continue;
                        WorldUnit* cell = cells_.At(3 * tr + k, 3 * tc + l);
                        if (cell && cell->TextureState < CellStage::Loaded)
                            cell->TextureState = CellStage::Ready;
                    }
                }
                continue;
            }
            const std::vector<std::uint8_t> tile = tiles::DecodeImageryTile(data);
            data.clear();
            const bool pending = status == tiles::TileReadStatus::Pending;
            for (int k = 0; k < 3; ++k) {
                for (int l = 0; l < 3; ++l) {
                    WorldUnit* cell = cells_.ClaimImage(3 * tr + k, 3 * tc + l);
                    if (!cell)
                        continue;
                    cell->Pixels = CellImage(tile, k, l);
                    cell->ImagePending = pending;
                    cells_.SetImageStage(*cell, CellStage::Loaded);
                }
            }
        }
    }
}

void LandThread::RenewPendingImagery()
{
    // Cells drawn from what the sources beneath a pending one had take its
    // image once its tiles have come; each imagery tile is read at most
    // once a run.
    std::vector<std::pair<int, int>> read;
    for (int dr = -LoadRadius; dr <= LoadRadius; ++dr) {
        for (int dc = -LoadRadius; dc <= LoadRadius; ++dc) {
            if (isInterruptionRequested())
                return;
            const int row = centreRow_ + dr;
            const int col = centreCol_ + dc;
            const int tr = util::TruncToInt(row / 3.0);
            const int tc = util::TruncToInt(col / 3.0);
            if (std::find(read.begin(), read.end(), std::pair{tr, tc}) != read.end())
                continue;
            read.emplace_back(tr, tc);
            struct Claimed {
                WorldUnit* Cell;
                int K, L;  // the cell's place in the tile
            };
            std::vector<Claimed> claimed;
            for (int k = 0; k < 3; ++k)
                for (int l = 0; l < 3; ++l)
                    if (WorldUnit* cell = cells_.ClaimImageRenewal(3 * tr + k, 3 * tc + l))
                        claimed.push_back({cell, k, l});
            if (claimed.empty())
                continue;
            QByteArray data;
            const tiles::TileReadStatus status =
                tiles_.Read(tiles::TileName(imageryPattern_, tr + 1, tc + 1), data);
            const bool pending = status == tiles::TileReadStatus::Pending;
            const std::vector<std::uint8_t> tile =
                data.isEmpty() ? std::vector<std::uint8_t>{} : tiles::DecodeImageryTile(data);
            for (const Claimed& c : claimed)
                cells_.EndImageRenewal(
                    *c.Cell, tile.empty() ? std::vector<std::uint8_t>{} : CellImage(tile, c.K, c.L), pending);
        }
    }
}

}  // namespace engine
