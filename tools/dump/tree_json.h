#pragma once
// The item tree as JSON: a node is {"label", "icon", "item", "children"}, an
// item {"name", "description", "kind", "itemType", "lat", "lon", "alt",
// "time", "zoneMinutes"} with its texts as stored. Asked for, the nodes of
// routes, tracks and segments also have "statistics" after "item":
// {"points", "length_m", "duration_s", "moving_s", "ascent_m", "descent_m",
// "min_ele_m", "max_ele_m", "max_speed_mps"} as numbers rounded to the
// thousandth, a field left out when it cannot be known.
#include <ostream>
#include <string>

#include "geodoc/geo_item.h"
#include "geodoc/item_tree.h"

namespace dump {

void AppendItemJson(std::string& out, const geodoc::GeoItem& item);

// ',"statistics":{...}' for a route, track or segment; nothing for other items.
void AppendStatisticsJson(std::string& out, const geodoc::GeoItem& item);

// The node and everything below it. Walks without recursion, so any depth of
// nesting is fine.
void WriteNodeJson(std::ostream& out, const geodoc::ItemTree& tree, geodoc::ItemTree::NodeId node,
                   bool withStatistics = false);

}  // namespace dump
