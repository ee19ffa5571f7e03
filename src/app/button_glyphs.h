#pragma once
// Small pictures for the tool buttons of the main window's strip.
#include <QIcon>

namespace app {

enum class Glyph { Position, WorldMap, OpenFiles, Waypoints, Features, Options };

QIcon GlyphIcon(Glyph glyph);

}  // namespace app
