#pragma once
// TomTom Navigator overlay files (.ov2): a sequence of records, each point
// of interest among them becoming one waypoint.
#include <cstdint>
#include <string>

#include "geodoc/geo_document.h"

namespace formats {

// 1 read (a file that ends inside a record ends the read there, a record
// cut short gives no waypoint, and the read warns that the file ended early;
// a record of unknown type or too small a length after records read whole
// ends the read with the warning that the file is damaged); -1 no path or no
// such file; -2 such a broken record first; 0 the file cannot be opened.
geodoc::ReaderResult ReadOv2File(const std::string& path, geodoc::ReadTarget& target);

// A coordinate stored in 1/100000 degrees as decimal text: the text that
// util::FormatGeneral gives for value / 100000 ("4.89123", "-74", "0.00001"),
// made with integer arithmetic, which is exact and a large part of the time
// saved on files of a million points.
std::string Ov2DegreesText(std::int32_t value);

}  // namespace formats
