#pragma once
// The tile loader: one run reads the elevation and imagery tiles of the
// cells around a centre into cell records, off the main thread, then hands
// the loaded cells to the engine's BuildCells on the main thread.
#include <QThread>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/tile_grid.h"
#include "engine/tile_source.h"

namespace engine {

class Land;
struct WorldUnit;

class LandThread : public QThread {
public:
    // The frame, centre and requests are copies taken when the run starts.
    LandThread(Land& land, const TileChain& tiles, int centreRow, int centreCol, const LandFrame& frame,
               std::vector<std::int32_t> requests);

protected:
    void run() override;  // Execute

private:
    void EnsureCell(int row, int col);
    void LoadElevation();
    void LoadImagery();
    // Claims a cell's mesh or image (a stage before Loaded becomes Claimed) and returns its
    // record, or null when there is none or it is loaded already.
    WorldUnit* ClaimMesh(int row, int col);
    WorldUnit* ClaimImage(int row, int col);
    void SetMeshLoaded(WorldUnit& cell);
    void HandOver();

    Land& land_;
    const TileChain& tiles_;
    const int centreCol_;
    const int centreRow_;
    const LandFrame frame_;
    std::vector<std::int32_t> requests_;
    const std::string imageryPattern_;
    const std::string elevationPattern_;
};

}  // namespace engine
