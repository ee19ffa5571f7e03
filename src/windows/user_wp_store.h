#pragma once
// The user's waypoint store: an INI text file with one section per
// waypoint, "Waypoint1", "Waypoint2", ... without gaps, in the user's data
// folder. Names are UTF-8; numbers use "." as decimal mark.
#include <QString>
#include <cstdint>
#include <string>
#include <vector>

namespace windows {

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
// Numbers that are not finite count as unreadable. A UTF-8 byte order mark
// at the start is skipped.
std::vector<StoredWaypoint> ReadUserWpStore(const QString& path);

// The text of a store holding these waypoints, sections numbered from 1.
std::string UserWpStoreText(const std::vector<StoredWaypoint>& waypoints);

struct StoreWriteResult {
    bool Ok = true;
    QString Error;  // why the write failed
};

// Replaces the store with these waypoints, creating its folder when needed.
// The new text goes to a file beside the store, which is renamed over it
// only once complete and flushed to disk: a failed or interrupted write
// leaves the previous store as it was. Without waypoints the store is
// removed.
StoreWriteResult WriteUserWpStore(const QString& path, const std::vector<StoredWaypoint>& waypoints);

}  // namespace windows
