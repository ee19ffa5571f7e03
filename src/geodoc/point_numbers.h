#pragma once
// The numeric view of a read's points: latitude, longitude and elevation as
// numbers next to their texts (GeoItem::Numbers), made once when the read
// closes; times are numbers in GeoTime already.
#include <cstdint>
#include <optional>

#include "geodoc/geo_item.h"

namespace geodoc {

// The bits of GeoItem::NumberFlags.
inline constexpr std::uint8_t PositionReadFlag = 1;
inline constexpr std::uint8_t AltReadFlag = 2;

// Reads the item's Coord texts into its Numbers and NumberFlags. Called for
// every item of a read by DocumentBuilder::FillItemTree; whoever makes items
// by hand and hands them to drawing calls it once their texts are set.
void MakePointNumbers(GeoItem& item);

// Latitude and longitude read (util::IsValidPosition on the texts).
inline bool HasPosition(const GeoItem& item)
{
    return (item.NumberFlags & PositionReadFlag) != 0;
}

// Coord.Alt read as a number, whether or not the file gave it (readers
// store "0" when it did not).
inline bool AltRead(const GeoItem& item)
{
    return (item.NumberFlags & AltReadFlag) != 0;
}

// The position in degrees; meaningful when HasPosition.
inline double LatitudeOf(const GeoItem& item)
{
    return item.Numbers.LatE7 * 1e-7;
}
inline double LongitudeOf(const GeoItem& item)
{
    return item.Numbers.LonE7 * 1e-7;
}

// The elevation in metres; none when the file gives none for the point or
// its text is no number.
inline std::optional<double> ElevationOf(const GeoItem& item)
{
    if (!item.AltGiven || !AltRead(item))
        return std::nullopt;
    return item.Numbers.Alt;
}

// Coord.Alt as a number whether or not the file gave it (0 when it does not
// read), as drawing places the point.
inline double DrawnAltitudeOf(const GeoItem& item)
{
    return item.Numbers.Alt;
}

// The instant of a time as seconds since 1899-12-30 00:00 UTC; none for a
// time not read.
inline std::optional<double> UtcSecondsOf(const GeoTime& time)
{
    if (!time.Valid)
        return std::nullopt;
    return time.Value * 86400.0 - time.ZoneMinutes * 60.0;
}

}  // namespace geodoc
