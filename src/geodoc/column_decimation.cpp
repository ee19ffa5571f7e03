/*
 * Reduces a series to the lowest and highest usable point of each x column in one pass over the
 * points between the first and the last non-NaN x. The extremes of the current column are held
 * until a point falls into another column, and then they are flushed as indices. Because the
 * columns ascend with x, the kept indices come out ascending. When no point is usable, the result
 * is empty.
 */
#include "geodoc/column_decimation.h"

#include <algorithm>
#include <cmath>

namespace geodoc {

std::vector<std::size_t> DecimateColumns(std::span<const double> x, std::span<const double> y, int columns)
{
    const std::size_t n = std::min(x.size(), y.size());
    std::vector<std::size_t> kept;
    const auto usable = [&](std::size_t i) { return !std::isnan(x[i]) && !std::isnan(y[i]); };
    // The columns span the x of the whole series, values or not, as the
    // axis it is drawn against does.
    std::size_t first = 0, last = n;
    while (first < n && std::isnan(x[first]))
        ++first;
    while (last > first && std::isnan(x[last - 1]))
        --last;
    if (first == last)
        return kept;
    const double x0 = x[first];
    const double span = x[last - 1] - x0;
    const int count = std::max(columns, 1);
    // With a zero span (all x equal), scale is 0 and every point lands in column 0. Example: x
    // from 10 to 20 with 5 columns gives scale 0.5, so x 14 goes to column 2 and x 20 (5) is
    // clamped to column 4.
    const double scale = span > 0 ? count / span : 0;

    int column = -1;
    std::size_t low = 0, high = 0;
    const auto flush = [&] {
        if (column < 0)
            return;
        // The smaller index goes first so the two points stay in x order; a column whose lowest
        // and highest point are the same gives one index.
        kept.push_back(std::min(low, high));
        if (low != high)
            kept.push_back(std::max(low, high));
    };
    for (std::size_t i = first; i < last; ++i) {
        if (!usable(i))
            continue;
        const int c = std::clamp(static_cast<int>((x[i] - x0) * scale), 0, count - 1);
        if (c != column) {
            flush();
            column = c;
            low = high = i;
        } else if (y[i] < y[low]) {
            low = i;
        } else if (y[i] > y[high]) {
            high = i;
        }
    }
    flush();
    return kept;
}

}  // namespace geodoc
