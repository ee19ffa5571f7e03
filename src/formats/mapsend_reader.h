#pragma once
// Magellan MapSend files: waypoint/route files (.wpt) give waypoints and
// routes, track files (.trk) one track of one segment. The extension tells
// the two apart; the file's own type number must agree with it.
#include <string>

#include "geodoc/geo_document.h"

namespace formats {

// 1 read (a body that ends early, or before the records its counts
// announce, ends the read there with the warning that the file ended early;
// a record cut short gives no item); -1 no path or no such file; -2 the header ends before the
// file type; -3 the extension is neither ".wpt" nor ".trk"; -20, -21 above;
// 0 the file cannot be opened.
geodoc::ReaderResult ReadMapSendFile(const std::string& path, geodoc::ReadTarget& target);

}  // namespace formats
