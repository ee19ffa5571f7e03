#include "places/place_name_loader.h"

#include <QByteArray>
#include <exception>
#include <mutex>

#include "engine/ground.h"
#include "engine/land.h"
#include "engine/thread_marks.h"
#include "places/place_points.h"
#include "tiles/tile_names.h"
#include "tiles/tile_places.h"

namespace places {
namespace {

using engine::WorldUnit;

// The block of cells a run looks at: one cell in every direction.
constexpr int BlockRadius = 1;

// A record whose coordinates are not a place on the Earth (damaged data)
// belongs to no cell.
bool OnTheEarth(const tiles::CityData& record)
{
    return record.Lat >= -90 && record.Lat <= 90 && record.Lon >= -180 && record.Lon <= 180;
}

}  // namespace

PlaceNameLoader::PlaceNameLoader(engine::Land& land, const tiles::TileChain& tiles, int centreRow,
                                 int centreCol, const engine::LandFrame& frame, std::string cityPattern,
                                 std::string featurePattern)
    : land_(land),
      tiles_(tiles),
      centreCol_(centreCol),
      centreRow_(centreRow),
      frame_(frame),
      cityPattern_(std::move(cityPattern)),
      featurePattern_(std::move(featurePattern))
{
}

void PlaceNameLoader::run()
{
    // The passes do not look at a stop request: a stopped run still
    // finishes, and the cells are freed after it.
    if (!isInterruptionRequested()) {
        try {
            if (LoadCities())
                LoadFeatures();
        } catch (const std::exception& error) {
            qWarning("Place-name loader run ended early: %s", error.what());
        }
    }
    // Whoever waits for this thread to end takes over everything it did.
    engine::MarkHandedOver(this);
}

bool PlaceNameLoader::LoadCities()
{
    return LoadPass(cityPattern_, engine::PointKind::City, PlaceStage::None, PlaceStage::CitiesClaimed,
                    PlaceStage::CitiesRead);
}

bool PlaceNameLoader::LoadFeatures()
{
    return LoadPass(featurePattern_, engine::PointKind::Feature, PlaceStage::CitiesRead,
                    PlaceStage::FeaturesClaimed, PlaceStage::Ready);
}

bool PlaceNameLoader::LoadPass(const std::string& pattern, engine::PointKind kind, PlaceStage from,
                               PlaceStage claimed, PlaceStage done)
{
    for (int dr = -BlockRadius; dr <= BlockRadius; ++dr) {
        for (int dc = -BlockRadius; dc <= BlockRadius; ++dc) {
            const int row = centreRow_ + dr;
            const int col = centreCol_ + dc;
            if (!tiles::IsCellInGrid(row, col))
                continue;
            // The first cell of a tile claims all of its cells that are
            // ready, so the tile is read once; the tile's other cells of the
            // block then find nothing left to claim.
            const int tileRow = row / 2;
            const int tileCol = col / 2;
            const TileCells cells = ClaimTile(tileRow, tileCol, from, claimed);
            if (cells == TileCells{})
                continue;
            if (!ReadTileInto(pattern, tileRow, tileCol, kind, cells))
                return false;
            Release(cells, claimed, done);
        }
    }
    return true;
}

PlaceNameLoader::TileCells PlaceNameLoader::ClaimTile(int tileRow, int tileCol, PlaceStage from,
                                                      PlaceStage claimed)
{
    TileCells cells{};
    for (int i = 0; i <= 1; ++i) {
        for (int j = 0; j <= 1; ++j) {
            const int row = 2 * tileRow + i;
            const int col = 2 * tileCol + j;
            cells[static_cast<std::size_t>(2 * i + j)] = land_.Cells().ClaimPlaces(row, col, from, claimed);
        }
    }
    return cells;
}

bool PlaceNameLoader::ReadTileInto(const std::string& pattern, int tileRow, int tileCol,
                                   engine::PointKind kind, const TileCells& cells)
{
    const std::string name = tiles::TileName(pattern, tileRow + 1, tileCol + 1);
    QByteArray data;
    const tiles::TileReadStatus status = tiles_.Read(name, data);
    if (status == tiles::TileReadStatus::Damaged) {
        qWarning("Place-name tile %s is damaged; the place-name loader run ends.", name.c_str());
        return false;
    }
    // A missing tile adds nothing; its cells still move on.
    for (const tiles::CityData& record : tiles::DecodePlaceTile(data)) {
        if (!OnTheEarth(record))
            continue;
        const engine::CellIndex cell = engine::PointCellOf(record.Lat, record.Lon);
        const int i = cell.Row - 2 * tileRow;
        const int j = cell.Col - 2 * tileCol;
        if (i < 0 || i > 1 || j < 0 || j > 1)
            continue;
        // Records of cells not claimed in this pass (terrain not yet built,
        // or names already loaded) wait for a later pass.
        WorldUnit* target = cells[static_cast<std::size_t>(2 * i + j)];
        if (target)
            target->Places.push_back(MakePlacePoint(record, kind, frame_));
    }
    return true;
}

void PlaceNameLoader::Release(const TileCells& cells, PlaceStage claimed, PlaceStage done)
{
    for (WorldUnit* cell : cells)
        if (cell)
            land_.Cells().ReleasePlaces(*cell, claimed, done);
}

}  // namespace places
