#pragma once
// Garmin Point of Interest files (.gpi) that are not encrypted: every POI
// record gives a waypoint with its name, comment and position; all other
// content is stepped over.
#include <string>

#include "geodoc/geo_document.h"

namespace formats {

// The reader's own result.
inline constexpr geodoc::ReaderResult kGpiEncrypted = -20;

// 1 read (a file that ends early ends the read there; a POI cut short
// before the end of its name gives no waypoint); -1 no path or no such
// file; -3 no GPI signature; -20 an encrypted GPI; 0 the file cannot be
// opened.
geodoc::ReaderResult ReadGpiFile(const std::string& path, geodoc::ReadTarget& target);

}  // namespace formats
