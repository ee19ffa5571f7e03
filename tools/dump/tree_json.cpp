#include "tree_json.h"

#include <utility>
#include <vector>

#include "geodoc/date_time.h"
#include "json_writer.h"

namespace dump {
namespace {

void WriteField(std::ostream& out, const char* name, std::string_view text)
{
    out << '"' << name << "\":";
    WriteJsonString(out, text);
}

void OpenNode(std::ostream& out, const geodoc::TItemTree& tree, geodoc::TItemTree::NodeId node)
{
    out << '{';
    WriteField(out, "label", tree.Label(node));
    out << ",\"icon\":" << tree.Icon(node) << ",\"item\":";
    if (const geodoc::TGeoItem* item = tree.Item(node))
        WriteItemJson(out, *item);
    else
        out << "null";
    out << ",\"children\":[";
}

}  // namespace

void WriteItemJson(std::ostream& out, const geodoc::TGeoItem& item)
{
    out << '{';
    WriteField(out, "name", item.Name);
    out << ',';
    WriteField(out, "description", item.Description);
    out << ",\"kind\":" << int{item.Kind} << ",\"itemType\":" << int{item.ItemType} << ',';
    WriteField(out, "lat", item.Coord.Lat);
    out << ',';
    WriteField(out, "lon", item.Coord.Lon);
    out << ',';
    WriteField(out, "alt", item.Coord.Alt);
    if (item.Time.Valid) {
        out << ',';
        WriteField(out, "time", geodoc::FormatIsoDateTime(item.Time.Value));
        out << ",\"zoneMinutes\":" << item.Time.ZoneMinutes;
    } else {
        out << ",\"time\":null,\"zoneMinutes\":null";
    }
    out << '}';
}

void WriteNodeJson(std::ostream& out, const geodoc::TItemTree& tree, geodoc::TItemTree::NodeId node)
{
    // Each entry: a node whose children are being written, and the next row.
    std::vector<std::pair<geodoc::TItemTree::NodeId, std::size_t>> open;
    OpenNode(out, tree, node);
    open.emplace_back(node, 0);
    while (!open.empty()) {
        auto& [parent, row] = open.back();
        if (row == tree.ChildCount(parent)) {
            out << "]}";
            open.pop_back();
            continue;
        }
        if (row > 0)
            out << ',';
        const geodoc::TItemTree::NodeId child = tree.Child(parent, row++);
        OpenNode(out, tree, child);
        open.emplace_back(child, 0);
    }
}

}  // namespace dump
