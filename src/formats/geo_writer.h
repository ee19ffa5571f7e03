#pragma once
// Writing a loaded file, or a part of it, as GPX 1.1 or KML 2.2. The
// writers work from the document outline the item tree keeps after a read
// (geodoc::ItemTree::Outline) and the items, not from the tree's nodes.
// Output is UTF-8; coordinates are written as read (see xml_escape.h);
// times in UTC. Points dropped as invalid when the file was read are not
// written. GPX has no folders: its waypoints, routes and tracks are
// collected from the whole document.
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "geodoc/item_tree.h"

namespace formats {

enum class WriteFormat { Gpx, Kml };

// The format a file name asks for by its extension (".gpx", ".kml", any
// case); none otherwise.
std::optional<WriteFormat> WriteFormatForPath(std::string_view path);

// Writes what `tree`'s last read holds: the whole document when `node` is
// the tree's first node (or InvisibleRoot), else `node` and everything
// below it. A node without item ("File information") writes the whole
// document; a route point, track point or waypoint is written as a
// waypoint, a track segment as a track of that one segment under the name
// of its track. Throws std::invalid_argument when the tree holds no read
// document, std::out_of_range for a node it does not have.
void WriteGeoDocument(const geodoc::ItemTree& tree, geodoc::ItemTree::NodeId node, WriteFormat format,
                      std::ostream& out);

// The same into `path`, atomically: the file is replaced only when all of
// it was written (QSaveFile). An existing file is replaced without asking:
// the caller asks first. Empty when written, else the error text for the
// user.
std::string SaveGeoFile(const geodoc::ItemTree& tree, geodoc::ItemTree::NodeId node, WriteFormat format,
                        const std::string& path);

}  // namespace formats
