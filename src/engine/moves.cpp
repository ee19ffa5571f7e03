// Moving the view: a fresh start at a position, or a camera move nearby.
#include <algorithm>
#include <cmath>

#include "engine/land.h"

namespace engine {
namespace {

// Where the camera starts after a move: south of the target, looking north
// and down, 10,000 m above sea level, with room to climb to 200,000 m.
constexpr double EyeSouthOfTarget = 500;
constexpr double StartAltitude = 10000;
constexpr double StartPitch = -18;
constexpr double StartHeading = 0;
constexpr double CeilingAltitude = 200000;

}  // namespace

void Land::PlaceCamera(double lat, double lon)
{
    const ScenePoint target = GeoToScene(frame_, lat, lon);
    ViewStart start;
    start.EyeX = target.X - EyeSouthOfTarget;
    start.EyeY = StartAltitude / frame_.MetresPerUnit;
    start.EyeZ = target.Z;
    start.Pitch = StartPitch;
    start.Heading = StartHeading;
    start.MinAltitude = 0;
    start.MaxAltitude = CeilingAltitude / frame_.MetresPerUnit;
    camera_.StartAt(start);
}

void Land::MoveTo(double lon, double lat)
{
    lat = std::fmin(std::fmax(lat, -90.0), 90.0);
    lon = std::fmin(std::fmax(lon, -180.0), 180.0);
    terrainReady_ = false;
    shown_.ForEachPoint([](WayPoint& p) {
        p.Placed = 0;
        p.Clamped = 0;
    });
    StopTileLoader();
    if (places_)
        places_->StopPlaceLoader();
    FreeAllCells();
    cells_.ClearRequests();
    labels_.Clear();
    if (places_)
        places_->ClearNearestRegions();
    frame_ = MakeLandFrame(lat, lon);
    currentRow_ = currentCol_ = NoCell;
    if (host_.ShowPosition)
        host_.ShowPosition(lat, lon);
    PlaceCamera(lat, lon);
    terrainReady_ = true;
}

void Land::MoveNear(double lon, double lat)
{
    const CellIndex target{tiles::CellRowOf(lat), tiles::CellColOf(lon)};
    if (currentRow_ != NoCell && currentCol_ != NoCell && std::abs(target.Row - currentRow_) <= 1 &&
        std::abs(target.Col - currentCol_) <= 1) {
        if (places_)
            places_->ClearNearestRegions();
        PlaceCamera(lat, lon);
        return;
    }
    MoveTo(lon, lat);
}

}  // namespace engine
