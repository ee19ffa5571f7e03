#include "engine/tile_world_unit.h"

namespace engine {

WorldUnit::WorldUnit(int row, int col, const LandFrame& frame)
    : NorthX(CellNorthX(frame, row)), WestZ(CellWestZ(frame, col))
{
    const int patch = frame.UnitsPerPatch;
    const int half = frame.HalfPatch;
    for (int i = 0; i < PatchesPerSide; ++i) {
        for (int j = 0; j < PatchesPerSide; ++j) {
            PatchState& p = Patches[i * PatchesPerSide + j];
            p.CentreX = NorthX - (patch * i + half);
            p.CentreZ = WestZ + patch * j + half;
        }
    }
}

}  // namespace engine
