#pragma once
// Tile reading for the whole program: the stored tiles (the built-in
// resources) first, then the generated world made from the "ETOPO5" grid and
// the "EARTHJPG" image, with the elevation replaced where the user's SRTM
// height files cover it.
#include <QByteArray>
#include <QString>
#include <string_view>

#include "tiles/srtm_source.h"
#include "tiles/tile_source.h"

namespace tiles {

// The program's chain of tile sources, built on first use.
const TileChain& DefaultTileChain();

// The user's folder of SRTM height files: the folder VELTRANO_ELEVATION_DIR
// names, else "elevation" in the application's data folder. Packed files
// are unpacked into "elevation" in the application's cache folder.
QString UserElevationFolderPath();
QString UserElevationCachePath();

// The link of the program's chain that reads the user's height files.
const SrtmElevationSource& UserElevationSource();

// Whether the named tile exists; a tile that does not is not an error.
bool TileExists(std::string_view name);

// Reads the named tile, inflated, into `data` (empty when missing).
TileReadStatus ReadTile(std::string_view name, QByteArray& data);

// Prepares the inputs of the generated world (the elevation grid and the
// decoded world image) by generating one tile of each kind. Meant for a
// background thread while the start screen shows, so that the first move
// does not wait for them; any thread may call it, and more than once.
void PrepareTileSources();

}  // namespace tiles
