// The engine against made-up tiles: moves, the loader's runs, building,
// the readout under the eye, stopping, and freeing.
#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QImage>
#include <QStandardPaths>
#include <cmath>
#include <thread>

#include "engine/level_of_detail.h"
#include "fake_tiles.h"
#include "land_harness.h"
#include "tiles/tile_elevation.h"

namespace enginetest {
namespace {

using engine::Land;
using engine::WorldUnit;

constexpr double Mpu = engine::MetresPerUnit;

struct States {
    int Mesh = -1;
    int Texture = -1;
};

States StatesOf(Land& land, int row, int col)
{
    std::lock_guard lock(land.Cells().Lock());
    const WorldUnit* cell = land.Cells().At(row, col);
    return cell ? States{static_cast<int>(cell->MeshState), static_cast<int>(cell->TextureState)} : States{};
}

class LandLoad : public testing::Test {
protected:
    static void SetUpTestSuite() { QStandardPaths::setTestModeEnabled(true); }
    FakeTiles tiles;
    std::unique_ptr<tiles::TileChain> chain = MakeChain(tiles);
};

TEST_F(LandLoad, MoveToSetsFrameCameraAndPanel)
{
    LandHarness h(*chain);
    ASSERT_TRUE(h.Valid());
    Land& land = h.Land();
    EXPECT_FALSE(land.TerrainReady());
    land.MoveTo(-69.5, -18.25);
    EXPECT_TRUE(land.TerrainReady());
    EXPECT_EQ(land.Frame().OriginLatInt, -18);
    EXPECT_EQ(land.Frame().OriginLonInt, -69);
    EXPECT_EQ(land.Frame().OriginLat, -18.25);
    EXPECT_EQ(land.CurrentCell().Row, engine::NoCell);
    const camera::Camera& cam = h.Camera();
    EXPECT_DOUBLE_EQ(cam.Eye.X, -1100);
    EXPECT_NEAR(cam.Eye.Y, 215.6, 0.05);
    EXPECT_DOUBLE_EQ(cam.Eye.Y, 10000 / Mpu);
    EXPECT_DOUBLE_EQ(cam.Eye.Z, -1200);
    EXPECT_EQ(cam.Pitch, -18);
    EXPECT_EQ(cam.Heading, 0);
    EXPECT_EQ(cam.ViewDistance, 1000);  // unchanged start value
    EXPECT_DOUBLE_EQ(cam.MaxAltitude, 200000 / Mpu);
    EXPECT_EQ(cam.MinAltitude, 0);
    EXPECT_EQ(h.ShownPositions, 1);
    EXPECT_EQ(h.ShownLat, -18.25);
    EXPECT_EQ(h.ShownLon, -69.5);
}

TEST_F(LandLoad, MoveToClampsBeyondThePoles)
{
    LandHarness h(*chain);
    h.Land().MoveTo(200, 95);
    EXPECT_EQ(h.ShownLat, 90);
    EXPECT_EQ(h.ShownLon, 180);
    EXPECT_EQ(h.Land().Frame().OriginLatInt, 90);
    // The eye, 500 units south of the pole, is over row 0.
    h.Frame();
    EXPECT_EQ(h.Land().CurrentCell().Row, 0);
}

TEST_F(LandLoad, FirstRunLoadsTheEyeCellsTileThenTheBlock)
{
    LandHarness h(*chain);
    Land& land = h.Land();
    land.MoveTo(-69.5, -18.25);
    // The eye, at -18.458, -69.5, is over cell row 108, column 110.
    h.Frame();
    EXPECT_EQ(land.CurrentCell().Row, 108);
    EXPECT_EQ(land.CurrentCell().Col, 110);
    EXPECT_DOUBLE_EQ(h.MapCellLon, -69.5);
    EXPECT_DOUBLE_EQ(h.MapCellLat, -18.5);
    // Only the cell under the eye is asked for first; the loader runs.
    EXPECT_TRUE(land.LoaderBusy());
    ASSERT_TRUE(h.Settle());
    // The whole 3 x 3 block is built and textured.
    for (int r = 107; r <= 109; ++r)
        for (int c = 109; c <= 111; ++c) {
            const States s = StatesOf(land, r, c);
            EXPECT_EQ(s.Mesh, 5) << r << "," << c;
            EXPECT_EQ(s.Texture, 5) << r << "," << c;
        }
    // Every elevation tile was read once per run that needed it, never
    // twice in one run: the 5 x 5 block spans 3 x 3 tiles.
    EXPECT_EQ(tiles.ElevationReadsOf(54, 55), 1);
    EXPECT_EQ(tiles.ElevationReadsOf(55, 56), 1);
}

TEST_F(LandLoad, OneRequestedCellLoadsAllFourCellsOfItsTile)
{
    LandHarness h(*chain);
    Land& land = h.Land();
    land.MoveTo(-69.5, -18.25);
    // The first update asks for the cell under the eye alone.
    h.Frame();
    ASSERT_EQ(land.Cells().Requests().size(), 0u);
    ASSERT_TRUE(land.LoaderBusy());
    QElapsedTimer clock;
    clock.start();
    while (land.LoaderBusy() && clock.elapsed() < 20000)
        QCoreApplication::processEvents();
    ASSERT_FALSE(land.LoaderBusy());
    // Cell 108/110 lies in elevation tile (55, 56), which holds rows
    // 108-109 and columns 110-111: all four were made and built in that run,
    // from one read of the tile.
    for (int r = 108; r <= 109; ++r)
        for (int c = 110; c <= 111; ++c)
            EXPECT_EQ(StatesOf(land, r, c).Mesh, 5) << r << "," << c;
    EXPECT_EQ(tiles.ElevationReadsOf(55, 56), 1);
    EXPECT_EQ(tiles.TotalElevationReads(), 1);
    // Its neighbours wait for the next update to ask for them.
    EXPECT_EQ(StatesOf(land, 107, 110).Mesh, -1);
}

TEST_F(LandLoad, MissingElevationTileGivesFlatVoidMesh)
{
    tiles.HasElevation = false;
    LandHarness h(*chain);
    Land& land = h.Land();
    land.MoveTo(-69.5, -18.25);
    ASSERT_TRUE(h.Settle());
    std::lock_guard lock(land.Cells().Lock());
    const WorldUnit* cell = land.Cells().At(108, 110);
    ASSERT_NE(cell, nullptr);
    ASSERT_EQ(cell->MeshState, engine::CellStage::Ready);
    ASSERT_EQ(cell->Grid.size(), 241u * 241u);
    for (const engine::GridVertex& v : cell->Grid) {
        ASSERT_EQ(v.Height, 0);
        ASSERT_EQ(v.Y, 0);
        ASSERT_EQ(v.Accurate, 0);
    }
}

// Pixels of the lower half of the view, where the terrain is, whose blue
// is well above their red, and the other way round.
std::pair<int, int> BlueAndRedGround(const QImage& image)
{
    int blue = 0, red = 0;
    for (int y = image.height() / 2; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            blue += qBlue(p) > qRed(p) + 60;
            red += qRed(p) > qBlue(p) + 60;
        }
    }
    return {blue, red};
}

TEST_F(LandLoad, ImagesMadeWhileTilesWerePendingAreRenewedWhenTheyCome)
{
    // Until the source's tiles come, the cells are drawn in the colour of
    // what lies beneath it (red) and asked for again now and then.
    tiles.ImageryPending = true;
    LandHarness h(*chain);
    Land& land = h.Land();
    land.MoveTo(-69.5, -18.25);
    ASSERT_TRUE(h.Settle());
    {
        std::lock_guard lock(land.Cells().Lock());
        const WorldUnit* cell = land.Cells().At(108, 110);
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->TextureState, engine::CellStage::Ready);
        EXPECT_TRUE(cell->ImagePending);
    }
    h.Draw();
    const auto [blueBefore, redBefore] = BlueAndRedGround(h.Image());
    // A little blue is the haze towards the horizon.
    EXPECT_LT(blueBefore, 500);
    EXPECT_GT(redBefore, 10000);
    const int readsBefore = tiles.ImageryReadsOf(37, 37);
    ASSERT_TRUE(h.RunUntil([&] { return tiles.ImageryReadsOf(37, 37) > readsBefore; }, 20000))
        << "a pending image is read again";

