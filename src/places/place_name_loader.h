#pragma once
// The place-name loader: one run reads the city tiles and then the feature
// tiles of the cells around a centre whose terrain is built, and fills the
// cells' place lists.
//
// The cells' PlaceState is the claim protocol shared with the main thread,
// always changed under the lock of the engine's cell table:
//   None -> CitiesClaimed        claimed for its city tile (mesh Ready only)
//   CitiesClaimed -> CitiesRead  its city tile has been read (or does not exist)
//   CitiesRead -> FeaturesClaimed  claimed for its feature tile (mesh Ready only)
//   FeaturesClaimed -> Ready     its feature tile has been read; the main
//                                thread may read Places
// While a cell is in a Claimed stage this thread appends to its Places
// without the lock; nobody else touches that list then.
#include <QThread>
#include <array>
#include <cstdint>
#include <string>

#include "engine/scene_frame.h"
#include "engine/tile_world_unit.h"
#include "engine/way_point.h"
#include "tiles/tile_source.h"

namespace engine {
class Land;
struct WorldUnit;
}  // namespace engine

namespace places {

class PlaceNameLoader : public QThread {
public:
    // The centre, frame and name patterns are copies taken when the run
    // starts; the cells are reached through the engine's table.
    PlaceNameLoader(engine::Land& land, const tiles::TileChain& tiles, int centreRow, int centreCol,
                    const engine::LandFrame& frame, std::string cityPattern, std::string featurePattern);

protected:
    void run() override;  // Execute

private:
    // The two passes. False when a tile could not be read: the run ends
    // there, and the cells that pass claimed in that tile keep their claim.
    bool LoadCities();
    bool LoadFeatures();

    // The four cells of a 2-degree tile, indexed 2 x sub-row + sub-column;
    // null where nothing was claimed.
    using TileCells = std::array<engine::WorldUnit*, 4>;

    // One pass over the 3 x 3 block: claims built cells in state `from`
    // (setting `claimed`), reads each tile once for all the cells it
    // claimed, makes points of `kind` and moves the cells to `done`.
    using PlaceStage = engine::PlaceStage;
    bool LoadPass(const std::string& pattern, engine::PointKind kind, PlaceStage from, PlaceStage claimed,
                  PlaceStage done);
    TileCells ClaimTile(int tileRow, int tileCol, PlaceStage from, PlaceStage claimed);
    bool ReadTileInto(const std::string& pattern, int tileRow, int tileCol, engine::PointKind kind,
                      const TileCells& cells);
    void Release(const TileCells& cells, PlaceStage claimed, PlaceStage done);

    engine::Land& land_;
    const tiles::TileChain& tiles_;
    const int centreCol_;
    const int centreRow_;
    const engine::LandFrame frame_;
    const std::string cityPattern_;
    const std::string featurePattern_;
};

}  // namespace places
