#pragma once
// Fewer points for drawing a long series at a given width: the x range is
// cut into one column per pixel, and of each column only its lowest and its
// highest point are kept, in x order, so that the line drawn through them
// still spans everything the full series would have covered in that column.
#include <cstddef>
#include <span>
#include <vector>

namespace geodoc {

// The indices of the points kept, ascending. `x` ascends; the columns
// divide the range from its first to its last number evenly. A point whose
// x or y is NaN is left out. Every column keeps at most two points.
std::vector<std::size_t> DecimateColumns(std::span<const double> x, std::span<const double> y, int columns);

}  // namespace geodoc