    // The tiles come: blue. The same texture takes the new image.
    unsigned int textureBefore;
    {
        std::lock_guard lock(land.Cells().Lock());
        textureBefore = land.Cells().At(108, 110)->Texture;
    }
    tiles.Red = 40;
    tiles.Blue = 200;
    tiles.ImageryPending = false;
    ASSERT_TRUE(h.RunUntil(
        [&] {
            std::lock_guard lock(land.Cells().Lock());
            const WorldUnit* cell = land.Cells().At(108, 110);
            return !cell->ImagePending && !cell->ImageRenewed && cell->Pixels[2] > cell->Pixels[0];
        },
        20000));
    h.Settle();
    {
        std::lock_guard lock(land.Cells().Lock());
        EXPECT_EQ(land.Cells().At(108, 110)->Texture, textureBefore);
    }
    h.Draw();
    const auto [blueAfter, redAfter] = BlueAndRedGround(h.Image());
    EXPECT_GT(blueAfter, 10000);
    EXPECT_LT(redAfter, 500);

    // Complete images are not asked for again.
    const int readsAfter = tiles.ImageryReadsOf(37, 37);
    const QDeadlineTimer quiet(2500);
    h.RunUntil([&] { return quiet.hasExpired(); }, 5000);
    EXPECT_EQ(tiles.ImageryReadsOf(37, 37), readsAfter);
}

