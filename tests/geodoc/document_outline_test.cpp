/*
 * Checks the outline that a filled item tree gives of its document: every element in document
 * order with its name, item, parent, subtree end and whether its point was dropped, plus the
 * mapping from tree nodes back to elements. ReadMixedDocument builds the one document all three
 * tests use. The outline comes from ItemTree::Outline after FillItemTree as a shared pointer, so
 * it stays usable after the tree is cleared or refilled.
 */
#include "geodoc/document_outline.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "geodoc/geo_document.h"

namespace geodoc {
namespace {

using Index = DocumentOutline::Index;

// A document whose elements are made out of document order (a waypoint
// after the routes, into the group made first), with a point dropped as
// invalid and a folder without item.
void ReadMixedDocument(ReadTarget& target)
{
    DocumentBuilder mod(target);
    const Element root = mod.NewGeoDocument();
    mod.NewItemFor(root).Name = "Doc";
    const Element wpts = mod.EnsureGroup(ElementName::waypoints);
    mod.AddItemElement(wpts, ElementName::wpt, "A").item.Coord = {"1", "2", "0"};
    const Element rtes = mod.EnsureGroup(ElementName::routes);
    auto route = mod.AddItemElement(rtes, ElementName::rte, "R");
    // The latitude "x" does not read as a number, so the second route point is the one the outline
    // marks as dropped.
    for (const char* lat : {"3", "x"}) {
        auto point = mod.AddItemElement(route.element, ElementName::rtewpt, std::string("r") + lat);
        point.item.Coord = {lat, "4", "0"};
        route.item.AddChild(point.item);
    }
    // B is made after the routes, yet the outline must place it right after A, inside the
    // waypoints group made first.
    mod.AddItemElement(wpts, ElementName::wpt, "B").item.Coord = {"5", "6", "0"};
    const Element folder = mod.AddElement(root, ElementName::fol);
    mod.AddItemElement(folder, ElementName::wpt, "C").item.Coord = {"7", "8", "0"};
    mod.FillItemTree();
}

TEST(DocumentOutline, ListsTheElementsInDocumentOrderWithTheirRanges)
{
    ReadTarget target;
    ReadMixedDocument(target);
    const std::shared_ptr<const DocumentOutline> outline = target.ItemTree.Outline();
    ASSERT_TRUE(outline);
    // End is one past the last index in an element's subtree, so element e covers [e, End(e)): the
    // routes group at 4 ends at 8, after R at 5 and its points at 6 and 7.
    const struct {
        ElementName name;
        const char* item;  // its name; null without item
        Index end;
        bool dropped;
        Index parent;
    } expected[] = {
        {ElementName::document, "Doc", 10, false, DocumentOutline::None},
        {ElementName::waypoints, "Waypoints", 4, false, 0},
        {ElementName::wpt, "A", 3, false, 1},
        {ElementName::wpt, "B", 4, false, 1},
        {ElementName::routes, "Routes", 8, false, 0},
        {ElementName::rte, "R", 8, false, 4},
        {ElementName::rtewpt, "r3", 7, false, 5},
        {ElementName::rtewpt, "rx", 8, true, 5},
        {ElementName::fol, nullptr, 10, false, 0},
        {ElementName::wpt, "C", 10, false, 8},
    };
    ASSERT_EQ(outline->Size(), std::size(expected));
    for (Index e = 0; e < outline->Size(); ++e) {
        SCOPED_TRACE(e);
        EXPECT_EQ(outline->Name(e), expected[e].name);
        EXPECT_EQ(outline->End(e), expected[e].end);
        EXPECT_EQ(outline->Dropped(e), expected[e].dropped);
        EXPECT_EQ(outline->Parent(e), expected[e].parent);
        const GeoItem* item = outline->Item(e);
        EXPECT_EQ(item ? item->Name.str() : "(none)", expected[e].item ? expected[e].item : "(none)");
        // Only elements with an item that was kept are looked up by handle; Find must give back
        // the same index.
        if (item && !expected[e].dropped) {
            EXPECT_EQ(outline->Find(outline->At(e).item), e);
        }
    }
    // A dropped point is found by no lookup; past the end is refused.
    EXPECT_EQ(outline->Find(outline->At(7).item), DocumentOutline::None);
    EXPECT_EQ(outline->Find(ItemHandle::None), DocumentOutline::None);
    EXPECT_THROW(outline->At(10), std::out_of_range);
}

TEST(DocumentOutline, EveryItemNodeHasItsElement)
{
    ReadTarget target;
    ReadMixedDocument(target);
    const ItemTree& tree = target.ItemTree;
    const std::shared_ptr<const DocumentOutline> outline = tree.Outline();
    std::size_t withItem = 0;
    // Every node id from 1 to NodeCount is visited, and only nodes with an item may map to an
    // element.
    for (ItemTree::NodeId node = 1; node <= tree.NodeCount(); ++node) {
        const Index element = tree.ElementOf(node);
        if (const GeoItem* item = tree.Item(node)) {
            ASSERT_NE(element, DocumentOutline::None) << tree.Label(node);
            EXPECT_EQ(outline->Item(element), item) << tree.Label(node);
            ++withItem;
        } else {
            EXPECT_EQ(element, DocumentOutline::None)
                << tree.Label(node);  // "File information" and its lines
        }
    }
    EXPECT_EQ(withItem, 8u);  // the elements but the dropped point and the folder without item
    // The first node is the document's, element 0.
    EXPECT_EQ(tree.ElementOf(tree.FirstNode()), 0u);
    EXPECT_EQ(tree.ElementOf(ItemTree::InvisibleRoot), DocumentOutline::None);
    EXPECT_THROW(tree.ElementOf(static_cast<ItemTree::NodeId>(tree.NodeCount() + 1)), std::out_of_range);
}

TEST(DocumentOutline, GoesWithTheTreeAndKeepsItsItems)
{
    ReadTarget target;
    ReadMixedDocument(target);
    std::shared_ptr<const DocumentOutline> outline = target.ItemTree.Outline();
    // Clearing the tree drops its outline and its node-to-element mapping, but not the outline
    // held here.
    target.ItemTree.ClearItemTree();
    EXPECT_FALSE(target.ItemTree.Outline());
    EXPECT_EQ(target.ItemTree.ElementOf(1), DocumentOutline::None);
    // The outline holds the items of its read after the tree let them go.
    EXPECT_EQ(outline->Item(9)->Name, "C");

    ReadMixedDocument(target);
    // A second read gives a new outline object rather than updating the old one.
    EXPECT_NE(target.ItemTree.Outline(), outline);
    // A document of its root alone.
    {
        // A root alone is one element whose subtree ends right after it.
        DocumentBuilder mod(target);
        mod.NewGeoDocument();
        mod.FillItemTree();
    }
    ASSERT_TRUE(target.ItemTree.Outline());
    EXPECT_EQ(target.ItemTree.Outline()->Size(), 1u);
    EXPECT_EQ(target.ItemTree.Outline()->End(0), 1u);
    EXPECT_EQ(target.ItemTree.ElementOf(target.ItemTree.FirstNode()), 0u);
}

}  // namespace
}  // namespace geodoc
