/*
 * Turns a city or feature tile record into an engine WayPoint: MakePlacePoint sets its colour,
 * importance, label, geographic and scene position, cell, sample and patch, and PatchOf finds
 * which tenth-of-a-degree patch of the cell holds the point.
 */
#include "places/place_points.h"

#include <algorithm>
#include <cmath>

#include "engine/ground.h"
#include "util/coord_text.h"

namespace places {

using util::TruncToInt;

std::uint8_t PatchOf(int row, int col, double lat, double lon)
{
    // Row's north edge is latitude 90 - row and col's west edge is longitude col - 180. Example:
    // row 40, col 190, lat 49.73, lon 10.46 gives patch row trunc(2.7) = 2, patch column
    // trunc(4.6) = 4, index 24.
    const int patchRow = TruncToInt(std::trunc((90 - row - lat) * 10));
    const int patchCol = TruncToInt(std::trunc((lon - (col - 180)) * 10));
    // Both lie in 0..9 for a point inside the cell; kept there so that the
    // index always names one of the cell's 100 patches.
    const int last = engine::PatchesPerSide - 1;
    return static_cast<std::uint8_t>(std::clamp(patchRow, 0, last) * engine::PatchesPerSide +
                                     std::clamp(patchCol, 0, last));
}

std::shared_ptr<engine::WayPoint> MakePlacePoint(const tiles::CityData& record, engine::PointKind kind,
                                                 const engine::LandFrame& frame)
{
    auto point = std::make_shared<engine::WayPoint>();
    engine::WayPoint& p = *point;
    p.PointKind = kind;
    const bool city = kind == engine::PointKind::City;
    // Only cities can be important, and only those whose feature code is not "PPL"; features are
    // never important.
    const bool ordinary = record.FeatureCode == "PPL";
    engine::SetColour(p, !city ? FeatureColour : ordinary ? PopulatedColour : SpecialPlaceColour);
    p.Important = city && !ordinary ? 1 : 0;
    // An unnamed record is labelled by its coordinates in degrees and minutes.
    p.Name = !record.Name.empty() ? record.Name
                                  : util::FormatDegMin(util::CoordKind::Latitude, record.Lat) + " " +
                                        util::FormatDegMin(util::CoordKind::Longitude, record.Lon);
    p.Lat = record.Lat;
    p.Lon = record.Lon;
    p.Alt = 0;
    p.AltKind = engine::AltAboveGround;
    p.OnGround = 1;
    p.Visible = 1;
    p.City = std::make_unique<tiles::CityData>(record);
    const engine::ScenePoint scene = engine::GeoToScene(frame, record.Lat, record.Lon);
    p.X = scene.X;
    p.Y = 0;
    p.Z = scene.Z;
    const engine::CellIndex cell = engine::PointCellOf(record.Lat, record.Lon);
    p.Row = static_cast<std::int16_t>(cell.Row);
    p.Col = static_cast<std::int16_t>(cell.Col);
    p.SampleRow = static_cast<std::int16_t>(engine::SampleRowOfX(p.X));
    p.SampleCol = static_cast<std::int16_t>(engine::SampleColOfZ(p.Z));
    p.DisplaySize = p.TargetSize = PlaceDisplaySize;
    p.Placed = 1;
    p.Clamped = 0;
    // Uses the same cell as Row and Col, so the patch always lies in the point's own cell.
    p.Patch = PatchOf(cell.Row, cell.Col, record.Lat, record.Lon);
    return point;
}

}  // namespace places
