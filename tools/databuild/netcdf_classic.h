#pragma once
// A reader for the header and fixed-size variables of netCDF classic files
// (CDF-1 and CDF-2), enough for the ETOPO5 grid. All numbers in such a file
// are big-endian.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace databuild {

enum class NetcdfType { Byte = 1, Char, Short, Int, Float, Double };

struct NetcdfVariable {
    std::string Name;
    std::vector<std::uint64_t> Shape;  // dimension lengths, slowest first
    NetcdfType Type = NetcdfType::Byte;
    std::uint64_t Begin = 0;  // file offset of the data
};

// The variables declared in the file's header; throws on anything that is
// not a well-formed classic header.
std::vector<NetcdfVariable> ReadNetcdfVariables(std::string_view file);

// The values of a float variable in file order; throws when the variable is
// not float or its data lies outside the file.
std::vector<float> ReadFloatVariable(std::string_view file, const NetcdfVariable& variable);

}  // namespace databuild
