#pragma once
// The geo-document: what every file reader builds, and how it becomes the
// item tree of the open-file window.
//
// How a reader uses it (see formats/reader.h for the reader signature):
//
//   int ReadFooFile(const std::string& path, geodoc::ReadTarget& target)
//   {
//       if (path.empty() || geodoc::FileSizeOf(path) < 0) return geodoc::ReaderResult::NotFound;
//       geodoc::DocumentBuilder mod(target);          // resets target.FileInfo
//       mod.SetFileInfo(path);
//       mod.FileInfo().FormatName = "Foo format";
//       ... read and check the file; on failure `return code;` (the tree
//           of the previous read stays as it is) ...
//       geodoc::Element root = mod.NewGeoDocument();
//       mod.NewItemFor(root).Name = "GPS device";        // Kind 1, ItemType 4
//       geodoc::Element wpts = mod.EnsureGroup(geodoc::ElementName::waypoints);
//       auto [wpt, item] = mod.AddItemElement(wpts, geodoc::ElementName::wpt, "noname");
//       item.Coord = {"47.3", "8.5", "0"};
//       ...
//       mod.DocumentIcon = geodoc::ItemIcon::Document;   // ItemIcon::KmlDocument for KML
//       mod.FillItemTree();                         // replaces target.ItemTree
//       return geodoc::ReaderResult::Ok;                     // the module frees the rest
//   }
//
// Elements: one per waypoint, route, track, segment, point, folder or group,
// named by the ElementName vocabulary, each carrying at most one item (its
// "id"). Items made with AddItemElement/NewItemFor get the Kind and ItemType
// the vocabulary gives their element; everything else a reader fills itself,
// including the Children lists of routes, tracks and segments
// (GeoItem::AddChild). An item may also be made first (NewItem) and given
// to an element later (AddElement with the handle, or SetItemId).
//
// Ownership: the items of a read live in one ItemStore. The module holds it
// during the read; FillItemTree hands it to the item tree, which keeps it
// until it is cleared or refilled. Anyone who needs an item beyond that takes
// an ItemRef (ItemTree::SharedItem), which keeps the store alive; a raw
// GeoItem* or a Children entry is valid only while the store is.
//
// Element and item handles are checked: a wrong handle throws
// std::out_of_range, never touches foreign memory.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "geodoc/document_outline.h"
#include "geodoc/file_info.h"
#include "geodoc/geo_item.h"
#include "geodoc/item_store.h"
#include "geodoc/item_tree.h"
#include "geodoc/stable_array.h"

namespace geodoc {

// "document", "wpt", ...
std::string_view ElementNameText(ElementName name);

// Handle of an element of the current geo-document.
enum class Element : std::uint32_t { None = 0xFFFFFFFF };

// Where a read leaves its results: the open-file window's item tree, the
// description of the file last read and what a successful read has to tell
// besides its items (a file that ended early, points skipped), one sentence
// each.
struct ReadTarget {
    geodoc::ItemTree ItemTree;
    geodoc::FileInfo FileInfo;
    std::vector<std::string> Warnings;
};

// The warnings readers give.
inline constexpr std::string_view WarningEndedEarly =
    "The file ended early: only the items read before its end are shown.";
inline constexpr std::string_view WarningDamaged =
    "The file is damaged: only the items read before the damage are shown.";
// "3 points were skipped: ..." for points whose coordinates are no numbers
// within -90..90 latitude and -180..180 longitude.
std::string SkippedPointsWarning(std::size_t count);

// The data module of one read.
class DocumentBuilder {
public:
    // Resets target.FileInfo to its values before a read, and target.Warnings.
    explicit DocumentBuilder(ReadTarget& target);
    DocumentBuilder(const DocumentBuilder&) = delete;
    DocumentBuilder& operator=(const DocumentBuilder&) = delete;
    ~DocumentBuilder();

    geodoc::FileInfo& FileInfo() { return target_.FileInfo; }
    // Name, folder, size and date of the file; nothing when it does not exist.
    void SetFileInfo(const std::string& path);

    // Starts an empty geo-document and returns its root element "document"
    // (without item). A document already begun is discarded.
    Element NewGeoDocument();
    bool Active() const { return active_; }
    Element DocumentElement() const;  // None while no document is active
    // Discards the elements (not the items).
    void CloseGeoDocument();

    // Items.
    ItemHandle NewItem();
    GeoItem& Item(ItemHandle handle) { return store_->At(handle); }
    // A new item with the Kind and ItemType of the element's name, set as
    // the element's item.
    GeoItem& NewItemFor(Element element);

    // Elements. New elements are added as the last child of `parent`.
    Element AddElement(Element parent, ElementName name, ItemHandle item = ItemHandle::None);
    struct NewElement {
        Element element;
        GeoItem& item;
    };
    // AddElement + NewItemFor + Name.
    NewElement AddItemElement(Element parent, ElementName name, std::string_view itemName);
    void SetItemId(Element element, ItemHandle item);
    ItemHandle ItemId(Element element) const { return Record(element).item; }
    GeoItem* ItemOf(Element element) { return store_->Find(ItemId(element)); }
    ElementName NameOf(Element element) const { return Record(element).name; }
    Element Parent(Element element) const { return Record(element).parent; }
    Element FirstChild(Element element) const { return Record(element).firstChild; }
    Element NextSibling(Element element) const { return Record(element).nextSibling; }
    // The first direct child of that name, or None.
    Element FindChild(Element parent, ElementName name) const;
    // The group "waypoints", "routes" or "tracks" below the root, made with
    // its item ("Waypoints", "Routes", "Tracks"; no Children) the first time.
    Element EnsureGroup(ElementName group);

    // Adds a sentence to target.Warnings, once.
    void AddWarning(std::string_view text);

    // Icon of "document" elements in the tree.
    ItemIcon DocumentIcon = ItemIcon::Document;

    // Replaces the target's item tree with one node per element that has an
    // item, in document order and shape, plus "File information". First it
    // makes the numbers of every item (MakePointNumbers); a point whose
    // latitude or longitude does not read (HasPosition) gets no node and leaves the Children lists; their
    // number is a warning. The tree keeps the document's outline (ItemTree::Outline) for the file writers.
    // Does nothing while no document is active.
    void FillItemTree();

private:
    struct ElementRecord {
        ItemHandle item = ItemHandle::None;
        Element parent = Element::None;
        Element firstChild = Element::None;
        Element lastChild = Element::None;
        Element nextSibling = Element::None;
        ElementName name = ElementName::document;
    };

    const ElementRecord& Record(Element element) const
    {
        const auto index = static_cast<std::uint32_t>(element);
        if (!active_ || index >= elements_.size())
            ThrowNoSuchElement();
        return elements_[index];
    }
    ElementRecord& Record(Element element)
    {
        return const_cast<ElementRecord&>(std::as_const(*this).Record(element));
    }
    [[noreturn]] static void ThrowNoSuchElement();
    // Marks the points without a valid position and drops them from the
    // Children lists; how many there were.
    std::size_t DropInvalidPoints(std::vector<bool>& dropped);
    // Appends an element below a parent already checked.
    Element Link(Element parent, ElementName name, ItemHandle item);

    ReadTarget& target_;
    std::shared_ptr<ItemStore> store_;
    StableArray<ElementRecord> elements_;  // element 0 is the root
    std::array<Element, 3> groups_{Element::None, Element::None, Element::None};
    bool active_ = false;
};

}  // namespace geodoc
