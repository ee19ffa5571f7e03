#pragma once
// The terrain engine with its place names in an offscreen view (see
// SceneHarness); the names are freed before the engine, as the main window
// does.
#include <memory>
#include <mutex>
#include <optional>

#include "places/place_names.h"
#include "support/scene_harness.h"

namespace placetest {

class PlaceHarness : public testsupport::SceneHarness {
public:
    PlaceHarness(const tiles::TileChain& tiles, places::RegionList& regions, int width = 640,
                 int height = 480)
        : SceneHarness(tiles, width, height),
          names_(std::make_unique<places::PlaceNames>(*land_, regions, tiles))
    {
    }

    ~PlaceHarness() override
    {
        MakeCurrent();
        names_.reset();
    }

    places::PlaceNames& Names() { return *names_; }

    // Frees the place names and then the engine, as the main window does.
    void Destroy()
    {
        MakeCurrent();
        names_.reset();
        land_.reset();
    }

    // PlaceState of a cell under the lock; none when the cell has no record.
    std::optional<int> PlaceStateOf(int row, int col)
    {
        std::lock_guard lock(land_->Cells().Lock());
        const engine::WorldUnit* cell = land_->Cells().At(row, col);
        if (!cell)
            return std::nullopt;
        return static_cast<int>(cell->PlaceState);
    }

    // Runs frames until the engine is placed, no loader runs, nothing is
    // requested and the cell under the eye shows its place names.
    bool Settle(int ms = 60000)
    {
        Frame();
        return RunUntil(
            [this] {
                const engine::Land& land = *land_;
                return land.CurrentCell().Row != engine::NoCell && !land.LoaderBusy() &&
                       land.Cells().Requests().empty() && !names_->PlaceLoaderBusy() &&
                       PlaceStateOf(land.CurrentCell().Row, land.CurrentCell().Col) ==
                           static_cast<int>(engine::PlaceStage::Ready);
            },
            ms);
    }

private:
    std::unique_ptr<places::PlaceNames> names_;
};

}  // namespace placetest
