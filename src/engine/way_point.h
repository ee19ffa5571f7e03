#pragma once
// The one record of everything drawn as a point on the terrain: place names,
// user waypoints, loaded waypoints and the points of loaded lines.
#include <cstdint>
#include <memory>
#include <string>

#include "tiles/tile_city_data.h"

namespace geodoc {
struct GeoItem;
}

namespace engine {

// What a point stands for.
enum class PointKind : std::uint8_t {
    City = 0,
    Feature = 1,
    UserWaypoint = 2,
    LoadedWaypoint = 3,
    GroupPoint = 4,  // a point of a loaded route or track
};

// Icon values; the first five index the engine's icon display lists.
inline constexpr std::uint8_t IconArrow = 0;
inline constexpr std::uint8_t IconDoubleCone = 1;
inline constexpr std::uint8_t IconSphere = 2;
inline constexpr std::uint8_t IconCone = 3;
inline constexpr std::uint8_t IconCylinder = 4;
inline constexpr std::uint8_t IconCount = 5;
inline constexpr std::uint8_t IconNone = 255;

// AltKind values.
inline constexpr std::uint8_t AltAboveSea = 0;
inline constexpr std::uint8_t AltAboveGround = 1;

struct WayPoint {
    std::string Name;  // UTF-8
    double Lat = 0;    // degrees
    double Lon = 0;
    double Alt = 0;  // metres, meaning set by AltKind
    std::uint8_t AltKind = AltAboveSea;
    std::uint8_t Icon = IconNone;
    std::uint8_t OnGround = 1;  // the icon and line vertex are lifted to stand on the ground
    std::uint8_t Placed = 0;    // X, Z, cell and sample indices are known
    std::uint8_t Clamped = 0;   // Y is known from the ground
    double X = 0;               // scene position
    double Y = 0;
    double Z = 0;
    engine::PointKind PointKind = engine::PointKind::UserWaypoint;
    // What the point stands for, by kind: the owned place record of a city or
    // feature; the geo-document item of a loaded waypoint or group point
    // (shared with the open-file window, which may detach it); the mark of a
    // built-in sample waypoint, which keeps it out of the user's store.
    std::unique_ptr<tiles::CityData> City;
    std::shared_ptr<geodoc::GeoItem> Item;
    bool BuiltIn = false;
    std::uint8_t Patch = 0;  // patch of the cell holding a place name
    std::uint8_t Visible = 1;
    float Red = 0;
    float Green = 0;
    float Blue = 0;
    std::uint32_t Colour = 0;    // 0x00BBGGRR
    std::uint8_t Important = 0;  // a place label drawn whatever its distance
    std::int16_t Col = 0;        // cell of the point
    std::int16_t Row = 0;
    std::int16_t SampleCol = 0;  // sample under the point inside its cell, 0..239
    std::int16_t SampleRow = 0;
    std::uint16_t DisplaySize = 0;  // smoothed distance to the eye, scene units
    std::uint16_t TargetSize = 0;   // last measured distance to the eye
};

struct RGBf {
    float Red = 0;
    float Green = 0;
    float Blue = 0;
};

// A 0x00BBGGRR colour as three floats 0..1.
constexpr RGBf ColourToRGB(std::uint32_t colour)
{
    return {static_cast<float>(colour & 255) / 255.0f, static_cast<float>((colour >> 8) & 255) / 255.0f,
            static_cast<float>((colour >> 16) & 255) / 255.0f};
}

// A colour value from its red, green and blue bytes.
constexpr std::uint32_t ColourOf(std::uint8_t red, std::uint8_t green, std::uint8_t blue)
{
    return static_cast<std::uint32_t>(red) | (static_cast<std::uint32_t>(green) << 8) |
           (static_cast<std::uint32_t>(blue) << 16);
}

inline void SetColour(WayPoint& point, std::uint32_t colour)
{
    point.Colour = colour;
    const RGBf rgb = ColourToRGB(colour);
    point.Red = rgb.Red;
    point.Green = rgb.Green;
    point.Blue = rgb.Blue;
}

}  // namespace engine
