/*
 * Checks DocumentBuilder, which readers use to build a document of elements and items in a
 * ReadTarget, and FillItemTree, which turns that document into the ItemTree. A read starts with
 * the builder's constructor resetting the target's file information and warnings, then
 * SetFileInfo, NewGeoDocument and elements made with AddElement, AddItemElement or EnsureGroup;
 * FillItemTree then replaces the previous tree. Most tree checks compare the text of
 * testing::Outline, one line per node indented two spaces a level and ending in a bracketed number
 * the tests treat as the icon, against an expected listing.
 */
#include "geodoc/geo_document.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "geodoc/tree_outline.h"

namespace geodoc {
namespace {

using testing::Outline;

const std::string Fixture = VELTRANO_FIXTURES "/geodoc/ten_bytes.txt";

// The file information branch every filled tree of the fixture ends with; Internal type is empty
// because Read never sets it.
const char* const InfoBranch =
    "  File information [9]\n"
    "    Format: Test format [7]\n"
    "    Internal type:  [7]\n"
    "    Name: ten_bytes.txt [7]\n"
    "    Size: 10Bytes [7]\n"
    "    Date: * [8]\n";

// Starts a read of the fixture the way readers do.
struct Read {
    // Follows the order a reader uses: file information first, then the document, then the root
    // item, whose name is the first line of each outline.
    explicit Read(ReadTarget& target) : mod(target)
    {
        mod.SetFileInfo(Fixture);
        mod.FileInfo().FormatName = "Test format";
        root = mod.NewGeoDocument();
        mod.NewItemFor(root).Name = "GPS device";
    }
    DocumentBuilder mod;
    Element root;
};

// A point element with a position, as readers make them: points without
// one are left out of the tree.
DocumentBuilder::NewElement AddPoint(DocumentBuilder& mod, Element parent, ElementName name,
                                     std::string_view itemName)
{
    DocumentBuilder::NewElement made = mod.AddItemElement(parent, name, itemName);
    made.item.Coord = {"47.3", "8.5", "0"};
    return made;
}

TEST(DocumentBuilder, ResetsAndSetsTheFileInfo)
{
    ReadTarget target;
    target.FileInfo.FormatName = "from an earlier read";
    DocumentBuilder mod(target);
    EXPECT_EQ(target.FileInfo.FormatName, "unknown");
    EXPECT_EQ(target.FileInfo.FileName, "unknown");
    EXPECT_EQ(target.FileInfo.FilePath, "unknown");
    EXPECT_EQ(target.FileInfo.FileSize, -1);
    EXPECT_EQ(target.FileInfo.FileDate, 0);
    EXPECT_EQ(target.FileInfo.InternalType, "");

    mod.SetFileInfo(VELTRANO_FIXTURES "/geodoc/no_such_file.gpx");
    EXPECT_EQ(target.FileInfo.FileName, "unknown");

    mod.SetFileInfo(Fixture);
    EXPECT_EQ(target.FileInfo.FileName, "ten_bytes.txt");
    EXPECT_EQ(target.FileInfo.FilePath, VELTRANO_FIXTURES "/geodoc/");
    EXPECT_EQ(target.FileInfo.FileSize, 10);
    EXPECT_GT(target.FileInfo.FileDate, 40000);  // some time after 2009
}

TEST(DocumentBuilder, GivesItemsTheKindAndTypeOfTheirElement)
{
    struct Case {
        ElementName name;
        const char* text;
        unsigned kind;
        unsigned itemType;
    };
    // Kind and ItemType are compared as numbers through NumberOf; each element gets its own item,
    // whose address ItemOf must return.
    const Case cases[] = {
        {ElementName::document, "document", 1, 4}, {ElementName::waypoints, "waypoints", 1, 4},
        {ElementName::wpt, "wpt", 0, 0},           {ElementName::routes, "routes", 1, 4},
        {ElementName::rte, "rte", 1, 1},           {ElementName::rtewpt, "rtewpt", 0, 1},
        {ElementName::tracks, "tracks", 1, 4},     {ElementName::trk, "trk", 1, 2},
        {ElementName::trkseg, "trkseg", 1, 3},     {ElementName::trkwpt, "trkwpt", 0, 3},
        {ElementName::fol, "fol", 1, 4},           {ElementName::ukn, "ukn", 2, 4},
    };
    ReadTarget target;
    Read read(target);
    for (const Case& c : cases) {
        auto [element, item] = read.mod.AddItemElement(read.root, c.name, "x");
        EXPECT_EQ(ElementNameText(c.name), c.text);
        EXPECT_EQ(read.mod.NameOf(element), c.name);
        EXPECT_EQ(NumberOf(item.Kind), c.kind) << c.text;
        EXPECT_EQ(NumberOf(item.ItemType), c.itemType) << c.text;
        EXPECT_EQ(read.mod.ItemOf(element), &item);
        // Fields the reader does not fill.
        EXPECT_EQ(item.Description, "");
        EXPECT_EQ(item.Time.Valid, 0);
        EXPECT_FALSE(item.Children);
    }
}

TEST(DocumentBuilder, MakesEachGroupOnceBelowTheRoot)
{
    ReadTarget target;
    Read read(target);
    const Element wpts = read.mod.EnsureGroup(ElementName::waypoints);
    const Element trks = read.mod.EnsureGroup(ElementName::tracks);
    // A second call returns the existing group rather than making another.
    EXPECT_EQ(read.mod.EnsureGroup(ElementName::waypoints), wpts);
    EXPECT_EQ(read.mod.Parent(wpts), read.root);
    EXPECT_EQ(read.mod.FindChild(read.root, ElementName::tracks), trks);
    EXPECT_EQ(read.mod.FindChild(read.root, ElementName::routes), Element::None);
    EXPECT_EQ(read.mod.ItemOf(wpts)->Name, "Waypoints");
    EXPECT_EQ(read.mod.ItemOf(trks)->Name, "Tracks");
    EXPECT_EQ(read.mod.ItemOf(read.mod.EnsureGroup(ElementName::routes))->Name, "Routes");
    // A group made here has no Children list, which is why its label carries no count, unlike the
    // routes group given one in GroupWithAChildrenListCountsItems.
    EXPECT_FALSE(read.mod.ItemOf(wpts)->Children);
    EXPECT_THROW(read.mod.EnsureGroup(ElementName::wpt), std::invalid_argument);
    // A new document starts without groups.
    const Element root = read.mod.NewGeoDocument();
    EXPECT_EQ(read.mod.FirstChild(root), Element::None);
    // EnsureGroup makes the group again under the new root.
    EXPECT_NE(read.mod.EnsureGroup(ElementName::waypoints), Element::None);
}

TEST(DocumentBuilder, RefusesForeignHandles)
{
    ReadTarget target;
    DocumentBuilder mod(target);
    // Before NewGeoDocument there is no element at all, so even handle 0 is out of range, and
    // EnsureGroup fails with logic_error because there is no root to put the group under.
    EXPECT_THROW(mod.AddElement(Element{0}, ElementName::wpt), std::out_of_range);  // no document
    EXPECT_THROW(mod.EnsureGroup(ElementName::waypoints), std::logic_error);
    const Element root = mod.NewGeoDocument();
    // After NewGeoDocument only the root exists, so element 7 and item 5 are foreign; the root has
    // no item yet, so item 1 is refused and ItemOf gives null.
    EXPECT_THROW(mod.AddElement(Element{7}, ElementName::wpt), std::out_of_range);
    EXPECT_THROW(mod.AddElement(root, ElementName::wpt, ItemHandle{5}), std::out_of_range);
    EXPECT_THROW(mod.SetItemId(root, ItemHandle{1}), std::out_of_range);
    EXPECT_THROW(mod.Item(ItemHandle::None), std::out_of_range);
    EXPECT_EQ(mod.ItemOf(root), nullptr);
    // CloseGeoDocument drops the document, so even the root handle is refused afterwards.
    mod.CloseGeoDocument();
    EXPECT_THROW(mod.FirstChild(root), std::out_of_range);
    EXPECT_EQ(mod.DocumentElement(), Element::None);
}

TEST(DocumentBuilder, KeepsChildrenInTheOrderAdded)
{
    ReadTarget target;
    Read read(target);
    // a1 is added between b and c to show that a grandchild does not join the root's chain of
    // siblings.
    const Element a = read.mod.AddElement(read.root, ElementName::fol);
    const Element b = read.mod.AddElement(read.root, ElementName::wpt);
    const Element a1 = read.mod.AddElement(a, ElementName::ukn);
    const Element c = read.mod.AddElement(read.root, ElementName::rte);
    EXPECT_EQ(read.mod.FirstChild(read.root), a);
    EXPECT_EQ(read.mod.NextSibling(a), b);
    EXPECT_EQ(read.mod.NextSibling(b), c);
    EXPECT_EQ(read.mod.NextSibling(c), Element::None);
    EXPECT_EQ(read.mod.FirstChild(a), a1);
    EXPECT_EQ(read.mod.Parent(a1), a);
    EXPECT_EQ(read.mod.FindChild(read.root, ElementName::wpt), b);
}

// Items and elements are stored in blocks of 4096: a track longer than
// that keeps every item where its Children entry and tree node point.
TEST(DocumentBuilder, ItemsStayPutAcrossStorageBlocks)
{
    // Two full blocks and seven more, so the points span three blocks of each store.
    constexpr int Points = 2 * 4096 + 7;
    ReadTarget target;
    {
        Read read(target);
        const Element trks = read.mod.EnsureGroup(ElementName::tracks);
        auto [trk, track] = read.mod.AddItemElement(trks, ElementName::trk, "Long");
        auto [seg, segment] = read.mod.AddItemElement(trk, ElementName::trkseg, "Segment 1");
        track.AddChild(segment);
        std::vector<Element> elements;
        for (int i = 1; i <= Points; ++i) {
            auto [pt, point] = AddPoint(read.mod, seg, ElementName::trkwpt, "Point " + std::to_string(i));
            point.Coord = {"0." + std::to_string(i), "8.5", "0"};
            segment.AddChild(point);
            elements.push_back(pt);
        }
        for (int i = 0; i < Points; i += 997) {
            // Every 997th point is sampled: the item at the element must be the same object the
            // segment's Children list holds, so items were not moved when later blocks were added.
            EXPECT_EQ(read.mod.ItemOf(elements[i]), (*segment.Children)[i]);
            EXPECT_EQ(read.mod.Parent(elements[i]), seg);
        }
        EXPECT_EQ(read.mod.NextSibling(elements.back()), Element::None);
        // One past the last item and element is refused.
        EXPECT_THROW(read.mod.Item(ItemHandle{Points + 5}), std::out_of_range);
        EXPECT_THROW(read.mod.NameOf(Element{Points + 4}), std::out_of_range);
        read.mod.FillItemTree();
    }
    const ItemTree& tree = target.ItemTree;
    // First node, then Tracks, then the track Long, then its first segment.
    const ItemTree::NodeId segmentNode = tree.Child(tree.Child(tree.Child(tree.FirstNode(), 0), 0), 0);
    EXPECT_EQ(tree.Label(segmentNode), "Segment 1 (" + std::to_string(Points) + " points)");
    ASSERT_EQ(tree.ChildCount(segmentNode), static_cast<std::size_t>(Points));
    const std::vector<GeoItem*>& points = *tree.Item(segmentNode)->Children;
    // Each point's node must hold the item in the same row of Children, and its latitude ties it
    // to the order it was made in.
    for (int i = 0; i < Points; ++i) {
        const ItemTree::NodeId node = tree.Child(segmentNode, i);
        ASSERT_EQ(tree.Item(node), points[i]) << i;
        ASSERT_EQ(points[i]->Coord.Lat, "0." + std::to_string(i + 1)) << i;
    }
    EXPECT_EQ(tree.Label(tree.Child(segmentNode, Points - 1)), "Point " + std::to_string(Points));
}

TEST(FillItemTree, NoElementsGiveTheRootAndFileInformation)
{
    ReadTarget target;
    Read read(target);
    read.mod.FillItemTree();
    // With no elements the root node has only the file information branch below it.
    EXPECT_EQ(Outline(target.ItemTree), std::string("GPS device [11]\n") + InfoBranch);
}

TEST(FillItemTree, MirrorsTheDocumentWithLabelsAndIcons)
{
    ReadTarget target;
    Read read(target);
    DocumentBuilder& mod = read.mod;
    const Element wpts = mod.EnsureGroup(ElementName::waypoints);
    AddPoint(mod, wpts, ElementName::wpt, "Summit");
    AddPoint(mod, wpts, ElementName::wpt, "");        // shown as "<noname>"
    AddPoint(mod, wpts, ElementName::wpt, "noname");  // shown as it is
    const Element rtes = mod.EnsureGroup(ElementName::routes);
    auto [rte, route] = mod.AddItemElement(rtes, ElementName::rte, "Lake loop");
    auto [rtewpt, point] = AddPoint(mod, rte, ElementName::rtewpt, "Start");
    route.AddChild(point);
    auto [empty, emptyRoute] = mod.AddItemElement(rtes, ElementName::rte, "No points");
    // EnsureChildren gives an empty list, and the label of a route with no points shows no count.
    emptyRoute.EnsureChildren();
    const Element trks = mod.EnsureGroup(ElementName::tracks);
    auto [trk, track] = mod.AddItemElement(trks, ElementName::trk, "Morning run");
    // Segment names come from the track's count before each is added, and point names from the
    // segment's count, so names restart at Point 1 in each segment; segment 2 gets one point to
    // test the singular label.
    for (int s = 1; s <= 3; ++s) {
        auto [seg, segment] =
            mod.AddItemElement(trk, ElementName::trkseg, "Segment " + std::to_string(track.ChildCount() + 1));
        for (int p = 0; p < (s == 2 ? 1 : 2); ++p) {
            auto [pt, trackPoint] =
                AddPoint(mod, seg, ElementName::trkwpt, "Point " + std::to_string(segment.ChildCount() + 1));
            segment.AddChild(trackPoint);
        }
        track.AddChild(segment);
    }
    mod.FillItemTree();
    EXPECT_EQ(Outline(target.ItemTree), std::string("GPS device [11]\n"
                                                    "  Waypoints [0]\n"
                                                    "    Summit [1]\n"
                                                    "    <noname> [1]\n"
                                                    "    noname [1]\n"
                                                    "  Routes [0]\n"
                                                    "    Lake loop (1 point) [2]\n"
                                                    "      Start [4]\n"
                                                    "    No points [2]\n"
                                                    "  Tracks [0]\n"
                                                    "    Morning run (3 segments) [3]\n"
                                                    "      Segment 1 (2 points) [5]\n"
                                                    "        Point 1 [4]\n"
                                                    "        Point 2 [4]\n"
                                                    "      Segment 2 (1 point) [5]\n"
                                                    "        Point 1 [4]\n"
                                                    "      Segment 3 (2 points) [5]\n"
                                                    "        Point 1 [4]\n"
                                                    "        Point 2 [4]\n") +
                                            InfoBranch);
    // 19 lines of the document plus the 6 of the file information branch.
    EXPECT_EQ(target.ItemTree.NodeCount(), 19u + 6u);
}

TEST(FillItemTree, KmlShapesUseTheDocumentIconAndOtherIcons)
{
    ReadTarget target;
    Read read(target);
    DocumentBuilder& mod = read.mod;
    mod.ItemOf(read.root)->Name = "";  // the root shows its name as it is
    auto [folder, folderItem] = mod.AddItemElement(read.root, ElementName::fol, "Folder");
    auto [nested, nestedItem] = mod.AddItemElement(folder, ElementName::document, "Inner");
    mod.AddItemElement(nested, ElementName::ukn, "Overlay");
    AddPoint(mod, nested, ElementName::wpt, "Pin");
    // Pairs outside the table get icon 6.
    auto [odd, oddItem] = AddPoint(mod, folder, ElementName::wpt, "Odd point");
    oddItem.ItemType = static_cast<ItemType>(7);
    auto [odd2, oddItem2] = mod.AddItemElement(folder, ElementName::rte, "Odd container");
    oddItem2.ItemType = static_cast<ItemType>(9);
    // Odd point is also put in the container's Children, yet it keeps its own node under Folder
    // and the container's label shows no count.
    oddItem2.AddChild(oddItem);
    // DocumentIcon applies to every document element, the root and the nested Inner alike, as the
    // two [10] lines show.
    mod.DocumentIcon = ItemIcon::KmlDocument;
    mod.FillItemTree();
    EXPECT_EQ(Outline(target.ItemTree), std::string(" [10]\n"
                                                    "  Folder [0]\n"
                                                    "    Inner [10]\n"
                                                    "      Overlay [6]\n"
                                                    "      Pin [1]\n"
                                                    "    Odd point [6]\n"
                                                    "    Odd container [6]\n") +
                                            InfoBranch);
}

TEST(FillItemTree, GroupWithAChildrenListCountsItems)
{
    // The itinerary reader's "Routes" group lists its one route.
    ReadTarget target;
    Read read(target);
    const Element rtes = read.mod.EnsureGroup(ElementName::routes);
    auto [rte, route] = read.mod.AddItemElement(rtes, ElementName::rte, "Trip");
    // With a Children list the group's label counts its entries and calls them items.
    read.mod.ItemOf(rtes)->AddChild(route);
    read.mod.FillItemTree();
    const ItemTree& tree = target.ItemTree;
    const ItemTree::NodeId groupNode = tree.Child(tree.FirstNode(), 0);
    EXPECT_EQ(tree.Label(groupNode), "Routes (1 item)");
}

TEST(FillItemTree, ElementsWithoutItemGetNoNode)
{
    ReadTarget target;
    DocumentBuilder mod(target);
    mod.SetFileInfo(Fixture);
    mod.FileInfo().FormatName = "Test format";
    const Element root = mod.NewGeoDocument();  // the root keeps no item
    const Element bare = mod.AddElement(root, ElementName::fol);
    AddPoint(mod, bare, ElementName::wpt, "Orphan");
    AddPoint(mod, root, ElementName::wpt, "Kept");
    mod.FillItemTree();
    // The child of the element without node has no parent node: top level.
    EXPECT_EQ(Outline(target.ItemTree),
              std::string("Document [11]\n  Kept [1]\n") + InfoBranch + "Orphan [1]\n");
    const ItemTree& tree = target.ItemTree;
    // The document node and Orphan are the two top-level nodes; the first node still shows the
    // label Document but holds no item.
    EXPECT_EQ(tree.ChildCount(ItemTree::InvisibleRoot), 2u);
    EXPECT_EQ(tree.Item(tree.FirstNode()), nullptr);
}

// Points whose coordinates do not read get no node and leave the Children
// lists of their route or segment; the read says how many there were.
TEST(FillItemTree, PointsWithoutAValidPositionAreSkippedAndCounted)
{
    ReadTarget target;
    target.Warnings = {"left from an earlier read"};
    Read read(target);
    // The builder's constructor clears warnings left by an earlier read.
    EXPECT_TRUE(target.Warnings.empty());
    DocumentBuilder& mod = read.mod;
    const Element wpts = mod.EnsureGroup(ElementName::waypoints);
    // Latitudes from -90 to 90 and longitudes from -180 to 180 are kept, bounds included, and
    // exponent forms read; empty, out-of-range, nan, inf and malformed numbers do not, so seven of
    // these ten are dropped.
    const struct {
        const char* lat;
        const char* lon;
        bool kept;
    } points[] = {
        {"47.3", "8.5", true},   {"4.73e1", "8.5E0", true}, {"-90", "180", true},  {"", "8.5", false},
        {"91", "8.5", false},    {"47.3", "-180.5", false}, {"nan", "8.5", false}, {"47.3", "inf", false},
        {"1.2.3", "8.5", false}, {"-", "+", false},
    };
    for (const auto& p : points)
        mod.AddItemElement(wpts, ElementName::wpt, std::string(p.lat) + "/" + p.lon).item.Coord = {
            p.lat, p.lon, "0"};
    const Element rtes = mod.EnsureGroup(ElementName::routes);
    auto [rte, route] = mod.AddItemElement(rtes, ElementName::rte, "Route");
    // x and y do not read, so two of the four route points are dropped, making nine skipped points
    // with the seven waypoints.
    for (const char* lat : {"1", "x", "2", "y"}) {
        auto made = mod.AddItemElement(rte, ElementName::rtewpt, lat);
        made.item.Coord = {lat, "3", "0"};
        route.AddChild(made.item);
    }
    mod.FillItemTree();
    EXPECT_EQ(Outline(target.ItemTree), std::string("GPS device [11]\n"
                                                    "  Waypoints [0]\n"
                                                    "    47.3/8.5 [1]\n"
                                                    "    4.73e1/8.5E0 [1]\n"
                                                    "    -90/180 [1]\n"
                                                    "  Routes [0]\n"
                                                    "    Route (2 points) [2]\n"
                                                    "      1 [4]\n"
                                                    "      2 [4]\n") +
                                            InfoBranch);
    // The dropped points are removed from the route's Children, so point 2 is now at row 1.
    ASSERT_EQ(route.ChildCount(), 2u);
    EXPECT_EQ((*route.Children)[1]->Name, "2");
    EXPECT_EQ(target.Warnings, std::vector<std::string>{SkippedPointsWarning(9)});

    // A warning is given once however often it is added.
    mod.AddWarning(WarningEndedEarly);
    mod.AddWarning(WarningEndedEarly);
    // The skipped-points warning and the one early-end warning make two.
    EXPECT_EQ(target.Warnings.size(), 2u);
    // The warning text is singular for one point.
    EXPECT_EQ(SkippedPointsWarning(1).rfind("1 point was skipped: ", 0), 0u);
}

TEST(FillItemTree, NodeLookupsAgree)
{
    ReadTarget target;
    Read read(target);
    const Element wpts = read.mod.EnsureGroup(ElementName::waypoints);
    for (int i = 0; i < 5; ++i)
        AddPoint(read.mod, wpts, ElementName::wpt, "W" + std::to_string(i));
    read.mod.FillItemTree();
    const ItemTree& tree = target.ItemTree;
    const ItemTree::NodeId group = tree.Child(tree.FirstNode(), 0);
    // Parent, Row and Child must agree for each row of the group.
    for (std::size_t row = 0; row < tree.ChildCount(group); ++row) {
        const ItemTree::NodeId node = tree.Child(group, row);
        EXPECT_EQ(tree.Parent(node), group);
        EXPECT_EQ(tree.Row(node), row);
        EXPECT_EQ(tree.Item(node)->Name, "W" + std::to_string(row));
    }
    EXPECT_EQ(tree.Parent(tree.FirstNode()), ItemTree::InvisibleRoot);
    // Rows run 0 to 4, so 5 is refused, as is an unknown node id.
    EXPECT_THROW(tree.Child(group, 5), std::out_of_range);
    EXPECT_THROW(tree.Label(9999), std::out_of_range);
}

TEST(FillItemTree, NodeWithMostChildrenIsFoundAtAnyDepth)
{
    ReadTarget target;
    // An empty tree has no such node.
    EXPECT_EQ(target.ItemTree.NodeWithMostChildren(), ItemTree::NoNode);
    Read read(target);
    DocumentBuilder& mod = read.mod;
    const Element wpts = mod.EnsureGroup(ElementName::waypoints);
    for (int i = 0; i < 30; ++i)
        AddPoint(mod, wpts, ElementName::wpt, "W" + std::to_string(i));
    const Element trks = mod.EnsureGroup(ElementName::tracks);
    auto [trk, track] = mod.AddItemElement(trks, ElementName::trk, "Run");
    // Two segments: the second, deepest in the tree and last, has the most.
    for (const int points : {30, 31}) {
        auto [seg, segment] = mod.AddItemElement(trk, ElementName::trkseg, "Segment");
        for (int p = 0; p < points; ++p) {
            auto [pt, trackPoint] = AddPoint(mod, seg, ElementName::trkwpt, "P");
            segment.AddChild(trackPoint);
        }
        track.AddChild(segment);
    }
    mod.FillItemTree();
    const ItemTree& tree = target.ItemTree;
    const ItemTree::NodeId most = tree.NodeWithMostChildren();
    ASSERT_NE(most, ItemTree::NoNode);
    // The waypoints group and the first segment have 30 children each, so only the second
    // segment's 31 is the single largest count.
    EXPECT_EQ(tree.ChildCount(most), 31u);
    EXPECT_EQ(tree.Label(most), "Segment (31 points)");
}

TEST(FillItemTree, FailedOrUnstartedReadsLeaveThePreviousTree)
{
    ReadTarget target;
    {
        Read read(target);
        AddPoint(read.mod, read.root, ElementName::wpt, "First file");
        read.mod.FillItemTree();
    }
    const std::string before = Outline(target.ItemTree);
    {
        DocumentBuilder mod(target);  // a reader that fails after creating its module
        mod.FillItemTree();           // no document: nothing happens
    }
    {
        Read read(target);  // a reader that builds but fails before filling
        AddPoint(read.mod, read.root, ElementName::wpt, "Second file");
    }
    // Neither the builder without a document nor the one destroyed before FillItemTree changed the
    // tree, which still lists the first file.
    EXPECT_EQ(Outline(target.ItemTree), before);
    EXPECT_NE(before.find("First file"), std::string::npos);
}

TEST(ItemTree, SharedItemsOutliveTheTreeAndWeakOnesExpire)
{
    ReadTarget target;
    ItemRef route;
    std::weak_ptr<GeoItem> watched;
    {
        Read read(target);
        auto [rte, routeItem] = read.mod.AddItemElement(read.root, ElementName::rte, "R");
        for (int i = 1; i <= 2; ++i) {
            auto [p, point] = AddPoint(read.mod, rte, ElementName::rtewpt, "P" + std::to_string(i));
            routeItem.AddChild(point);
        }
        read.mod.FillItemTree();
    }
    const ItemTree& tree = target.ItemTree;
    const ItemTree::NodeId routeNode = tree.Child(tree.FirstNode(), 0);
    // SharedItem gives an owning handle to a node's item; the route is held strongly and its first
    // point only weakly.
    route = tree.SharedItem(routeNode);
    watched = tree.SharedItem(tree.Child(routeNode, 0));
    EXPECT_EQ(tree.SharedItem(tree.Child(tree.FirstNode(), 1)), nullptr);  // "File information"

    target.ItemTree.ClearItemTree();
    EXPECT_TRUE(target.ItemTree.Empty());
    EXPECT_EQ(target.ItemTree.FirstNode(), ItemTree::NoNode);
    // The route and its points are still there for whoever holds the route.
    ASSERT_EQ(route->ChildCount(), 2u);
    EXPECT_EQ((*route->Children)[1]->Name, "P2");
    EXPECT_FALSE(watched.expired());
    // Releasing the route releases its point, so after the clear the held route was what kept the
    // point alive.
    route.reset();
    EXPECT_TRUE(watched.expired());
}

TEST(ItemTree, ReportsChangesAroundFillAndClear)
{
    ReadTarget target;
    std::string events;
    // The first handler adds < and the second >, so each pair is one reported change.
    target.ItemTree.SetChangeHandlers([&] { events += "<"; }, [&] { events += ">"; });
    {
        Read read(target);
        read.mod.FillItemTree();  // clears, then fills
    }
    target.ItemTree.ClearItemTree();
    // Three pairs: two from the fill and one from the explicit clear.
    EXPECT_EQ(events, "<><><>");
}

}  // namespace
}  // namespace geodoc
