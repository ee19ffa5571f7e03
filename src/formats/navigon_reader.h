#pragma once
// Route and favourite files of Navigon MobileNavigator 6 (".rte",
// ".storage"), 5 and 4 (".rte"): one waypoint per line.
#include <string>

#include "geodoc/geo_document.h"

namespace formats {

// Version 6: "[name|...][...][...]|...|name|n|longitude|latitude|...".
// Lines without a first bracket group or without both coordinates are
// skipped. 1 at least one waypoint was read; -2 none, or a line with a
// first bracket group is cut short (the read stops and the item tree is
// left as it was); -1 no path or no such file; CannotOpen (-50) the
// file cannot be opened or read.
geodoc::ReaderResult ReadNavigonMN6File(const std::string& path, geodoc::ReadTarget& target);

// Versions 5 and 4: "|"-separated fields, name in field 6 (5) or 5 (4),
// longitude and latitude in the two fields after the eleventh (5) or tenth
// (4). 1 every non-empty line gave a waypoint; -2 a line without numeric
// coordinates, or no line at all (the item tree is left as it was); -1 and
// CannotOpen as above.
geodoc::ReaderResult ReadNavigonMN5File(const std::string& path, geodoc::ReadTarget& target);
geodoc::ReaderResult ReadNavigonMN4File(const std::string& path, geodoc::ReadTarget& target);

}  // namespace formats
