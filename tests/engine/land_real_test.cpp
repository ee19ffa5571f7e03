// The engine over the built-in world: the start position and its
// surroundings as a new user first sees them.
#include <gtest/gtest.h>

#include <QStandardPaths>

#include "land_harness.h"
#include "util/coord_text.h"

namespace enginetest {
namespace {

using engine::Land;

bool BlockReady(Land& land)
{
    return land.BlockBuilt();
}

TEST(LandRealData, TheStartPositionShowsTexturedReliefAndSensibleReadings)
{
    QStandardPaths::setTestModeEnabled(true);
    LandHarness h;
    Land& land = h.Land();
    const util::LatLon start = util::DefaultPosition();
    land.MoveTo(start.lon, start.lat);
    h.Frame();
    h.SaveShot("real_first_frame");
    ASSERT_TRUE(h.RunUntil([&] { return land.CurrentCell().Row != engine::NoCell && BlockReady(land); }));
    ASSERT_TRUE(h.Settle());
    for (int i = 0; i < 10; ++i)
        h.Frame();
    h.SaveShot("real_start_position");
    const auto& r = land.Readout();
    // The Altiplano at the foot of Taapaca: about 4000 m.
    EXPECT_GT(r.GroundElevation, 3000);
    EXPECT_LT(r.GroundElevation, 5000);
    EXPECT_NEAR(r.Agl + r.GroundElevation, 10000, 1e-6);
    EXPECT_NEAR(r.EyeLat, start.lat - 500.0 / 2400, 1e-9);
    EXPECT_NEAR(r.EyeLon, start.lon, 1e-9);
    // The generated ground is interpolated, hence flagged inaccurate.
    EXPECT_EQ(r.GroundAccurate, 0);
    // The relief differs from cell to cell and within the eye's cell.
    double lowest = 1e9, highest = -1e9;
    {
        std::lock_guard lock(land.Cells().Lock());
        const engine::WorldUnit* cell = land.Cells().At(land.CurrentCell().Row, land.CurrentCell().Col);
        for (const engine::GridVertex& v : cell->Grid) {
            lowest = std::min(lowest, v.Height);
            highest = std::max(highest, v.Height);
        }
    }
    EXPECT_GT(highest - lowest, 500);
    // The lower half of the frame is ground: coloured, not black.
    const QImage image = h.Image();
    int black = 0;
    for (int y = image.height() / 2; y < image.height() - 30; ++y)
        for (int x = 60; x < image.width() - 60; ++x)
            black += qGray(image.pixel(x, y)) < 8;
    EXPECT_LT(black, 200);
}

}  // namespace
}  // namespace enginetest
