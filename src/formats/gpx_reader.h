#pragma once
// GPS Exchange Format files (versions 1.0 and 1.1 alike): waypoints, routes
// with their points, tracks with their segments and points.
#include <string>

#include "geodoc/geo_document.h"

namespace formats {

// 1 read; -1 no path or no such file; -2 the XML cannot be parsed or has no
// root element; -3 the root element is not "gpx" (in any case); -51 the
// file cannot be streamed and is too large to parse whole within the memory
// budget (formats/read_budget.h). Throws
// XmlTextError when a text element read holds anything but one text.
geodoc::ReaderResult ReadGpxFile(const std::string& path, geodoc::ReadTarget& target);

// How the file is parsed. Normally it is streamed in batches (a large track
// never exists as one DOM) and parsed whole only when the stream meets
// something it does not handle plainly. The other two ways exist for tests
// and the fuzzer, which check that both give the same result; StreamOnly
// returns -2 where the normal reading would parse the whole file.
enum class GpxParsing { Auto, WholeDocument, StreamOnly };
geodoc::ReaderResult ReadGpxFile(const std::string& path, geodoc::ReadTarget& target, GpxParsing parsing);

}  // namespace formats
