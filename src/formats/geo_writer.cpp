/*
 * Chooses an output format from a file name and sends a write to the GPX or KML writer. The write
 * starts at the outline element that the chosen tree node maps to, or at the document's start.
 */
#include "formats/geo_writer.h"

#include <stdexcept>

#include "formats/format_table.h"
#include "formats/writer_outline.h"

namespace formats {

std::optional<WriteFormat> WriteFormatForPath(std::string_view path)
{
    // LowerExtension makes ".GPX" match; ".kmz" and every other extension give none.
    const std::string extension = LowerExtension(path);
    if (extension == ".gpx")
        return WriteFormat::Gpx;
    if (extension == ".kml")
        return WriteFormat::Kml;
    return std::nullopt;
}

void WriteGeoDocument(const geodoc::ItemTree& tree, geodoc::ItemTree::NodeId node, WriteFormat format,
                      std::ostream& out)
{
    const std::shared_ptr<const geodoc::DocumentOutline> outline = tree.Outline();
    if (!outline)
        throw std::invalid_argument("no document is loaded");
    OutlineIndex start = tree.ElementOf(node);
    // A node with no outline element, such as the file information node, starts at index 0 and so
    // writes the whole document.
    if (start == geodoc::DocumentOutline::None)
        start = 0;
    if (format == WriteFormat::Gpx)
        WriteGpxDocument(*outline, start, out);
    else
        WriteKmlDocument(*outline, start, out);
}

}  // namespace formats
