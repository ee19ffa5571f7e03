#pragma once
// Colouring a shown route or track by the elevation or the speed of its
// points: one colour per point of the drawn line from the engine's ramp,
// between the least and the greatest value of the line's profile.
#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "geodoc/geo_item.h"
#include "geodoc/line_profile.h"

namespace windows {

enum class LineColouring { Own, Elevation, Speed };

// The least and greatest value of the colouring over the profile, in
// metres or metres per second; none for the line's own colour or when no
// point has a value.
std::optional<std::pair<double, double>> ColouringRange(const geodoc::LineProfile& profile,
                                                        LineColouring colouring);

// One colour for each of `points` (the items of a shown line in drawing
// order, of which the profile's are a part in the same order). A point
// without a value takes the colour of the one before it (the first valued
// one for those at the start). Empty for the line's own colour or when no
// point has a value.
std::vector<std::uint32_t> LineColours(std::span<const geodoc::GeoItem* const> points,
                                       const geodoc::LineProfile& profile, LineColouring colouring);

}  // namespace windows
