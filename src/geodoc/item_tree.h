#pragma once
// The item tree of the open-file window as plain data: one node per element
// of the geo-document (label, icon, item) plus the "File information"
// branch. A view shows it through a QAbstractItemModel: every lookup a model
// needs (child by row, parent, row, label) is O(1), so a million-point track
// stays responsive.
//
// Nodes are numbered; node InvisibleRoot is not shown and its children are
// the top-level nodes (normally just the document's root node). Item labels
// are made on request from the item's name, so texts are not held twice.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "geodoc/document_outline.h"
#include "geodoc/file_info.h"
#include "geodoc/geo_item.h"
#include "geodoc/item_store.h"

namespace geodoc {

// Indices into the open-file window's image list; dumps print the numbers.
enum class ItemIcon : std::uint8_t {
    Folder = 0,  // folder or group not named "document"
    Waypoint = 1,
    Route = 2,
    Track = 3,
    LinePoint = 4,  // route point or track point
    Segment = 5,
    Other = 6,
    InfoLine = 7,      // "File information" lines but the last
    InfoLastLine = 8,  // "Date: "
    FileInfo = 9,      // the "File information" node
    KmlDocument = 10,
    Document = 11,  // document of any other format
};

// The image-list index of an icon.
constexpr int IndexOf(ItemIcon icon)
{
    return static_cast<int>(icon);
}

class ItemTree {
public:
    using NodeId = std::uint32_t;
    static constexpr NodeId InvisibleRoot = 0;
    static constexpr NodeId NoNode = 0xFFFFFFFF;

    ItemTree();
    ItemTree(const ItemTree&) = delete;
    ItemTree& operator=(const ItemTree&) = delete;
    ~ItemTree();

    // Called before and after the nodes change (filled or cleared), so that
    // a view model can bracket the change (beginResetModel/endResetModel).
    void SetChangeHandlers(std::function<void()> aboutToChange, std::function<void()> changed);

    bool Empty() const { return nodes_.size() <= 1; }
    std::size_t NodeCount() const { return nodes_.size() - 1; }  // shown nodes
    NodeId FirstNode() const { return ChildCount(InvisibleRoot) ? Child(InvisibleRoot, 0) : NoNode; }
    // The shown node with the most children (the first of equals); NoNode
    // when no node has any.
    NodeId NodeWithMostChildren() const;

    std::size_t ChildCount(NodeId node) const { return At(node).kidCount; }
    NodeId Child(NodeId parent, std::size_t row) const;
    NodeId Parent(NodeId node) const { return At(node).parent; }  // InvisibleRoot for top-level nodes
    std::size_t Row(NodeId node) const { return At(node).row; }
    ItemIcon Icon(NodeId node) const { return At(node).icon; }
    std::string Label(NodeId node) const;
    // The node's item, or null for nodes without one. Valid while the tree
    // holds its items; use SharedItem to keep one beyond that.
    GeoItem* Item(NodeId node) const
    {
        const ItemHandle item = At(node).item;
        return item == ItemHandle::None ? nullptr : &store_->At(item);
    }
    ItemRef SharedItem(NodeId node) const;

    // The document outline of the last read (what the file writers walk);
    // null while the tree is empty or was filled without one.
    std::shared_ptr<const DocumentOutline> Outline() const { return outline_; }
    // The outline element a node stands for: the root for the first node,
    // the element of the node's item for the other item nodes; None for
    // nodes without item ("File information" and its lines) and while
    // there is no outline. Looks through the outline: O(elements).
    DocumentOutline::Index ElementOf(NodeId node) const;

    // Removes all nodes and lets go of the items and the outline (they are
    // freed unless an ItemRef or an Outline() still holds them).
    void ClearItemTree();

private:
    friend class ItemTreeBuilder;

    enum Suffix : std::uint8_t { NoSuffix, PointsSuffix, SegmentsSuffix, ItemsSuffix, RawName };

    // 24 bytes: the item is its handle in store_, not a pointer.
    struct Node {
        ItemHandle item = ItemHandle::None;
        NodeId parent = NoNode;
        std::uint32_t row = 0;
        std::uint32_t firstKid = 0;  // index into kids_
        std::uint32_t kidCount = 0;
        ItemIcon icon = ItemIcon::Folder;
        std::uint8_t suffix = NoSuffix;
    };
    static_assert(sizeof(Node) == 24);

    const Node& At(NodeId node) const { return nodes_.at(node); }
    void Reset();

    std::vector<Node> nodes_;
    std::vector<NodeId> kids_;                           // children of every node, each node's contiguous
    std::vector<std::pair<NodeId, std::string>> texts_;  // labels of nodes without item, by node
    std::shared_ptr<ItemStore> store_;
    std::shared_ptr<const DocumentOutline> outline_;
    std::function<void()> aboutToChange_;
    std::function<void()> changed_;
};

// Fills an empty ItemTree: nodes are added parent before children, each as
// the last child of its parent, then Finish lays out the child tables.
class ItemTreeBuilder {
public:
    // `expectedNodes` only reserves memory.
    ItemTreeBuilder(ItemTree& tree, std::shared_ptr<ItemStore> store, std::size_t expectedNodes);
    ItemTreeBuilder(const ItemTreeBuilder&) = delete;
    ItemTreeBuilder& operator=(const ItemTreeBuilder&) = delete;
    ~ItemTreeBuilder();

    // Items are handles in `store`; None for an element without item.
    // The top-level node of the document element: the item's name as it is
    // (no count suffix), "Document" without an item; icon `documentIcon`.
    ItemTree::NodeId AddRootNode(ItemHandle item, ItemIcon documentIcon);
    // The node of one element below the root; NoNode when it has no item.
    // `isDocument`: the element is named "document".
    ItemTree::NodeId AddItemNode(ItemHandle item, bool isDocument, ItemIcon documentIcon,
                                 ItemTree::NodeId parent);
    // The "File information" branch under the first node, if there is one.
    void AddFileInfoNode(const FileInfo& info);
    // The outline of the document the nodes were made from.
    void SetOutline(std::shared_ptr<const DocumentOutline> outline);
    void Finish();

private:
    ItemTree::NodeId Append(ItemTree::NodeId parent, ItemHandle item, ItemIcon icon, std::uint8_t suffix);
    ItemTree::NodeId AppendText(ItemTree::NodeId parent, std::string text, ItemIcon icon);

    ItemTree& tree_;
    ItemTree::NodeId firstNode_ = ItemTree::NoNode;
    bool finished_ = false;
};

}  // namespace geodoc
