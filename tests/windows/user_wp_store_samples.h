#pragma once
// Waypoints of the store tests: names in several scripts, positions and
// altitudes with many digits, every icon and both altitude modes.
#include <string>
#include <vector>

#include "windows/user_wp_store.h"

namespace storetest {

inline std::vector<windows::StoredWaypoint> SampleWaypoints(int count)
{
    static const char* const names[] = {"Cerro Uturuncu \xE2\x80\x93 cumbre", "\xC5\x81ysica", "Camp & base",
                                        "\xE5\xAF\x8C\xE5\xA3\xAB\xE5\xB1\xB1",
                                        "Pe\xC3\xB1"
                                        "as"};
    std::vector<windows::StoredWaypoint> waypoints(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        windows::StoredWaypoint& wp = waypoints[static_cast<std::size_t>(i)];
        wp.Name = std::string(names[i % 5]) + " " + std::to_string(i);
        wp.Lat = -18.10425 + i * 1e-5 / 3;
        wp.Lon = -69.51342 - i * 0.123456789;
        wp.Colour = static_cast<std::uint32_t>(i * 2654435761u) & 0xFFFFFF;
        wp.Alt = i * 10.25;
        wp.AltKind = static_cast<std::uint8_t>(i % 2);
        wp.Icon = i % 6 == 5 ? 255 : static_cast<std::uint8_t>(i % 6);
        wp.Show = i % 7 != 3;
    }
    return waypoints;
}

}  // namespace storetest
