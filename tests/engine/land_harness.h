#pragma once
// The terrain engine alone in an offscreen view (see SceneHarness).
#include "support/scene_harness.h"

namespace enginetest {

class LandHarness : public testsupport::SceneHarness {
public:
    using SceneHarness::SceneHarness;

    void DestroyLand()
    {
        MakeCurrent();
        land_.reset();
    }

    // Runs frames until the engine is placed, no loader runs and a frame
    // found nothing to ask for.
    bool Settle(int ms = 20000)
    {
        Frame();
        return RunUntil(
            [this] {
                return land_->CurrentCell().Row != engine::NoCell && !land_->LoaderBusy() &&
                       land_->Cells().Requests().empty();
            },
            ms);
    }
};

}  // namespace enginetest
