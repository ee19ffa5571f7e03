#pragma once
// One place-name record of a city ("CIT") or feature ("POI") tile.
#include <cstdint>
#include <string>

namespace tiles {

// In a tile the texts are Windows-1252 bytes; in memory they are UTF-8.
struct CityData {
    std::string Country;  // ISO 3166-1 alpha-2, two characters, e.g. "BO"
    std::string Region;   // first-level region code, e.g. "04"; "00" = general
    std::string Name;
    double Lat = 0;                  // degrees, north positive
    double Lon = 0;                  // degrees, east positive
    std::string FeatureClass;        // GeoNames class, one letter ("P", "T", ...)
    std::string FeatureCode;         // GeoNames code ("PPL", "PPLC", "MT", ...)
    std::int32_t Population = 0;     // 0 when unknown
    std::int32_t Elevation = -9999;  // metres, -9999 when unknown
    double TimeZone = 0;             // hours from UTC

    bool operator==(const CityData&) const = default;
};

}  // namespace tiles
