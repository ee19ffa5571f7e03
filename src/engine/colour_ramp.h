#pragma once
// The colours of a line coloured by a value (elevation, speed): a ramp from
// blue at the least value through green and yellow to red at the greatest.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "engine/way_point.h"

namespace engine {

// The colour at `t` (0 least .. 1 greatest, clamped) as 0x00BBGGRR.
inline std::uint32_t RampColour(double t)
{
    struct Stop {
        double red, green, blue;
    };
    static constexpr std::array<Stop, 4> stops = {
        {{20, 60, 255}, {0, 200, 60}, {250, 230, 0}, {230, 20, 20}}};
    if (std::isnan(t))
        t = 0;
    const double at = std::clamp(t, 0.0, 1.0) * (stops.size() - 1);
    const std::size_t i = std::min(static_cast<std::size_t>(at), stops.size() - 2);
    const double f = at - static_cast<double>(i);
    const auto mix = [f](double a, double b) {
        return static_cast<std::uint8_t>(std::lround(a + (b - a) * f));
    };
    return ColourOf(mix(stops[i].red, stops[i + 1].red), mix(stops[i].green, stops[i + 1].green),
                    mix(stops[i].blue, stops[i + 1].blue));
}

}  // namespace engine
