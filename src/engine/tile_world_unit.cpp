/*
 * Lays out a one-degree cell in scene space. The constructor places the centres of the cell's 10 x
 * 10 patches from its north and west edges, and FillCellGrid copies one quarter of an elevation
 * tile into the cell's vertex grid as scene vertices.
 */
#include "engine/tile_world_unit.h"

#include <stdexcept>

#include "tiles/tile_elevation.h"

namespace engine {

WorldUnit::WorldUnit(int row, int col, const LandFrame& frame)
    : NorthX(CellNorthX(frame, row)), WestZ(CellWestZ(frame, col))
{
    const int patch = frame.UnitsPerPatch;
    const int half = frame.HalfPatch;
    for (int i = 0; i < PatchesPerSide; ++i) {
        for (int j = 0; j < PatchesPerSide; ++j) {
            PatchState& p = Patches[i * PatchesPerSide + j];
            // X falls going south and Z rises going east, so patch row i is centred i and a half
            // patches south of the north edge; with UnitsPerPatch 24 and HalfPatch 12, row 2 sits
            // at NorthX - 60.
            p.CentreX = NorthX - (patch * i + half);
            p.CentreZ = WestZ + patch * j + half;
        }
    }
}

void FillCellGrid(WorldUnit& cell, const std::vector<std::int16_t>& words, int l, int m,
                  const LandFrame& frame)
{
    if (l < 0 || l > 1 || m < 0 || m > 1 || words.size() != static_cast<std::size_t>(tiles::DemWords))
        throw std::invalid_argument("FillCellGrid: no such sub-cell of an elevation tile");
    // Neighbouring sub-cells start span words apart, so they share their edge row and column;
    // sub-cell (1, 1) starts at word row span, column span.
    const int span = tiles::CellSamples - 1;
    const double step = frame.UnitsPerSample;
    cell.Grid.resize(static_cast<std::size_t>(tiles::CellSamples) * tiles::CellSamples);
    for (int r = 0; r < tiles::CellSamples; ++r) {
        const std::int16_t* row = &words[static_cast<std::size_t>(span * l + r) * tiles::DemSide + span * m];
        GridVertex* out = &cell.Vertex(r, 0);
        const double x = cell.NorthX - r * step;
        for (int i = 0; i < tiles::CellSamples; ++i) {
            const tiles::ElevationSample sample = tiles::DecodeElevationWord(row[i]);
            GridVertex& v = out[i];
            v.Z = cell.WestZ + i * step;
            v.Height = sample.Height;
            v.Y = sample.Height / frame.MetresPerUnit;
            v.X = x;
            v.Accurate = sample.Accurate ? 1 : 0;
        }
    }
}

}  // namespace engine
