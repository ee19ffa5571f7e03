#pragma once
// The pictures of the open-file window: the twelve icons of the item tree
// and the glyphs of its six buttons.
#include <QIcon>

namespace windows {

inline constexpr int ItemImageCount = 12;

// The icon of an item-tree image index (geodoc::ItemIcon); a null icon
// outside 0..11.
QIcon ItemImage(int index);

enum class LoadGlyph { Open, Show, Remove, GoTo, Ground, WaypointNames };

// The glyph of a button, with a greyed picture for its disabled state.
QIcon LoadGlyphIcon(LoadGlyph glyph);

}  // namespace windows
