#pragma once
// Rows of the GeoNames gazetteer dumps (cities500.txt, AU.txt, ...): one
// place a line, 19 tab-separated columns.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace databuild {

struct GazetteerRow {
    std::string Name;  // UTF-8
    std::string AsciiName;
    std::string AlternateNames;  // comma-separated
    double Lat = 0;
    double Lon = 0;
    std::string FeatureClass;
    std::string FeatureCode;
    std::string Country;  // ISO 3166-1 alpha-2
    std::string Admin1;
    std::int64_t Population = 0;
    std::optional<int> Elevation;  // metres, from the "elevation" column
    std::optional<int> Dem;        // metres, from the "dem" column
    std::string TimeZone;          // IANA zone id, may be empty
};

// One row from one line; throws on a line that has not 19 columns or whose
// coordinates or numbers do not parse.
GazetteerRow ParseGazetteerLine(std::string_view line);

// Every row of a dump; errors name the file and line.
std::vector<GazetteerRow> ReadGazetteer(const std::filesystem::path& file);

// The place's elevation: "elevation", else "dem", else -9999.
int ElevationOf(const GazetteerRow& row);

}  // namespace databuild
