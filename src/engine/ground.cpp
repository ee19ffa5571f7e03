/*
 * Maps scene X (north) and Z (east), counted from a whole-degree origin, onto three things:
 * one-degree cells whose row counts down from 90° north and whose column counts up from 180° west,
 * samples within a cell, and a ground height interpolated from a cell's loaded vertex heights.
 */
#include "engine/ground.h"

#include <cmath>

#include "util/coord_text.h"

namespace engine {

using util::TruncToInt;

CellIndex EyeCellOf(const LandFrame& frame, double x, double z)
{
    const int latInt = TruncToInt(frame.OriginLatInt);
    const int lonInt = TruncToInt(frame.OriginLonInt);
    const int rowsNorth = TruncToInt(x / frame.UnitsPerDegree);
    const int colsEast = TruncToInt(z / frame.UnitsPerDegree);
    CellIndex cell;
    // With an origin latitude of 45, X half a degree north gives rowsNorth 0 and row 44, the cell
    // from 45° to 46°. Half a degree south gives row 45.
    cell.Row = x >= 0 ? 90 - latInt - (rowsNorth + 1) : 90 - latInt - rowsNorth;
    cell.Col = z >= 0 ? lonInt + 180 + colsEast : lonInt + 180 + colsEast - 1;
    return cell;
}

CellIndex PointCellOf(double lat, double lon)
{
    const int latInt = TruncToInt(lat);
    const int lonInt = TruncToInt(lon);
    return {90 - latInt - (lat > std::trunc(lat) ? 1 : 0), lonInt + 179 + (lon >= std::trunc(lon) ? 1 : 0)};
}

int SampleRowOfX(double x)
{
    const double degree = UnitsPerDegree;
    const double whole = std::trunc(x / degree);
    const int row = x >= 0 ? -TruncToInt((x - (whole + 1) * degree) / UnitsPerSample)
                           : -TruncToInt((x - whole * degree) / UnitsPerSample);
    // A point exactly on a whole-degree line lies a full cell from the edge it is measured from.
    // That count, past the last sample, becomes 0.
    return row > tiles::CellPixels - 1 ? 0 : row;
}

int SampleColOfZ(double z)
{
    const double degree = UnitsPerDegree;
    const double whole = std::trunc(z / degree);
    const int col = z >= 0 ? TruncToInt((z - whole * degree) / UnitsPerSample)
                           : -TruncToInt(((whole - 1) * degree - z) / UnitsPerSample);
    return col > tiles::CellPixels - 1 ? 0 : col;
}

double GroundHeight(const WorldUnit& cell, int r, int c, double x, double z)
{
    const double p = std::fabs(cell.NorthX - x) / UnitsPerSample - r;  // southwards
    const double q = std::fabs(cell.WestZ - z) / UnitsPerSample - c;   // eastwards
    const double hNW = cell.Vertex(r, c).Height;
    const double hNE = cell.Vertex(r, c + 1).Height;
    const double hSW = cell.Vertex(r + 1, c).Height;
    const double hSE = cell.Vertex(r + 1, c + 1).Height;
    if (p + q < 1) {
        if (!(hNW > 0))
            return hNW;
        const double a = hNW + (hSW - hNW) * p;
        const double b = hNW + (hNE - hNW) * q;
        // With corner heights 100 (NW), 120 (SW) and 110 (NE) at p 0.5 and q 0.25, a is 110 and b
        // is 102.5, so the result is 110 × 102.5 / 100 = 112.75. The test above keeps zero out of
        // the divisor.
        return a * b / hNW;
    }
    if (!(hSE > 0))
        return hSE;
    const double a = hSE + (hNE - hSE) * (1 - p);
    const double b = hSE + (hSW - hSE) * (1 - q);
    return a * b / hSE;
}

}  // namespace engine
