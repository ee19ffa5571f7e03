#pragma once
// The place names of the terrain engine: the place-name loader run after
// each tile loader run, the labels drawn in every frame and the nearest
// regions counted as a housekeeping task. Made right after the engine and
// freed before it; while it exists the engine calls it through Land::Places.
#include <QObject>
#include <cstdint>
#include <memory>

#include "engine/land.h"
#include "engine/loader_runs.h"
#include "places/country_tables.h"
#include "places/feature_filter.h"
#include "places/nearest_regions.h"
#include "tiles/tile_reading.h"

namespace places {

class PlaceNameLoader;

class PlaceNames final : public engine::PlaceNames {
public:
    // Attaches itself to the engine. `regions` is the region table, which
    // outlives this object; `tiles` is where the city and feature tiles are
    // read (the engine's chain).
    PlaceNames(engine::Land& land, RegionList& regions,
               const tiles::TileChain& tiles = tiles::DefaultTileChain());
    // Stops a running loader and detaches from the engine.
    ~PlaceNames() override;
    PlaceNames(const PlaceNames&) = delete;
    PlaceNames& operator=(const PlaceNames&) = delete;

    // Starts a loader for the block around the eye unless the engine is
    // not placed; while one runs, another starts when it ends.
    void StartPlaceLoader() override;
    // Waits until a running loader has ended; its end event is dropped.
    void StopPlaceLoader() override;
    bool PlaceLoaderBusy() const override { return placeLoader_.Busy(); }
    void OfferPlaceLabels(engine::WorldUnit& cell) override;
    void DrawPlaceLabels(engine::WorldUnit& cell) override;
    void UpdateNearestRegions() override;
    void ClearNearestRegions() override { Nearest.clear(); }
    std::vector<std::string> NearestRegionLines() const override;

    // Which places get labels; the feature panel sets it.
    FeatureFilter Filter;
    // The regions around the eye, counted as a housekeeping task and
    // emptied by every move.
    places::NearestRegions Nearest;

private:
    // The loader's end, on the main thread.
    void PlaceLoaderDone();

    engine::Land& land_;
    RegionList& regions_;
    const tiles::TileChain& tiles_;
    bool startAgain_ = false;  // a start was asked for while a loader ran
    engine::LoaderRuns placeLoader_;
};

}  // namespace places
