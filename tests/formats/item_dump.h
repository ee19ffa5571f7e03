#pragma once
// A reader's item tree as text for comparisons: the outline (label and icon
// per node, two blanks of indent per level) with each item's fields:
// position "(lat|lon|alt)" for points, "@time/zone" when valid, the
// description in quotes with CR and LF shown as \r and \n. The size and
// date lines of the file information are left out: they depend on the
// checkout and the machine.
#include <string>

#include "geodoc/date_time.h"
#include "geodoc/geo_document.h"

namespace formats::testing {

inline std::string Escaped(std::string_view text)
{
    std::string out;
    for (const char c : text) {
        if (c == '\r') {
            out += "\\r";
        } else if (c == '\n') {
            out += "\\n";
        } else {
            out += c;
        }
    }
    return out;
}

inline void DumpNode(const geodoc::ItemTree& tree, geodoc::ItemTree::NodeId node, int depth, std::string& out)
{
    const std::string label = tree.Label(node);
    if (label.rfind("Date: ", 0) == 0 || label.rfind("Size: ", 0) == 0)
        return;
    out +=
        std::string(2 * depth, ' ') + label + " [" + std::to_string(geodoc::IndexOf(tree.Icon(node))) + "]";
    if (const geodoc::GeoItem* item = tree.Item(node)) {
        if (item->Kind == geodoc::ItemKind::Point) {
            out += " (" + item->Coord.Lat.str() + "|" + item->Coord.Lon.str() + "|" + item->Coord.Alt.str() +
                   ")";
        }
        if (item->Time.Valid) {
            out += " @" + geodoc::FormatIsoDateTime(item->Time.Value) + "/" +
                   std::to_string(item->Time.ZoneMinutes);
        }
        if (!item->Description.empty())
            out += " \"" + Escaped(item->Description.view()) + "\"";
    }
    out += "\n";
    for (std::size_t row = 0; row < tree.ChildCount(node); ++row) {
        DumpNode(tree, tree.Child(node, row), depth + 1, out);
    }
}

inline std::string Dump(const geodoc::ItemTree& tree)
{
    std::string out;
    for (std::size_t row = 0; row < tree.ChildCount(geodoc::ItemTree::InvisibleRoot); ++row) {
        DumpNode(tree, tree.Child(geodoc::ItemTree::InvisibleRoot, row), 0, out);
    }
    return out;
}

}  // namespace formats::testing
