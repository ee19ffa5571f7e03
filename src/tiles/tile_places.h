#pragma once
// City ("CIT") and feature ("POI") tiles: variable-length place-name records
// up to the end of the data, no header and no count.
#include <QByteArrayView>
#include <vector>

#include "tiles/tile_city_data.h"

namespace tiles {

// The records of an inflated tile, in order, texts converted from
// Windows-1252 to UTF-8. A record cut short by the end of the data is
// dropped.
std::vector<CityData> DecodePlaceTile(QByteArrayView bytes);

}  // namespace tiles
