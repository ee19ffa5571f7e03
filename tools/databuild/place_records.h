#pragma once
// Place-name records of the city ("CIT") and feature ("POI") tiles in their
// byte layout: country code (2 bytes), region code, name, latitude and
// longitude (float32), feature class, feature code (each text with one length
// byte before it, Windows-1252), population, elevation (int32) and time-zone
// offset (float32 hours), all numbers little-endian.
#include "tiles/tile_city_data.h"
#include "tiles/tile_names.h"

#include <optional>
#include <string>
#include <string_view>

namespace databuild {

// Whether every character of a UTF-8 text has a Windows-1252 byte.
bool FitsCp1252(std::string_view utf8);

// The name a record carries: the gazetteer's name when it fits Windows-1252,
// otherwise the ASCII name. In names without an ASCII form of their own each
// character the code page lacks loses its accents and marks, or becomes "?".
std::string PlaceNameFor(std::string_view name, std::string_view asciiName = {});

// Appends one record to a tile's bytes. Texts longer than 255 bytes are cut.
// Throws when the country code is not two characters.
void AppendPlaceRecord(std::string& tile, const tiles::CityData& record);

// The name of the tile of a kind holding a record, by the cell of the
// coordinates as the tile stores them (float32), or none when that cell lies
// outside the grid (latitude -90, longitude 180).
std::optional<std::string> TileNameOfRecord(tiles::TileKind kind, const tiles::CityData& record);

}  // namespace databuild
