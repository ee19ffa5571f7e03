#pragma once
// Building the city ("CIT") and feature ("POI") tiles from the gazetteer:
// every place becomes a record in the 2-degree tile of its cell.
#include "gazetteer_rows.h"
#include "gazetteer_tables.h"
#include "tiles/tile_city_data.h"
#include "tiles/tile_names.h"

#include <filesystem>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

namespace databuild {

// Standard (not daylight-saving) offsets of IANA time zones in hours, from
// the system's time-zone database.
class TimeZoneOffsets {
public:
    // Throws when the system has no time-zone database at all.
    TimeZoneOffsets();
    // The zone's offset; 0 for an empty id; for an id the database does not
    // know, 0 as well, remembered in Unknown().
    double HoursOf(const std::string& zone);
    const std::vector<std::string>& Unknown() const { return unknown_; }

private:
    std::unordered_map<std::string, double> cache_;
    std::vector<std::string> unknown_;
};

// The nearest populated place to a point, preferring one of a given country.
class NearestPlaces {
public:
    explicit NearestPlaces(const std::vector<GazetteerRow>& places);
    // The nearest place of that country, or of any country when the code is
    // empty or has no places; null when there are no places at all.
    const GazetteerRow* Nearest(double lat, double lon, const std::string& country) const;

private:
    const std::vector<GazetteerRow>& places_;
    std::map<std::string, std::vector<std::size_t>> byCountry_;
};

struct Volcano {
    std::string Name;
    std::string Country;  // a country name as the list spells it
    double Lat = 0;
    double Lon = 0;
    int Elevation = -9999;
};

// The volcano list (a JSON array of objects with name, country, lat, lon
// and elevation).
std::vector<Volcano> ReadVolcanoes(const std::filesystem::path& file);

// A gazetteer row as a tile record: name fitted to Windows-1252, elevation
// from "elevation" else "dem" else -9999, time zone as standard offset.
tiles::CityData RecordOfRow(const GazetteerRow& row, TimeZoneOffsets& zones);

// A volcano as a terrain feature (class T, code VLC) of the whole country
// (region "00"): the country from its name, or for volcanoes on borders or at
// sea the country of the nearest place; the time zone of the nearest place of
// its country.
tiles::CityData RecordOfVolcano(const Volcano& volcano, const std::vector<CountryInfo>& countries,
                                const NearestPlaces& nearest, TimeZoneOffsets& zones);

// Whether a feature class belongs in the feature tiles (H, L, R, S, T, U, V).
bool IsFeatureClass(const std::string& featureClass);

// Tiles by name, each the concatenated records in the order they were added.
class PlaceTileSet {
public:
    explicit PlaceTileSet(tiles::TileKind kind) : kind_(kind) {}
    // False (and nothing added) when the record's cell is outside the grid.
    bool Add(const tiles::CityData& record);
    const std::map<std::string, std::string>& Tiles() const { return tiles_; }
    int Records() const { return records_; }

private:
    tiles::TileKind kind_;
    std::map<std::string, std::string> tiles_;
    int records_ = 0;
};

}  // namespace databuild
