#pragma once
// The tile loader: one run reads the elevation and imagery tiles of the
// cells around a centre into cell records, off the main thread, then hands
// the loaded cells to the engine's BuildCells on the main thread.
#include <QThread>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/scene_frame.h"
#include "tiles/tile_source.h"

namespace engine {

class CellCache;
class Land;

class LandThread : public QThread {
public:
    // The block of cells a run loads: two cells in every direction.
    static constexpr int LoadRadius = 2;

    // The frame, centre and requests are copies taken when the run starts.
    LandThread(Land& land, const tiles::TileChain& tiles, int centreRow, int centreCol,
               const LandFrame& frame, std::vector<std::int32_t> requests);

protected:
    void run() override;  // Execute

private:
    void LoadElevation();
    void LoadImagery();
    void RenewPendingImagery();
    void HandOver();

    Land& land_;
    CellCache& cells_;
    const tiles::TileChain& tiles_;
    const int centreCol_;
    const int centreRow_;
    const LandFrame frame_;
    std::vector<std::int32_t> requests_;
    const std::string imageryPattern_;
    const std::string elevationPattern_;
};

}  // namespace engine