TEST_F(LandLoad, ReadoutUnderTheEye)
{
    // Heights rise 1 m per sample row southwards and 2 m per column
    // eastwards, all accurate.
    tiles.Word = [](int, int, int r, int c) {
        return static_cast<std::int16_t>(2000 + r + 2 * c + tiles::DemHeightOffset);
    };
    LandHarness h(*chain);
    Land& land = h.Land();
    land.MoveTo(-69.5, -18.25);
    ASSERT_TRUE(h.Settle());
    const auto& r = land.Readout();
    // The eye is at X -1100 (0.45833 degrees south of -18), Z -1200.
    EXPECT_NEAR(r.EyeLat, -18.458333, 1e-6);
    EXPECT_NEAR(r.EyeLon, -69.5, 1e-9);
    EXPECT_EQ(r.SampleRow, 110);
    EXPECT_EQ(r.SampleCol, 120);
    // Row 110 and column 120 of the cell are tile sample (110, 120) of
    // sub-cell (0, 0): 2000 + 110 + 240 m, on a sample exactly.
    EXPECT_DOUBLE_EQ(r.GroundElevation, 2350);
    EXPECT_EQ(r.GroundAccurate, 1);
    EXPECT_NEAR(r.Agl + r.GroundElevation, h.Camera().Eye.Y * Mpu, 1e-6);
    EXPECT_DOUBLE_EQ(h.Camera().MinAltitude, (2350 + 50) / Mpu);
}

TEST_F(LandLoad, FilledSamplesAreNotAccurate)
{
    tiles.Word = [](int, int, int, int) { return static_cast<std::int16_t>(0x4000 | (1500 + 1000)); };
    LandHarness h(*chain);
    h.Land().MoveTo(-69.5, -18.25);
    ASSERT_TRUE(h.Settle());
    EXPECT_DOUBLE_EQ(h.Land().Readout().GroundElevation, 1500);
    EXPECT_EQ(h.Land().Readout().GroundAccurate, 0);
}

TEST_F(LandLoad, StopDuringRunSkipsTheBuild)
{
    tiles.ReadGate = std::make_shared<Gate>();
    LandHarness h(*chain);
    Land& land = h.Land();
    land.MoveTo(-69.5, -18.25);
    h.Frame();
    ASSERT_TRUE(land.LoaderBusy());
    tiles.ReadGate->AwaitReader();
    // Open the gate a moment after the stop request: the stop waits for the
    // run to finish its reading.
    std::thread opener([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        tiles.ReadGate->Open();
    });
    land.StopTileLoader();
    opener.join();
    EXPECT_FALSE(land.LoaderBusy());
    // The run read its tiles (cells are filled) but built nothing.
    const States s = StatesOf(land, 108, 110);
    EXPECT_EQ(s.Mesh, 2);
    EXPECT_EQ(s.Texture, 2);
    EXPECT_GT(tiles.TotalElevationReads(), 0);
}

TEST_F(LandLoad, StopWhileTheHandOverWaitsDoesNotHang)
{
    LandHarness h(*chain);
    Land& land = h.Land();
    land.MoveTo(-69.5, -18.25);
    h.Frame();
    ASSERT_TRUE(land.LoaderBusy());
    // No events are taken on this thread: the loader ends up waiting for the
    // main thread to build its cells.
    QElapsedTimer clock;
    clock.start();
    while (StatesOf(land, 109, 111).Texture != 2 && clock.elapsed() < 20000)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    land.StopTileLoader();
    EXPECT_FALSE(land.LoaderBusy());
    EXPECT_EQ(StatesOf(land, 108, 110).Mesh, 2);
    // A later frame finds the cells unbuilt and asks for them again.
    ASSERT_TRUE(h.Settle());
    EXPECT_EQ(StatesOf(land, 108, 110).Mesh, 5);
}

TEST_F(LandLoad, ClosingDuringALoadStopsTheLoaderAndFreesEverything)
{
    tiles.ReadGate = std::make_shared<Gate>();
    LandHarness h(*chain);
    h.Land().MoveTo(-69.5, -18.25);
    h.Frame();
    ASSERT_TRUE(h.Land().LoaderBusy());
    tiles.ReadGate->AwaitReader();
    std::thread opener([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        tiles.ReadGate->Open();
    });
    // The engine goes while its loader reads; it waits for the read, builds
    // nothing and frees the cells (a leak checker run sees none left).
    h.DestroyLand();
    opener.join();
    // Events the loader left behind find no engine.
    QCoreApplication::processEvents();
}

}  // namespace
}  // namespace enginetest
