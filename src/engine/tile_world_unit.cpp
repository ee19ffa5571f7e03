#include "engine/tile_world_unit.h"

namespace engine {

TWorldUnit::TWorldUnit(int row, int col, const TLandFrame& frame)
    : NorthX(CellNorthX(frame, row)), WestZ(CellWestZ(frame, col))
{
    const int patch = frame.UnitsPerPatch;
    const int half = frame.HalfPatch;
    for (int i = 0; i < PatchesPerSide; ++i) {
        for (int j = 0; j < PatchesPerSide; ++j) {
            TPatchState& p = Patches[i * PatchesPerSide + j];
            p.CentreX = NorthX - (patch * i + half);
            p.CentreZ = WestZ + patch * j + half;
        }
    }
}

}  // namespace engine
