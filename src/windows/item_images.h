#pragma once
// The pictures of the open-file window: the twelve icons of the item tree,
// the glyphs of its six buttons and the cursor of a dragged node.
#include <QIcon>
#include <QPixmap>

namespace windows {

inline constexpr int ItemImageCount = 12;

// The icon of an item-tree image index (geodoc::ItemIcon); a null icon
// outside 0..11.
QIcon ItemImage(int index);

enum class LoadGlyph { Open, Show, Remove, GoTo, Ground, WaypointNames, Save, Profile, Follow };

// The glyph of a button, with a greyed picture for its disabled state.
QIcon LoadGlyphIcon(LoadGlyph glyph);

// The cursor shown while a node of the item tree is dragged: a hand holding
// a pin whose point, the cursor's hot spot, is the picture's centre.
QPixmap HandPinPicture();

}  // namespace windows
