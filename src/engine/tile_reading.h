#pragma once
// Tile reading for the whole program: the stored tiles (the built-in
// resources) first, then the generated world made from the "ETOPO5" grid and
// the "EARTHJPG" image.
#include <QByteArray>
#include <string_view>

#include "engine/tile_source.h"

namespace engine {

// The program's chain of tile sources, built on first use.
const TileChain& DefaultTileChain();

// Whether the named tile exists; a tile that does not is not an error.
bool TileExists(std::string_view name);

// Reads the named tile, inflated, into `data` (empty when missing).
TileReadStatus ReadTile(std::string_view name, QByteArray& data);

// Prepares the inputs of the generated world (the elevation grid and the
// decoded world image) by generating one tile of each kind. Meant for a
// background thread while the start screen shows, so that the first move
// does not wait for them; any thread may call it, and more than once.
void PrepareTileSources();

}  // namespace engine
