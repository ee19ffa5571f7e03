/*
 * Finds the regions around the eye by counting the near cities in the loaded cells of the 3 x 3
 * block around the current cell. The Count field of the shared region table serves as scratch
 * during the count. The result is then turned into the overlay's text lines.
 */
#include "places/nearest_regions.h"

#include <mutex>
#include <string>

namespace places {
namespace {

// Region codes the gazetteer leaves unknown.
bool KnownCode(const std::string& code)
{
    return !code.empty() && code != "nul";
}

}  // namespace

void CountNearestRegions(const std::vector<const engine::WorldUnit*>& cells, RegionList& regions,
                         NearestRegions& nearest)
{
    nearest.clear();
    for (const engine::WorldUnit* cell : cells) {
        for (const auto& place : cell->Places) {
            const engine::WayPoint& p = *place;
            if (p.PointKind != engine::PointKind::City || !p.City || !cell->Patches[p.Patch].Near)
                continue;
            const tiles::CityData& c = *p.City;
            if (!KnownCode(c.Country) || !KnownCode(c.Region))
                continue;
            const std::string key = c.Country + "." + c.Region;
            // Count ends as the number of near cities less one. Keys missing from the region table
            // are never listed, and the stored key is the table's own spelling.
            if (const auto seen = nearest.find(key); seen != nearest.end()) {
                ++seen->second->Count;
            } else if (const auto region = regions.find(key); region != regions.end()) {
                // The first city of a region lists it; only the later ones
                // count.
                nearest.emplace(region->first, region->second.get());
            }
        }
    }
    // With cities BO.04 x3 and BO.02 x1 the counts are 2 and 0, so BO.02 is dropped. Both branches
    // reset the counters, because the next count starts from the table's records as they are.
    if (nearest.size() >= 2) {
        for (auto it = nearest.begin(); it != nearest.end();) {
            if (it->second->Count == 0) {
                it = nearest.erase(it);
            } else {
                it->second->Count = 0;
                ++it;
            }
        }
    } else {
        for (auto& [key, region] : nearest)
            region->Count = 0;
    }
}

void UpdateNearestRegions(engine::Land& land, RegionList& regions, NearestRegions& nearest)
{
    std::vector<const engine::WorldUnit*> cells;
    for (int dr = -1; dr <= 1; ++dr) {
        for (int dc = -1; dc <= 1; ++dc) {
            const int row = land.CurrentCell().Row + dr, col = land.CurrentCell().Col + dc;
            if (!tiles::IsCellInGrid(row, col))
                continue;
            // The lock covers only reading the cell and its stage. A Ready cell's Places is no
            // longer appended to by the loader, so the count reads it after the lock is released.
            std::lock_guard lock(land.Cells().Lock());
            const engine::WorldUnit* cell = land.Cells().At(row, col);
            if (cell && cell->PlaceState == engine::PlaceStage::Ready)
                cells.push_back(cell);
        }
    }
    CountNearestRegions(cells, regions, nearest);
}

std::vector<std::string> NearestRegionLines(const NearestRegions& nearest)
{
    std::vector<std::string> lines;
    lines.reserve(nearest.size());
    for (const auto& [key, region] : nearest) {
        // An entry without a record or country still gives a line, an empty one, so the lines
        // match the entries one for one.
        if (region && region->Country)
            lines.push_back(region->Country->Name + " [" + region->Country->Code + "], " + region->Name);
        else
            lines.emplace_back();
    }
    return lines;
}

}  // namespace places
