/*
 * Turns a line's profile column into per-point ramp colours: ValuesOf picks the column,
 * ColouringRange finds its extremes, and LineColours walks the drawn points and the profile's
 * items in step.
 */
#include "windows/line_colours.h"

#include <algorithm>
#include <cmath>

#include "engine/colour_ramp.h"

namespace windows {
namespace {

const std::vector<double>* ValuesOf(const geodoc::LineProfile& profile, LineColouring colouring)
{
    switch (colouring) {
        case LineColouring::Elevation:
            return &profile.ElevationM;
        case LineColouring::Speed:
            return &profile.SpeedMps;
        case LineColouring::Own:
            break;
    }
    return nullptr;
}

}  // namespace

std::optional<std::pair<double, double>> ColouringRange(const geodoc::LineProfile& profile,
                                                        LineColouring colouring)
{
    const std::vector<double>* values = ValuesOf(profile, colouring);
    if (!values)
        return std::nullopt;
    return geodoc::ValueRange(*values);
}

std::vector<std::uint32_t> LineColours(std::span<const geodoc::GeoItem* const> points,
                                       const geodoc::LineProfile& profile, LineColouring colouring)
{
    const std::optional<std::pair<double, double>> range = ColouringRange(profile, colouring);
    if (!range)
        return {};
    const std::vector<double>& values = *ValuesOf(profile, colouring);
    const auto [least, greatest] = *range;
    // With all values equal the span is 0, and every point takes the middle of the ramp, 0.5.
    const double span = greatest - least;
    std::vector<std::uint32_t> colours(points.size());
    std::optional<std::uint32_t> last;
    std::size_t unset = 0;  // points at the start before the first value
    std::size_t k = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        // The profile's items must appear among the points in the same order; a NaN value keeps
        // the previous colour.
        if (k < profile.Size() && profile.Items[k] == points[i]) {
            const double v = values[k++];
            if (!std::isnan(v))
                last = engine::RampColour(span > 0 ? (v - least) / span : 0.5);
        }
        if (last)
            colours[i] = *last;
        else
            ++unset;
    }
    // None of the points is the profile's.
    if (!last)
        return {};
    // colours[unset] is the first valued point: with values only on the second of three points,
    // unset is 1 and point 0 copies point 1's colour.
    std::fill_n(colours.begin(), unset, colours[unset]);
    return colours;
}

}  // namespace windows
