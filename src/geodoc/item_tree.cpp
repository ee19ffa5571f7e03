/*
 * Keeps the item tree as flat arrays that a builder fills once and Finish indexes. ItemTreeBuilder
 * appends each node after its parent, recording parent and row; Finish then groups every node's
 * children contiguously in kids_, so Child, Parent and Row are array lookups. The change handlers
 * bracket each fill and clear: the builder's constructor calls aboutToChange, and Finish, or the
 * destructor after a failed fill, calls changed. Labels come from the stored items on request, or
 * from texts_ for nodes without an item.
 */
#include "geodoc/item_tree.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "geodoc/date_time.h"

namespace geodoc {

ItemTree::ItemTree()
{
    // Reset puts the invisible root at node 0, which a new tree needs; no handlers are called
    // here.
    Reset();
}

ItemTree::~ItemTree() = default;

void ItemTree::SetChangeHandlers(std::function<void()> aboutToChange, std::function<void()> changed)
{
    aboutToChange_ = std::move(aboutToChange);
    changed_ = std::move(changed);
}

ItemTree::NodeId ItemTree::Child(NodeId parent, std::size_t row) const
{
    const Node& node = At(parent);
    if (row >= node.kidCount)
        throw std::out_of_range("no such child node");
    return kids_[node.firstKid + row];
}

ItemTree::NodeId ItemTree::NodeWithMostChildren() const
{
    NodeId best = NoNode;
    std::size_t most = 0;
    // Node 0, the invisible root, is skipped; the strict comparison keeps the first of equals, and
    // with no children anywhere best stays NoNode.
    for (NodeId node = 1; node < nodes_.size(); ++node) {
        if (nodes_[node].kidCount > most) {
            most = nodes_[node].kidCount;
            best = node;
        }
    }
    return best;
}

std::string ItemTree::Label(NodeId id) const
{
    const Node& node = At(id);
    if (node.item == ItemHandle::None) {
        // texts_ is sorted by node id because AppendText adds entries as ids grow, so a binary
        // search finds the label; a node without one reads as empty.
        const auto it = std::lower_bound(texts_.begin(), texts_.end(), id,
                                         [](const auto& entry, NodeId key) { return entry.first < key; });
        return it != texts_.end() && it->first == id ? it->second : std::string();
    }
    const GeoItem& item = store_->At(node.item);
    // The root node shows the name as is, even when empty.
    if (node.suffix == RawName)
        return item.Name.str();
    std::string label = item.Name.empty() ? std::string("<noname>") : item.Name.str();
    const std::size_t n = item.ChildCount();
    if (node.suffix == NoSuffix || n == 0)
        return label;
    // For example a track named Walk with 3 segments reads "Walk (3 segments)", with 1 segment
    // "Walk (1 segment)".
    const char* const word = node.suffix == PointsSuffix     ? (n == 1 ? "point" : "points")
                             : node.suffix == SegmentsSuffix ? (n == 1 ? "segment" : "segments")
                                                             : (n == 1 ? "item" : "items");
    return label + " (" + std::to_string(n) + " " + word + ")";
}

ItemRef ItemTree::SharedItem(NodeId node) const
{
    GeoItem* const item = Item(node);
    if (!item)
        return nullptr;
    return ItemRef(store_, item);  // shares ownership of the whole store
}

DocumentOutline::Index ItemTree::ElementOf(NodeId node) const
{
    if (!outline_ || node == InvisibleRoot)
        return DocumentOutline::None;
    // The first node maps to index 0 even when it is the itemless "Document" node.
    if (node == FirstNode())
        return 0;
    const ItemHandle item = At(node).item;
    return item == ItemHandle::None ? DocumentOutline::None : outline_->Find(item);
}

void ItemTree::ClearItemTree()
{
    if (aboutToChange_)
        aboutToChange_();
    Reset();
    if (changed_)
        changed_();
}

void ItemTree::Reset()
{
    nodes_.clear();
    nodes_.shrink_to_fit();
    nodes_.push_back(Node{});  // the invisible root
    kids_.clear();
    kids_.shrink_to_fit();
    texts_.clear();
    store_.reset();
    outline_.reset();
}

ItemTreeBuilder::ItemTreeBuilder(ItemTree& tree, std::shared_ptr<ItemStore> store, std::size_t expectedNodes)
    : tree_(tree)
{
    // Throwing before aboutToChange keeps the handlers paired: a builder whose constructor threw
    // is never destroyed, so no changed call follows.
    if (!tree_.Empty())
        throw std::logic_error("the item tree must be cleared before it is filled");
    if (tree_.aboutToChange_)
        tree_.aboutToChange_();
    tree_.store_ = std::move(store);
    tree_.nodes_.reserve(expectedNodes + 1);
}

ItemTreeBuilder::~ItemTreeBuilder()
{
    // A finished builder leaves the tree alone; an unfinished one closes the bracket its
    // constructor opened.
    if (finished_)
        return;
    // A failed fill leaves no half-built tree behind.
    tree_.Reset();
    if (tree_.changed_)
        tree_.changed_();
}

ItemTree::NodeId ItemTreeBuilder::Append(ItemTree::NodeId parent, ItemHandle item, ItemIcon icon,
                                         std::uint8_t suffix)
{
    // Ids stay below NoNode, which marks no node.
    if (tree_.nodes_.size() >= ItemTree::NoNode)
        throw std::length_error("too many tree nodes");
    // at throws for a parent not yet added. The parent's count is raised before push_back, which
    // may reallocate and leave parentNode dangling.
    ItemTree::Node& parentNode = tree_.nodes_.at(parent);
    ItemTree::Node node;
    node.item = item;
    node.parent = parent;
    // Row is the number of earlier siblings, so children are numbered 0, 1, 2 in the order added.
    node.row = parentNode.kidCount++;
    node.icon = icon;
    node.suffix = suffix;
    tree_.nodes_.push_back(node);
    const auto id = static_cast<ItemTree::NodeId>(tree_.nodes_.size() - 1);
    // AddFileInfoNode hangs its branch on this first top-level node.
    if (parent == ItemTree::InvisibleRoot && node.row == 0)
        firstNode_ = id;
    return id;
}

ItemTree::NodeId ItemTreeBuilder::AppendText(ItemTree::NodeId parent, std::string text, ItemIcon icon)
{
    const ItemTree::NodeId id = Append(parent, ItemHandle::None, icon, ItemTree::NoSuffix);
    tree_.texts_.emplace_back(id, std::move(text));
    return id;
}

ItemTree::NodeId ItemTreeBuilder::AddRootNode(ItemHandle item, ItemIcon documentIcon)
{
    if (item == ItemHandle::None)
        return AppendText(ItemTree::InvisibleRoot, "Document", documentIcon);
    return Append(ItemTree::InvisibleRoot, item, documentIcon, ItemTree::RawName);
}

ItemTree::NodeId ItemTreeBuilder::AddItemNode(ItemHandle handle, bool isDocument, ItemIcon documentIcon,
                                              ItemTree::NodeId parent)
{
    if (handle == ItemHandle::None)
        return ItemTree::NoNode;
    const GeoItem& item = tree_.store_->At(handle);
    ItemIcon icon = ItemIcon::Other;
    std::uint8_t suffix = ItemTree::NoSuffix;
    // Points and containers of other types keep the Other icon and no count suffix.
    if (item.Kind == ItemKind::Point) {
        if (item.ItemType == ItemType::Waypoint)
            icon = ItemIcon::Waypoint;
        else if (item.ItemType == ItemType::RoutePoint || item.ItemType == ItemType::TrackPoint)
            icon = ItemIcon::LinePoint;
    } else if (item.Kind == ItemKind::Container) {
        switch (item.ItemType) {
            case ItemType::Route:
                icon = ItemIcon::Route;
                suffix = ItemTree::PointsSuffix;
                break;
            case ItemType::Track:
                icon = ItemIcon::Track;
                suffix = ItemTree::SegmentsSuffix;
                break;
            case ItemType::Segment:
                icon = ItemIcon::Segment;
                suffix = ItemTree::PointsSuffix;
                break;
            case ItemType::Folder:
                icon = isDocument ? documentIcon : ItemIcon::Folder;
                suffix = ItemTree::ItemsSuffix;
                break;
            default:
                break;
        }
    }
    return Append(parent, handle, icon, suffix);
}

void ItemTreeBuilder::AddFileInfoNode(const FileInfo& info)
{
    // Without a top-level node there is nothing to hang the branch on.
    if (firstNode_ == ItemTree::NoNode)
        return;
    const ItemTree::NodeId branch = AppendText(firstNode_, "File information", ItemIcon::FileInfo);
    AppendText(branch, "Format: " + info.FormatName, ItemIcon::InfoLine);
    AppendText(branch, "Internal type: " + info.InternalType, ItemIcon::InfoLine);
    AppendText(branch, "Name: " + info.FileName, ItemIcon::InfoLine);
    AppendText(branch, "Size: " + FileSizeText(true, info.FileSize), ItemIcon::InfoLine);
    // A file time outside the years 1 to 9999 has no date to show.
    const std::string date = std::isnan(info.FileDate) ? "unknown" : FormatLocalDateTime(info.FileDate);
    AppendText(branch, "Date: " + date, ItemIcon::InfoLastLine);
}

void ItemTreeBuilder::SetOutline(std::shared_ptr<const DocumentOutline> outline)
{
    tree_.outline_ = std::move(outline);
}

void ItemTreeBuilder::Finish()
{
    auto& nodes = tree_.nodes_;
    // firstKid is a running sum of kid counts: counts 1, 2, 0, 0 for nodes 0 to 3 give firstKid 0,
    // 1, 3, 3 and three slots in kids_.
    std::uint32_t next = 0;
    for (auto& node : nodes) {
        node.firstKid = next;
        next += node.kidCount;
    }
    tree_.kids_.assign(next, 0);
    // Node 0 has no parent and is skipped; each other node fills its parent's slot at its row, and
    // rows 0 to kidCount-1 fill every slot once.
    for (ItemTree::NodeId id = 1; id < nodes.size(); ++id) {
        const auto& node = nodes[id];
        tree_.kids_[nodes[node.parent].firstKid + node.row] = id;
    }
    // Set before changed so the destructor leaves the finished tree alone.
    finished_ = true;
    if (tree_.changed_)
        tree_.changed_();
}

}  // namespace geodoc
