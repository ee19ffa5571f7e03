#pragma once
// The item tree as JSON: a node is {"label", "icon", "item", "children"}, an
// item {"name", "description", "kind", "itemType", "lat", "lon", "alt",
// "time", "zoneMinutes"} with its texts as stored.
#include <ostream>
#include <string>

#include "geodoc/geo_item.h"
#include "geodoc/item_tree.h"

namespace dump {

void AppendItemJson(std::string& out, const geodoc::GeoItem& item);

// The node and everything below it. Walks without recursion, so any depth of
// nesting is fine.
void WriteNodeJson(std::ostream& out, const geodoc::ItemTree& tree, geodoc::ItemTree::NodeId node);

}  // namespace dump
