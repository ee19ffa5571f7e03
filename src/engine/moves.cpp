// Moving the view: a fresh start at a position, or a camera move nearby.
#include <algorithm>
#include <cmath>

#include "camera/camera.h"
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
    const ScenePoint target = GeoToScene(Frame, lat, lon);
    camera::Camera::Values values = Camera.StartValues;
    values[0] = target.X - EyeSouthOfTarget;
    values[1] = StartAltitude / Frame.MetresPerUnit;
    values[2] = target.Z;
    values[3] = StartPitch;
    values[4] = StartHeading;
    // values[5], the view distance, stays.
    values[6] = 0;
    values[7] = CeilingAltitude / Frame.MetresPerUnit;
    Camera.Setup(values);
}

void Land::MoveTo(double lon, double lat)
{
    lat = std::fmin(std::fmax(lat, -90.0), 90.0);
    lon = std::fmin(std::fmax(lon, -180.0), 180.0);
    TerrainReady = false;
    ForEachPoint([](WayPoint& p) {
        p.Placed = 0;
        p.Clamped = 0;
    });
    StopTileLoader();
    if (Places)
        Places->StopPlaceLoader();
    FreeAllCells();
    Requests.clear();
    if (Places)
        Places->ClearNearestRegions();
    Frame = MakeLandFrame(lat, lon);
    CurrentRow = CurrentCol = NoCell;
    if (host_.ShowPosition)
        host_.ShowPosition(lat, lon);
    PlaceCamera(lat, lon);
    TerrainReady = true;
}

void Land::MoveNear(double lon, double lat)
{
    const CellIndex target{CellRowOf(lat), CellColOf(lon)};
    if (CurrentRow != NoCell && CurrentCol != NoCell && std::abs(target.Row - CurrentRow) <= 1 &&
        std::abs(target.Col - CurrentCol) <= 1) {
        if (Places)
            Places->ClearNearestRegions();
        PlaceCamera(lat, lon);
        return;
    }
    MoveTo(lon, lat);
}

}  // namespace engine
