#pragma once
// The signature of every file reader. A reader takes the full path of the
// file, builds a geo-document with a geodoc::DocumentBuilder on `target` and, when
// it has read the file, fills target.ItemTree (DocumentBuilder::FillItemTree). It
// returns 1 when read, 0 when nothing could be loaded, -1 when there is no
// such file, -2 for an invalid or corrupt file, -3 for a file of another
// format and -20 or below for its own failures. A reader shows no messages:
// the open-file window turns the result into one (formats/format_table.h).
// Unexpected failures may throw; the caller reports the exception's text.
#include <string>

#include "geodoc/geo_document.h"

namespace formats {

using ReaderFn = geodoc::ReaderResult (*)(const std::string& path, geodoc::ReadTarget& target);

}  // namespace formats
