// Routes, tracks and track segments of an opened file shown as lines of
// points on the terrain.
#include <optional>

#include "engine/land.h"
#include "geodoc/geo_item.h"
#include "util/number_text.h"

namespace engine {
namespace {

// Routes with fewer points show the names of all of them.
constexpr std::size_t AllNamesBelow = 200;
constexpr std::uint32_t EndColour = ColourOf(0, 255, 255);
constexpr std::uint32_t MiddleColour = ColourOf(166, 202, 240);

}  // namespace

std::unique_ptr<WayPoint> MakeItemPoint(const geodoc::ItemRef& item, bool first, bool last)
{
    auto point = std::make_unique<WayPoint>();
    const std::optional<double> lat = util::ParseLatitude(item->Coord.Lat.view());
    const std::optional<double> lon = util::ParseLongitude(item->Coord.Lon.view());
    const std::optional<double> alt = util::ParseDouble(item->Coord.Alt.view());
    // A position that does not read puts the point at 0, 0, 0 m.
    if (lat && lon && alt) {
        point->Lat = *lat;
        point->Lon = *lon;
        point->Alt = *alt;
    }
    point->Name = PointName(item->Name.view(), point->Lat, point->Lon);
    point->AltKind = AltAboveSea;
    const bool end = first || last;
    SetColour(*point, end ? EndColour : MiddleColour);
    point->Icon = end ? IconSphere : IconNone;
    point->PointKind = PointKind::GroupPoint;
    point->Item = item;
    return point;
}

ItemGroup* Land::AddItemGroup(const geodoc::ItemRef& item)
{
    if (!item || item->ChildCount() == 0)
        return nullptr;
    auto group = std::make_unique<ItemGroup>();
    group->Source = item;
    // Children belong to the same read as the item: references to them keep
    // that read alive just as the item's does.
    auto ref = [&item](geodoc::GeoItem* child) { return geodoc::ItemRef(item, child); };
    const std::vector<geodoc::GeoItem*>& children = *item->Children;
    if (item->ItemType == geodoc::ItemType::Track) {
        // Every point of the first segment counts as first, of the last as last.
        const std::size_t m = children.size();
        for (std::size_t s = 0; s < m; ++s) {
            geodoc::GeoItem* segment = children[s];
            if (segment->Children)
                for (geodoc::GeoItem* p : *segment->Children) {
                    group->Points.push_back(MakeItemPoint(ref(p), s == 0, s == m - 1));
                    p->OnMap = 1;
                }
            segment->OnMap = 1;
        }
    } else {
        const std::size_t n = children.size();
        for (std::size_t i = 0; i < n; ++i) {
            group->Points.push_back(MakeItemPoint(ref(children[i]), i == 0, i == n - 1));
            children[i]->OnMap = 1;
        }
        if (item->ItemType == geodoc::ItemType::Route)
            group->ShowAllNames = group->Points.size() < AllNamesBelow ? 1 : 0;
    }
    ItemGroups.push_back(std::move(group));
    return ItemGroups.back().get();
}

}  // namespace engine
