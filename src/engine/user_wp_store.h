#pragma once
// The user's waypoint store: an INI text file with one section per
// waypoint, "Waypoint1", "Waypoint2", ... without gaps, in the user's data
// folder.
#include <QString>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

struct StoredWaypoint {
    std::string Name = "noname";  // UTF-8
    double Lat = 0;
    double Lon = 0;
    std::uint32_t Colour = 255;  // 0x00BBGGRR
    double Alt = 0;
    std::uint8_t AltKind = 0;
    std::uint8_t Icon = 0;
    bool Show = true;
};

// Where the store lives: "UserWaypoints.ini" in the application's data
// folder.
QString UserWpStorePath();

// The waypoints of a store file in section order, up to the first missing
// section number; keys that are missing or unreadable take their defaults.
// A missing or unreadable file gives none.
std::vector<StoredWaypoint> ReadUserWpStore(const QString& path);

}  // namespace engine
