/*
 * Writes an ItemTree as JSON. OpenNode writes a node's fields and leaves its children array open.
 * WriteNodeJson walks the tree depth first with an explicit stack: it opens each child in turn,
 * and closes a node with "]}" once its last child is written. Item fields come from AppendItemJson
 * and, when asked for, statistics from AppendStatisticsJson, whose numbers AppendNumber rounds.
 */
#include "tree_json.h"

#include <cmath>
#include <optional>
#include <utility>
#include <vector>

#include "geodoc/date_time.h"
#include "geodoc/line_statistics.h"
#include "json_writer.h"
#include "util/number_text.h"

namespace dump {
namespace {

// Writes "name":"text" with no leading comma; callers place the commas.
void AppendField(std::string& out, const char* name, std::string_view text)
{
    out += '"';
    out += name;
    out += "\":";
    AppendJsonString(out, text);
}

void OpenNode(std::string& out, const geodoc::ItemTree& tree, geodoc::ItemTree::NodeId node,
              bool withStatistics)
{
    out += '{';
    AppendField(out, "label", tree.Label(node));
    out += ",\"icon\":" + std::to_string(geodoc::IndexOf(tree.Icon(node))) + ",\"item\":";
    const geodoc::GeoItem* item = tree.Item(node);
    if (item)
        AppendItemJson(out, *item);
    else
        out += "null";
    // Statistics need an item, so a node without one never has them, whatever withStatistics says.
    if (item && withStatistics)
        AppendStatisticsJson(out, *item);
    out += ",\"children\":[";
}

// ',"name":number' rounded to the thousandth; nothing for a value not known.
void AppendNumber(std::string& out, const char* name, std::optional<double> value)
{
    if (!value)
        return;
    out += ",\"";
    out += name;
    out += "\":";
    // "-0" is no tidy JSON number.
    const double rounded = std::round(*value * 1000) / 1000 + 0.0;
    out += util::FormatGeneral(rounded, 15);
}

}  // namespace

void AppendItemJson(std::string& out, const geodoc::GeoItem& item)
{
    out += '{';
    AppendField(out, "name", item.Name);
    out += ',';
    AppendField(out, "description", item.Description);
    out += ",\"kind\":" + std::to_string(geodoc::NumberOf(item.Kind)) +
           ",\"itemType\":" + std::to_string(geodoc::NumberOf(item.ItemType)) + ',';
    // Coordinates go out as JSON strings of the stored text, not as numbers.
    AppendField(out, "lat", item.Coord.Lat);
    out += ',';
    AppendField(out, "lon", item.Coord.Lon);
    out += ',';
    AppendField(out, "alt", item.Coord.Alt);
    // Without a valid time, both fields are still present, as null.
    if (item.Time.Valid) {
        out += ',';
        AppendField(out, "time", geodoc::FormatIsoDateTime(item.Time.Value));
        out += ",\"zoneMinutes\":" + std::to_string(item.Time.ZoneMinutes);
    } else {
        out += ",\"time\":null,\"zoneMinutes\":null";
    }
    out += '}';
}

void AppendStatisticsJson(std::string& out, const geodoc::GeoItem& item)
{
    const std::optional<geodoc::LineStatistics> stats = geodoc::StatisticsOf(item);
    if (!stats)
        return;
    // "points" is written whenever there are statistics; the fields below only when their value is
    // known.
    out += ",\"statistics\":{\"points\":" + std::to_string(stats->Points);
    AppendNumber(out, "length_m", stats->LengthM);
    AppendNumber(out, "duration_s", stats->DurationS);
    AppendNumber(out, "moving_s", stats->MovingS);
    AppendNumber(out, "ascent_m", stats->AscentM);
    AppendNumber(out, "descent_m", stats->DescentM);
    AppendNumber(out, "min_ele_m", stats->MinEleM);
    AppendNumber(out, "max_ele_m", stats->MaxEleM);
    AppendNumber(out, "max_speed_mps", stats->MaxSpeedMps);
    out += '}';
}

void WriteNodeJson(std::ostream& out, const geodoc::ItemTree& tree, geodoc::ItemTree::NodeId node,
                   bool withStatistics)
{
    // The text is gathered in a buffer and written in large pieces.
    constexpr std::size_t FlushSize = 1 << 16;
    std::string buffer;
    auto flushIfFull = [&] {
        if (buffer.size() >= FlushSize) {
            out.write(buffer.data(), static_cast<std::streamsize>(buffer.size()));
            buffer.clear();
        }
    };
    // Each entry: a node whose children are being written, and the next row.
    std::vector<std::pair<geodoc::ItemTree::NodeId, std::size_t>> open;
    OpenNode(buffer, tree, node, withStatistics);
    open.emplace_back(node, 0);
    while (!open.empty()) {
        // The reference into `open` is used only before emplace_back: `row` is advanced in the
        // Child call first, because growing the vector may move its entries.
        auto& [parent, row] = open.back();
        // With all children written, the node's array and object are closed.
        if (row == tree.ChildCount(parent)) {
            buffer += "]}";
            open.pop_back();
            continue;
        }
        if (row > 0)
            buffer += ',';
        const geodoc::ItemTree::NodeId child = tree.Child(parent, row++);
        OpenNode(buffer, tree, child, withStatistics);
        open.emplace_back(child, 0);
        // The buffer is checked only after a node is opened; whatever remains is written after the
        // loop.
        flushIfFull();
    }
    out.write(buffer.data(), static_cast<std::streamsize>(buffer.size()));
}

}  // namespace dump
