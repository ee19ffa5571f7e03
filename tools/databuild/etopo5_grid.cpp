/*
 * Converts the float ROSE variable of a classic netCDF file into a flat grid of 16-bit
 * little-endian heights. It finds the variable by name, requires the exact rows by columns shape,
 * reads every float, then checks and rounds each sample. Any missing variable, wrong shape or
 * unusable sample throws.
 */
#include "etopo5_grid.h"

#include "netcdf_classic.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <stdexcept>

namespace databuild {

std::string EtopoGridBytes(std::string_view cdfFile)
{
    const auto variables = ReadNetcdfVariables(cdfFile);
    const auto rose = std::find_if(variables.begin(), variables.end(),
                                   [](const NetcdfVariable& v) { return v.Name == "ROSE"; });
    if (rose == variables.end())
        throw std::runtime_error("etopo5: no variable ROSE");
    if (rose->Shape != std::vector<std::uint64_t>{EtopoRows, EtopoColumns})
        throw std::runtime_error("etopo5: ROSE is not 2161 x 4320");
    const std::vector<float> heights = ReadFloatVariable(cdfFile, *rose);

    // Two bytes per sample: 2161 × 4320 = 9,335,520 samples give 18,671,040 bytes.
    std::string grid(heights.size() * 2, '\0');
    for (std::size_t i = 0; i < heights.size(); ++i) {
        const float h = heights[i];
        // The range test runs on the raw float before rounding, so 32767.3 is rejected even though
        // it would round into range; it also keeps the int16 cast defined.
        if (!std::isfinite(h) || h < -32768.0f || h > 32767.0f)
            throw std::runtime_error("etopo5: sample " + std::to_string(i) +
                                     " is not a height: " + std::to_string(h));
        // lround rounds halves away from zero (-0.5 gives -1), and the uint16 cast keeps the
        // two's-complement bits, so -1 becomes 0xFFFF.
        const auto word = static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(h)));
        // Low byte first: 1000 (0x03E8) is stored as 0xE8, then 0x03.
        grid[2 * i] = static_cast<char>(word & 0xFF);
        grid[2 * i + 1] = static_cast<char>(word >> 8);
    }
    return grid;
}

}  // namespace databuild
