#pragma once
// Where a scene point lies on the cell grid and how high the ground is there.
#include "engine/tile_world_unit.h"

namespace engine {

struct CellIndex {
    int Row = 0;
    int Col = 0;
};

// The cell under the eye at scene (X, Z). Seen from the frame's origin, a
// point on a whole-degree line belongs to the cell farther from the origin
// (north of it for X >= 0), as the eye's cell always has.
CellIndex EyeCellOf(const LandFrame& frame, double x, double z);

// The cell holding a latitude and longitude, written the way points and
// place names are placed (see tile_grid.h for the same rule in other words).
CellIndex PointCellOf(double lat, double lon);

// Whole samples from the north (or west) edge of the cell holding scene X
// (or Z); a point on the cell's north or west edge is sample 0.
int SampleRowOfX(double x);
int SampleColOfZ(double z);

// Ground height in metres at scene (X, Z) inside sample (r, c) of a cell
// with a loaded grid; r and c must lie in 0..239. The quad is split along its
// NE-SW diagonal, and in the triangle of the point the two edge
// interpolations from the triangle's corner are combined by product. Where
// that corner is not above sea level, its height is taken as is.
double GroundHeight(const WorldUnit& cell, int r, int c, double x, double z);

}  // namespace engine
