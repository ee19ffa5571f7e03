// Lines of loaded routes and tracks: their points, colours, symbols and
// names, and what is drawn of them.
#include <gtest/gtest.h>

#include <QStandardPaths>

#include "engine/colour_ramp.h"
#include "fake_tiles.h"
#include "geodoc/item_store.h"
#include "geodoc/point_numbers.h"
#include "land_harness.h"

namespace enginetest {
namespace {

using engine::ItemGroup;
using geodoc::GeoItem;
using geodoc::ItemRef;

// Packed with ColourOf as WayPoint::Colour holds them; LightBlue's 166, 202, 240 is also the pixel
// colour searched for in the drawn frames.
constexpr std::uint32_t Cyan = engine::ColourOf(0, 255, 255);
constexpr std::uint32_t LightBlue = engine::ColourOf(166, 202, 240);

// Items of one made-up read, shared the way the open-file window shares them.
class Items {
public:
    // Coordinates go in as text, so a test can give one that does not read as a number, as the
    // longitude "x" below does.
    ItemRef Point(const char* name, const char* lat, const char* lon, const char* alt = "0")
    {
        GeoItem& item = store_->At(store_->New());
        item.Name = name;
        item.Coord = {lat, lon, alt};
        item.ItemType = geodoc::ItemType::RoutePoint;
        geodoc::MakePointNumbers(item);
        return Ref(item);
    }
    // The order of children sets the order the tests expect for the line's points, as in the
    // three-segment track.
    ItemRef Container(geodoc::ItemType type, const std::vector<ItemRef>& children)
    {
        GeoItem& item = store_->At(store_->New());
        item.Kind = geodoc::ItemKind::Container;
        item.ItemType = type;
        for (const ItemRef& child : children)
            item.AddChild(*child);
        return Ref(item);
    }
    // A route of n points going north from -18.3, -69.5.
    ItemRef Route(int n)
    {
        // Latitude rises 0.0005 degrees per point, written by std::to_string with six decimals:
        // point 2 is at "-18.299000".
        std::vector<ItemRef> points;
        for (int i = 0; i < n; ++i) {
            const std::string lat = std::to_string(-18.3 + i * 0.0005);
            points.push_back(Point(("p" + std::to_string(i)).c_str(), lat.c_str(), "-69.5"));
        }
        return Container(geodoc::ItemType::Route, points);
    }

private:
    // Each ref shares the store's ownership, so a ref held elsewhere keeps the item alive after
    // this object lets go; GroupsKeepTheirItemsAlive depends on it.
    ItemRef Ref(GeoItem& item) { return ItemRef(store_, &item); }
    std::shared_ptr<geodoc::ItemStore> store_ = std::make_shared<geodoc::ItemStore>();
};

class ItemGroups : public testing::Test {
protected:
    static void SetUpTestSuite() { QStandardPaths::setTestModeEnabled(true); }
    FakeTiles tiles;
    // Declared after tiles, so the chain is made from fake tiles already built.
    std::unique_ptr<tiles::TileChain> chain = MakeChain(tiles);
    Items items;
};

TEST_F(ItemGroups, RoutesShowAllNamesBelowTwoHundredPoints)
{
    LandHarness h(*chain);
    // Each pair is a point count and the expected ShowAllNames: 199 points show all names, 200 do
    // not, and two points, both of them ends, do.
    for (const auto& [n, all] : {std::pair{199, 1}, std::pair{200, 0}, std::pair{2, 1}}) {
        const ItemRef route = items.Route(n);
        const ItemGroup* group = h.Land().Shown().ShowLine(route);
        ASSERT_NE(group, nullptr);
        EXPECT_EQ(group->Points.size(), static_cast<std::size_t>(n));
        EXPECT_EQ(group->ShowAllNames, all) << n;
        EXPECT_EQ(group->Source, route);
        // Ends cyan with spheres, the rest light blue without symbols.
        EXPECT_EQ(group->Points.front()->Colour, Cyan);
        EXPECT_EQ(group->Points.front()->Icon, engine::IconSphere);
        EXPECT_EQ(group->Points.back()->Colour, Cyan);
        if (n > 2) {
            EXPECT_EQ(group->Points[1]->Colour, LightBlue);
            EXPECT_EQ(group->Points[1]->Icon, engine::IconNone);
        }
        for (const GeoItem* child : *route->Children)
            ASSERT_TRUE(h.Land().Shown().IsShown(child));
    }
    // Each ShowLine adds a line, so the three routes of the loop are all still shown.
    EXPECT_EQ(h.Land().Shown().Lines().size(), 3u);
}

TEST_F(ItemGroups, TrackEndsFollowTheSegments)
{
    LandHarness h(*chain);
    auto segment = [&](int n) {
        std::vector<ItemRef> points;
        for (int i = 0; i < n; ++i)
            points.push_back(items.Point("t", "-18.3", "-69.5"));
        return items.Container(geodoc::ItemType::Segment, points);
    };
    // One segment: every point is first and last.
    const ItemRef single = items.Container(geodoc::ItemType::Track, {segment(4)});
    const ItemGroup* one = h.Land().Shown().ShowLine(single);
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(one->ShowAllNames, 0);
    for (const auto& p : one->Points) {
        EXPECT_EQ(p->Colour, Cyan);
        EXPECT_EQ(p->Icon, engine::IconSphere);
        EXPECT_EQ(p->PointKind, engine::PointKind::GroupPoint);
    }
    // Three segments: the first and the last are cyan throughout.
    const ItemRef three = items.Container(geodoc::ItemType::Track, {segment(2), segment(3), segment(2)});
    const ItemGroup* group = h.Land().Shown().ShowLine(three);
    ASSERT_EQ(group->Points.size(), 7u);
    // Segments of 2, 3 and 2 points: the first and last segments are cyan throughout and the
    // middle one light blue, even at its own ends.
    const std::uint32_t expected[] = {Cyan, Cyan, LightBlue, LightBlue, LightBlue, Cyan, Cyan};
    for (std::size_t i = 0; i < 7; ++i)
        EXPECT_EQ(group->Points[i]->Colour, expected[i]) << i;
    for (const GeoItem* s : *three->Children) {
        EXPECT_TRUE(h.Land().Shown().IsShown(s));
        for (const GeoItem* p : *s->Children)
            EXPECT_TRUE(h.Land().Shown().IsShown(p));
    }
}

TEST_F(ItemGroups, PointsOfUnreadablePositionsAndNamesAndEmptyItems)
{
    LandHarness h(*chain);
    // The first point checks trimming and a height above sea; the second has an unreadable
    // longitude and no name.
    const ItemRef route = items.Container(
        geodoc::ItemType::Route,
        {items.Point("  Camp  ", "-18.3", "-69.5", "3500.5"), items.Point("", "-18.3", "x", "1")});
    const ItemGroup* group = h.Land().Shown().ShowLine(route);
    ASSERT_NE(group, nullptr);
    const engine::WayPoint& camp = *group->Points[0];
    EXPECT_EQ(camp.Name, "Camp");
    EXPECT_DOUBLE_EQ(camp.Alt, 3500.5);
    EXPECT_EQ(camp.AltKind, engine::AltAboveSea);
    const engine::WayPoint& bad = *group->Points[1];
    // One unreadable coordinate zeroes the whole position, the readable latitude and height
    // included, and the empty name becomes that position written out.
    EXPECT_EQ(bad.Lat, 0);
    EXPECT_EQ(bad.Lon, 0);
    EXPECT_EQ(bad.Alt, 0);
    EXPECT_EQ(bad.Name, "0\u00B0 0.0' N 0\u00B0 0.0' E");
    // A route without points gives no group and adds no line, so only the first route is counted.
    EXPECT_EQ(h.Land().Shown().ShowLine(items.Container(geodoc::ItemType::Route, {})), nullptr);
    EXPECT_EQ(h.Land().Shown().Lines().size(), 1u);
}

TEST_F(ItemGroups, GroupsKeepTheirItemsAlive)
{
    LandHarness h(*chain);
    std::weak_ptr<GeoItem> watch;
    {
        // Inside the scope the only refs are route and the old Items; once both are gone, only the
        // shown group can keep the item.
        const ItemRef route = items.Route(3);
        watch = route;
        h.Land().Shown().ShowLine(route);
        items = Items();  // the window lets go of the read
    }
    EXPECT_FALSE(watch.expired());
    // Clearing the lines drops the last ref, and the item goes.
    h.Land().Shown().ClearLines();
    EXPECT_TRUE(watch.expired());
}

// The layer is the record of what is shown: each item once, found by the
// item, and forgotten when hidden, cleared or detached.
TEST_F(ItemGroups, ShownItemsAreKeptUnderTheirItem)
{
    engine::ShownLayer layer;
    const ItemRef wp = items.Point("wp", "-18.3", "-69.5", "4000");
    const ItemRef route = items.Route(3);
    const GeoItem* first = route->Children->front();

    // The position is passed longitude first: -69.5, then -18.3.
    const engine::WayPoint* point = layer.ShowPoint(wp, 0x00FF00, 4000, -69.5, -18.3);
    ASSERT_NE(point, nullptr);
    EXPECT_EQ(point->PointKind, engine::PointKind::LoadedWaypoint);
    EXPECT_EQ(point->Item, wp);
    EXPECT_EQ(layer.ShowPoint(wp, 0x00FF00, 4000, -69.5, -18.3), nullptr);  // once only
    EXPECT_EQ(layer.ShownPoint(wp.get()), point);
    const ItemGroup* line = layer.ShowLine(route);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(layer.ShowLine(route), nullptr);
    EXPECT_EQ(layer.ShownLine(route.get()), line);
    // Lookups are by item and by kind: a point is not found as a line, nor a route as a point,
    // while IsShown also finds a route's own children.
    EXPECT_EQ(layer.ShownLine(wp.get()), nullptr);
    EXPECT_EQ(layer.ShownPoint(route.get()), nullptr);
    EXPECT_TRUE(layer.IsShown(wp.get()));
    EXPECT_TRUE(layer.IsShown(route.get()));
    EXPECT_TRUE(layer.IsShown(first));

    // Laid on the ground: height 0 above it, to be set on it afresh.
    ASSERT_TRUE(layer.LayPointOnGround(wp.get()));
    EXPECT_EQ(point->AltKind, engine::AltAboveGround);
    EXPECT_EQ(point->Alt, 0);
    EXPECT_FALSE(layer.LayPointOnGround(route.get()));
    ASSERT_TRUE(layer.LayLineOnGround(route.get()));
    EXPECT_EQ(line->Points[1]->AltKind, engine::AltAboveGround);

    // Hiding twice reports false the second time, and hiding a route forgets its children as well.
    EXPECT_TRUE(layer.HideLine(route.get()));
    EXPECT_FALSE(layer.HideLine(route.get()));
    EXPECT_FALSE(layer.IsShown(route.get()));
    EXPECT_FALSE(layer.IsShown(first));
    EXPECT_TRUE(layer.Lines().empty());
    EXPECT_TRUE(layer.HidePoint(wp.get()));
    EXPECT_FALSE(layer.IsShown(wp.get()));
    EXPECT_TRUE(layer.Points().empty());

    // Detached, what is shown stays drawn but answers for no item.
    layer.ShowPoint(wp, 0x00FF00, 4000, -69.5, -18.3);
    layer.ShowLine(route);
    layer.DetachItems();
    EXPECT_EQ(layer.Points().size(), 1u);
    EXPECT_EQ(layer.Lines().size(), 1u);
    EXPECT_FALSE(layer.IsShown(wp.get()));
    EXPECT_FALSE(layer.IsShown(first));
    EXPECT_EQ(layer.ShownPoint(wp.get()), nullptr);
    EXPECT_FALSE(layer.HideLine(route.get()));
    EXPECT_FALSE(layer.Points()[0]->Item);
}

TEST_F(ItemGroups, LinesAreDrawnOnTheGroundInTheirColours)
{
    LandHarness h(*chain);
    engine::Land& land = h.Land();
    // Points are cleared so that the colour counts below come from the route alone.
    land.Shown().ClearPoints();
    // A route across the view, 0.1 degree north of the target.
    std::vector<ItemRef> points;
    // Eleven points from longitude -69.55 to -69.45 in steps of 0.01, all at latitude -18.15.
    for (int i = 0; i <= 10; ++i) {
        const std::string lon = std::to_string(-69.55 + i * 0.01);
        points.push_back(items.Point("", "-18.15", lon.c_str()));
    }
    land.Shown().ShowLine(items.Container(geodoc::ItemType::Route, points));
    // MoveTo takes longitude first; the target lies 0.1 degree south of the route.
    land.MoveTo(-69.5, -18.25);
    ASSERT_TRUE(h.Settle());
    // After the cells settle, frames set the points on the ground; the checks expect the ground at
    // 3000 m, which each point's height must match.
    h.Frame();
    h.Frame();
    const ItemGroup& group = *land.Shown().Lines()[0];
    for (const auto& p : group.Points) {
        ASSERT_EQ(p->Clamped, 1);
        EXPECT_NEAR(p->Y * engine::MetresPerUnit, 3000, 1e-9);
        EXPECT_EQ(p->OnGround, 1);
    }
    h.SaveShot("route_on_ground");
    const QImage image = h.Image();
    int lightBlue = 0, cyan = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c(image.pixel(x, y));
            // Exact matches only: pixels blended with the terrain are not counted.
            lightBlue += c.red() == 166 && c.green() == 202 && c.blue() == 240;
            cyan += c.red() == 0 && c.green() == 255 && c.blue() == 255;
        }
    EXPECT_GT(lightBlue, 100);  // the line between the ends
    EXPECT_GT(cyan, 10);        // stems and names at the two ends
}

TEST_F(ItemGroups, ALineColouredByValueChangesColourAlongItsLength)
{
    LandHarness h(*chain);
    engine::Land& land = h.Land();
    land.Shown().ClearPoints();
    std::vector<ItemRef> points;
    for (int i = 0; i <= 10; ++i) {
        const std::string lon = std::to_string(-69.55 + i * 0.01);
        points.push_back(items.Point("", "-18.15", lon.c_str()));
    }
    const ItemRef route = items.Container(geodoc::ItemType::Route, points);
    engine::ShownLayer& layer = land.Shown();
    layer.ShowLine(route);
    // Blue at the west end through green and yellow to red at the east end.
    std::vector<std::uint32_t> colours;
    for (int i = 0; i <= 10; ++i)
        colours.push_back(engine::RampColour(i / 10.0));
    // Colours are refused when there is one too few for the points, and for an item that is a
    // point rather than a shown line.
    EXPECT_FALSE(layer.SetLineColours(route.get(), {colours.begin(), colours.end() - 1}));
    EXPECT_FALSE(layer.SetLineColours(points[0].get(), colours));
    ASSERT_TRUE(layer.SetLineColours(route.get(), colours));
    land.MoveTo(-69.5, -18.25);
    ASSERT_TRUE(h.Settle());
    // An empty list returns the line to its own colours; the frame drawn this way is the reference
    // for what changes.
    ASSERT_TRUE(layer.SetLineColours(route.get(), {}));
    h.Frame();
    h.Frame();
    const QImage own = h.Image();
    ASSERT_TRUE(layer.SetLineColours(route.get(), colours));
    h.Frame();
    h.SaveShot("route_coloured");
    const QImage coloured = h.Image();
    // The pixels that changed are the line's: where each hue of the ramp
    // lies along it, west to east, and what they were before.
    enum Hue { Blue, Green, Yellow, Red, Hues };
    double sumX[Hues] = {}, count[Hues] = {};
    int wasOwn = 0, changed = 0;
    for (int y = 0; y < coloured.height(); ++y)
        for (int x = 0; x < coloured.width(); ++x) {
            // Pixels the recolouring did not change are skipped, so only the line's are counted.
            if (coloured.pixel(x, y) == own.pixel(x, y))
                continue;
            ++changed;
            const QColor before(own.pixel(x, y)), p(coloured.pixel(x, y));
            wasOwn += before.red() == 166 && before.green() == 202 && before.blue() == 240;
            // Hues marks a pixel that matches none of the four tests, such as a blend between two
            // hues; those are left out of the sums.
            int hue = Hues;
            if (p.blue() > p.red() + 80 && p.blue() > p.green())
                hue = Blue;
            else if (p.green() > p.red() + 50 && p.green() > p.blue() + 50)
                hue = Green;
            else if (p.red() > 180 && p.green() > 150 && p.blue() < 100)
                hue = Yellow;
            else if (p.red() > p.green() + 100 && p.red() > p.blue() + 100)
                hue = Red;
            if (hue != Hues) {
                sumX[hue] += x;
                ++count[hue];
            }
        }
    EXPECT_GT(changed, 100);
    // The line's own light blue, shading into the cyan of its ends.
    EXPECT_GT(wasOwn, changed * 2 / 3);
    // An assert, so that no mean below divides by zero.
    for (int hue = Blue; hue < Hues; ++hue)
        ASSERT_GT(count[hue], 5) << hue;
    // The mean x of each hue must lie right of the one before it, blue to red, so the test expects
    // west to lie to the left on screen.
    for (int hue = Blue; hue < Red; ++hue)
        EXPECT_LT(sumX[hue] / count[hue], sumX[hue + 1] / count[hue + 1]) << hue;
}

}  // namespace
}  // namespace enginetest
