/*
 * Builds a read's geo-document: readers add elements as records in a flat vector, linked by first
 * child, last child and next sibling, most of them tied to an item in a shared ItemStore.
 * FillItemTree then drops points without a position and walks the records depth first once. That
 * one walk both fills the target's item tree and lays out the DocumentOutline, which shares the
 * store. The waypoint, route and track groups are made on demand and cached until the document is
 * closed. Element 0 is the root made by NewGeoDocument.
 */
#include "geodoc/geo_document.h"

#include <algorithm>
#include <limits>
#include <stdexcept>
#include <unordered_set>
#include <utility>
#include <vector>

#include "geodoc/date_time.h"
#include "geodoc/point_numbers.h"

namespace geodoc {
namespace {

struct Vocabulary {
    std::string_view text;
    ItemKind kind;
    ItemType itemType;
};

// Indexed by the ElementName value, so the order must match the enum's declaration order.
constexpr Vocabulary Vocabularies[] = {
    {"document", ItemKind::Container, ItemType::Folder}, {"waypoints", ItemKind::Container, ItemType::Folder},
    {"wpt", ItemKind::Point, ItemType::Waypoint},        {"routes", ItemKind::Container, ItemType::Folder},
    {"rte", ItemKind::Container, ItemType::Route},       {"rtewpt", ItemKind::Point, ItemType::RoutePoint},
    {"tracks", ItemKind::Container, ItemType::Folder},   {"trk", ItemKind::Container, ItemType::Track},
    {"trkseg", ItemKind::Container, ItemType::Segment},  {"trkwpt", ItemKind::Point, ItemType::TrackPoint},
    {"fol", ItemKind::Container, ItemType::Folder},      {"ukn", ItemKind::Other, ItemType::Folder},
};

const Vocabulary& VocabularyOf(ElementName name)
{
    return Vocabularies[static_cast<std::size_t>(name)];
}

// Slot in the group cache and the group item's name.
std::pair<std::size_t, std::string_view> GroupSlot(ElementName group)
{
    switch (group) {
        case ElementName::waypoints:
            return {0, "Waypoints"};
        case ElementName::routes:
            return {1, "Routes"};
        case ElementName::tracks:
            return {2, "Tracks"};
        default:
            // Only the three group names have a slot; any other name throws before the group cache
            // is touched.
            throw std::invalid_argument("not a group element");
    }
}

constexpr auto Index(Element element)
{
    return static_cast<std::uint32_t>(element);
}

}  // namespace

std::string_view ElementNameText(ElementName name)
{
    return VocabularyOf(name).text;
}

std::string SkippedPointsWarning(std::size_t count)
{
    // Example: a count of 3 gives "3 points were skipped: ..."; only exactly 1 takes the singular.
    return (count == 1 ? std::string("1 point was") : std::to_string(count) + " points were") +
           " skipped: coordinates that are no numbers within -90..90 latitude and -180..180 longitude.";
}

DocumentBuilder::DocumentBuilder(ReadTarget& target) : target_(target), store_(std::make_shared<ItemStore>())
{
    // A new builder resets the target's file description and warnings, so nothing from an earlier
    // read remains.
    target_.FileInfo = geodoc::FileInfo{};
    target_.Warnings.clear();
}

void DocumentBuilder::AddWarning(std::string_view text)
{
    // Each distinct text is kept once, in the order it was first added.
    if (std::find(target_.Warnings.begin(), target_.Warnings.end(), text) == target_.Warnings.end())
        target_.Warnings.emplace_back(text);
}

DocumentBuilder::~DocumentBuilder() = default;

void DocumentBuilder::SetFileInfo(const std::string& path)
{
    const std::int64_t size = FileSizeOf(path);
    // Without a regular file at the path, the default FileInfo stays in place.
    if (size < 0)
        return;
    // Only forward slashes split the path: "/data/a.gpx" gives the name "a.gpx" and the path
    // "/data/".
    const std::size_t slash = path.find_last_of('/');
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    geodoc::FileInfo& info = target_.FileInfo;
    info.FileName = path.substr(nameStart);
    info.FilePath = path.substr(0, nameStart);
    info.FileSize = size;
    info.FileDate = FileDateOf(path);
}

Element DocumentBuilder::NewGeoDocument()
{
    // Starting a document discards the earlier one's elements and group cache; items made so far
    // stay in the store.
    CloseGeoDocument();
    elements_.emplace_back();
    active_ = true;
    return Element{0};
}

Element DocumentBuilder::DocumentElement() const
{
    return active_ ? Element{0} : Element::None;
}

void DocumentBuilder::CloseGeoDocument()
{
    elements_.clear();
    groups_.fill(Element::None);
    active_ = false;
}

ItemHandle DocumentBuilder::NewItem()
{
    return store_->New();
}

GeoItem& DocumentBuilder::NewItemFor(Element element)
{
    ElementRecord& record = Record(element);
    // A new item replaces whatever item the element had before.
    const ItemHandle handle = store_->New();
    record.item = handle;
    GeoItem& item = store_->At(handle);
    const Vocabulary& v = VocabularyOf(record.name);
    item.Kind = v.kind;
    item.ItemType = v.itemType;
    return item;
}

Element DocumentBuilder::AddElement(Element parent, ElementName name, ItemHandle item)
{
    Record(parent);  // checks the handle before anything changes
    if (item != ItemHandle::None)
        store_->At(item);
    return Link(parent, name, item);
}

Element DocumentBuilder::Link(Element parent, ElementName name, ItemHandle item)
{
    // Keeps every element index below the 32-bit maximum.
    if (elements_.size() >= std::numeric_limits<std::uint32_t>::max())
        throw std::length_error("too many elements in one file");
    const Element element{static_cast<std::uint32_t>(elements_.size())};
    ElementRecord& record = elements_.emplace_back();
    record.item = item;
    record.parent = parent;
    record.name = name;
    // Records never move, and `parent` was checked by the caller.
    ElementRecord& parentRecord = elements_[Index(parent)];
    // Appending through lastChild keeps the children in the order they were added, without walking
    // the sibling chain.
    if (parentRecord.lastChild == Element::None)
        parentRecord.firstChild = element;
    else
        elements_[Index(parentRecord.lastChild)].nextSibling = element;
    parentRecord.lastChild = element;
    return element;
}

DocumentBuilder::NewElement DocumentBuilder::AddItemElement(Element parent, ElementName name,
                                                            std::string_view itemName)
{
    // The one call a reader makes per point: the parent is checked once and
    // the new item needs no lookup.
    Record(parent);
    const ItemHandle handle = store_->New();
    const Element element = Link(parent, name, handle);
    GeoItem& item = store_->At(handle);
    const Vocabulary& v = VocabularyOf(name);
    item.Kind = v.kind;
    item.ItemType = v.itemType;
    item.Name = itemName;
    return {element, item};
}

void DocumentBuilder::SetItemId(Element element, ItemHandle item)
{
    if (item != ItemHandle::None)
        store_->At(item);
    Record(element).item = item;
}

Element DocumentBuilder::FindChild(Element parent, ElementName name) const
{
    // Linear over the parent's children; the first match in order is returned.
    for (Element child = FirstChild(parent); child != Element::None; child = NextSibling(child))
        if (Record(child).name == name)
            return child;
    return Element::None;
}

Element DocumentBuilder::EnsureGroup(ElementName group)
{
    const auto [slot, itemName] = GroupSlot(group);
    // The first request for a group creates it below the root with its fixed name; later requests
    // get the cached element until CloseGeoDocument clears the cache.
    if (groups_[slot] == Element::None) {
        const Element root = DocumentElement();
        if (root == Element::None)
            throw std::logic_error("no geo-document");
        groups_[slot] = AddItemElement(root, group, itemName).element;
    }
    return groups_[slot];
}

void DocumentBuilder::ThrowNoSuchElement()
{
    throw std::out_of_range("no such element");
}

std::size_t DocumentBuilder::DropInvalidPoints(std::vector<bool>& dropped)
{
    // The numbers are made here, once, for every item of the read; the
    // position they read decides which points stay.
    for (std::size_t i = 1; i <= store_->Size(); ++i)
        MakePointNumbers(store_->At(ItemHandle{static_cast<std::uint32_t>(i)}));
    // One flag per element; every element whose own item is a point without a position is marked.
    dropped.assign(elements_.size(), false);
    // Pointers rather than handles, since the Children lists hold pointers.
    std::unordered_set<const GeoItem*> droppedItems;
    for (std::size_t e = 0; e < elements_.size(); ++e) {
        const GeoItem* item = store_->Find(elements_[e].item);
        if (item && item->Kind == ItemKind::Point && !HasPosition(*item)) {
            dropped[e] = true;
            droppedItems.insert(item);
        }
    }
    // Without dropped points, no Children list is scanned.
    if (droppedItems.empty())
        return 0;
    // Every item's Children list loses the dropped points, so those lists agree with the tree
    // built afterwards.
    for (std::size_t e = 0; e < elements_.size(); ++e) {
        GeoItem* item = store_->Find(elements_[e].item);
        if (item && item->Children) {
            std::vector<GeoItem*>& children = *item->Children;
            children.erase(
                std::remove_if(children.begin(), children.end(),
                               [&](const GeoItem* child) { return droppedItems.count(child) != 0; }),
                children.end());
        }
    }
    // Distinct items are counted, so a point reached through two elements counts once.
    return droppedItems.size();
}

void DocumentBuilder::FillItemTree()
{
    // With no open document, nothing is built and the existing tree is left untouched.
    if (!active_)
        return;
    std::vector<bool> dropped;
    if (const std::size_t count = DropInvalidPoints(dropped))
        AddWarning(SkippedPointsWarning(count));
    ItemTree& tree = target_.ItemTree;
    tree.ClearItemTree();
    ItemTreeBuilder builder(tree, store_, elements_.size() + 6);
    const Element root{0};
    // The outline is laid out in the same walk: entries in visiting order,
    // each one's end set when the walk leaves it.
    std::vector<DocumentOutline::Entry> outline;
    outline.reserve(elements_.size());
    // The root's end of 1 stands when it has no children; otherwise the climb back to the root
    // sets it.
    outline.push_back({elements_[0].item, 1, elements_[0].name, false});
    std::vector<DocumentOutline::Index> open{0};
    // Depth first, parent before children, children in order. `parentNodes`
    // holds the tree node of each element on the way down; an element without
    // item has no node, and its children become top-level nodes. The links
    // were checked as they were made, so the records are read unchecked.
    std::vector<ItemTree::NodeId> parentNodes{builder.AddRootNode(elements_[0].item, DocumentIcon)};
    Element element = elements_[0].firstChild;
    while (element != Element::None) {
        const ElementRecord& record = elements_[Index(element)];
        // A dropped point still gets an outline entry, marked as dropped, but no tree node, and
        // nothing below it is walked.
        const bool skip = dropped[Index(element)];
        const auto index = static_cast<DocumentOutline::Index>(outline.size());
        // The end starts as index + 1, which stays correct for a leaf; an element with children
        // gets its end when the walk climbs out of it.
        outline.push_back({record.item, index + 1, record.name, skip});
        const ItemTree::NodeId node =
            skip ? ItemTree::NoNode
                 : builder.AddItemNode(record.item, record.name == ElementName::document, DocumentIcon,
                                       parentNodes.back());
        if (!skip && record.firstChild != Element::None) {
            parentNodes.push_back(node == ItemTree::NoNode ? ItemTree::InvisibleRoot : node);
            open.push_back(index);
            element = record.firstChild;
            continue;
        }
        // Climbs until a next sibling is found. Each step up closes one open element, whose end
        // becomes the current outline size, one past its last descendant.
        while (element != Element::None) {
            const ElementRecord& current = elements_[Index(element)];
            if (current.nextSibling != Element::None) {
                element = current.nextSibling;
                break;
            }
            element = current.parent;
            parentNodes.pop_back();
            outline[open.back()].end = static_cast<DocumentOutline::Index>(outline.size());
            open.pop_back();
            // Climbing back to the root ends the walk.
            if (element == root)
                element = Element::None;
        }
    }
    // The file information node comes after all of the document's nodes.
    builder.AddFileInfoNode(target_.FileInfo);
    // The outline shares store_, so the items stay alive after this builder is gone.
    builder.SetOutline(std::make_shared<const DocumentOutline>(std::move(outline), store_));
    builder.Finish();
}

}  // namespace geodoc
