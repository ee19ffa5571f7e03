/*
 * Moves the user's waypoints between the engine's shown layer and the waypoint store. Loading
 * clears the layer, adds the fixed built-in entries marked BuiltIn and then the stored ones;
 * saving collects only the non-built-in user waypoints and writes them with WriteUserWpStore.
 */
#include "windows/user_waypoints.h"

#include "engine/shown_layer.h"

namespace windows {
namespace {

struct BuiltInWaypoint {
    const char* Name;
    std::uint8_t Icon;
    std::uint32_t Colour;
    double Alt;
    double Lon;
    double Lat;
};

// Each entry's fields follow the struct's order: name, icon, colour, altitude, longitude,
// latitude.
constexpr BuiltInWaypoint BuiltInWaypoints[] = {
    {"Base 1", engine::IconCylinder, engine::ColourOf(255, 0, 0), 0, -69.84167, -18.39833},
    {"Base 2", engine::IconCone, engine::ColourOf(0, 255, 0), 0, -69.83333, -18.36667},
    {"Taapaca", engine::IconArrow, engine::ColourOf(0, 255, 255), 5000, -69.51342, -18.10425},
    {"Cannon", engine::IconDoubleCone, engine::ColourOf(255, 255, 255), 0, -69.62945, -18.2291},
    {"Destination", engine::IconSphere, engine::ColourOf(255, 0, 0), 2500, -69.7279, -18.50592},
};

}  // namespace

void LoadUserWaypoints(engine::ShownLayer& shown)
{
    // Clearing first means a second load does not add the points twice.
    shown.ClearPoints();
    for (const BuiltInWaypoint& b : BuiltInWaypoints) {
        engine::WayPoint& p = shown.AddPoint(b.Name, engine::AltAboveGround, engine::PointKind::UserWaypoint,
                                             1, b.Icon, b.Colour, b.Alt, b.Lon, b.Lat);
        // The BuiltIn mark is what keeps SaveUserWaypoints from writing these to the store.
        p.BuiltIn = true;
    }
    // A stored Show flag becomes visibility 1 or 0.
    for (const StoredWaypoint& s : ReadUserWpStore(UserWpStorePath()))
        shown.AddPoint(s.Name, s.AltKind, engine::PointKind::UserWaypoint, s.Show ? 1 : 0, s.Icon, s.Colour,
                       s.Alt, s.Lon, s.Lat);
}

StoreWriteResult SaveUserWaypoints(const engine::ShownLayer& shown)
{
    std::vector<StoredWaypoint> waypoints;
    for (const auto& point : shown.Points()) {
        const engine::WayPoint& p = *point;
        // Points of other kinds and the built-in ones are left out.
        if (p.PointKind != engine::PointKind::UserWaypoint || p.BuiltIn)
            continue;
        // Any nonzero visibility is stored as shown.
        waypoints.push_back({p.Name, p.Lat, p.Lon, p.Colour, p.Alt, p.AltKind, p.Icon, p.Visible != 0});
    }
    return WriteUserWpStore(UserWpStorePath(), waypoints);
}

}  // namespace windows
