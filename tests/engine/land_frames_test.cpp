// The engine over several frames against made-up tiles: moving near and
// far, levels of detail as the eye crosses cells, eviction while flying,
// points set on the ground, and what the frames show.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

#include "engine/gl_text.h"
#include "engine/level_of_detail.h"
#include "engine/mesh.h"
#include "fake_tiles.h"
#include "land_harness.h"
#include "windows/user_waypoints.h"

namespace enginetest {
namespace {

using engine::Land;
using engine::WayPoint;
using engine::WorldUnit;

constexpr double Mpu = engine::MetresPerUnit;

bool IsReady(Land& land, int row, int col)
{
    std::lock_guard lock(land.Cells().Lock());
    const WorldUnit* cell = land.Cells().At(row, col);
    return cell && cell->MeshState == engine::CellStage::Ready &&
           cell->TextureState == engine::CellStage::Ready;
}

int RecordCount(Land& land)
{
    int n = 0;
    std::lock_guard lock(land.Cells().Lock());
    for (int r = 0; r < tiles::GridRows; ++r)
        for (int c = 0; c < tiles::GridCols; ++c)
            n += land.Cells().At(r, c) != nullptr;
    return n;
}

// Pixels of a window rectangle (GL coordinates, origin lower left) that
// match a test.
template <typename Test>
int CountPixels(const QImage& image, int x0, int y0, int x1, int y1, Test test)
{
    int n = 0;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            n += test(QColor(image.pixel(x, image.height() - 1 - y)));
    return n;
}

class LandFrames : public testing::Test {
protected:
    // Each test process keeps its user waypoint store in a folder of its
    // own: ctest runs the cases side by side, and one case's store must not
    // meet another's.
    static void SetUpTestSuite()
    {
        QStandardPaths::setTestModeEnabled(true);
        QCoreApplication::setApplicationName(
            QStringLiteral("land_frames_test-%1").arg(QCoreApplication::applicationPid()));
    }
    static void TearDownTestSuite()
    {
        QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).removeRecursively();
    }
    void SetUp() override { QFile::remove(windows::UserWpStorePath()); }

    // Puts the eye at a latitude and longitude, keeping height and view.
    static void PutEye(LandHarness& h, double lat, double lon)
    {
        const engine::ScenePoint p = engine::GeoToScene(h.Land().Frame(), lat, lon);
        h.Camera().Eye.X = p.X;
        h.Camera().Eye.Z = p.Z;
        h.Camera().UpdateTarget();
    }

    // Elevation tiles from metres at world sample rows and columns, so that
    // neighbouring tiles agree on their shared edges.
    void HeightsAt(std::function<double(int row, int col)> metres)
    {
        tiles.Word = [metres = std::move(metres)](int tileRow, int tileCol, int r, int c) {
            const double height = metres((tileRow - 1) * 480 + r, (tileCol - 1) * 480 + c);
            return static_cast<std::int16_t>(std::lround(height) + tiles::DemHeightOffset);
        };
    }

    // The eye's height, pitch and heading, the target following.
    static void Aim(LandHarness& h, double y, double pitch, double heading)
    {
        h.Camera().Eye.Y = y;
        h.Camera().Pitch = pitch;
        h.Camera().Heading = heading;
        h.Camera().UpdateTarget();
    }

    // Enough quiet frames for every housekeeping task to run.
    static void Quiet(LandHarness& h)
    {
        for (int i = 0; i < 10; ++i)
            h.Frame();
    }

    FakeTiles tiles;
    std::unique_ptr<tiles::TileChain> chain = MakeChain(tiles);
};

TEST_F(LandFrames, MoveNearOneCellAwayOnlyMovesTheCamera)
{
    LandHarness h(*chain);
    Land& land = h.Land();
    land.MoveTo(-69.5, -18.25);
    ASSERT_TRUE(h.Settle());
    const int reads = tiles.TotalElevationReads();
    land.MoveNear(-68.5, -18.75);  // one column east, one row south of cell 108/110
    EXPECT_EQ(land.Frame().OriginLonInt, -69);
    EXPECT_EQ(h.ShownPositions, 1);  // the panel keeps what it showed
    EXPECT_DOUBLE_EQ(h.Camera().Eye.Z, 1200);
    EXPECT_DOUBLE_EQ(h.Camera().Eye.X, -1800 - 500);
    EXPECT_TRUE(IsReady(land, 108, 110));
    EXPECT_FALSE(land.LoaderBusy());
    // The eye, 500 units south of the target, is now over 108/111; the
    // block around it lacks column 112, which the next runs fetch.
    ASSERT_TRUE(h.Settle());
    EXPECT_EQ(land.CurrentCell().Col, 111);
    EXPECT_TRUE(IsReady(land, 109, 112));
    EXPECT_GT(tiles.TotalElevationReads(), reads);
}

TEST_F(LandFrames, MoveNearTwoCellsAwayStartsAfresh)
{
    LandHarness h(*chain);
    Land& land = h.Land();
    land.MoveTo(-69.5, -18.25);
    ASSERT_TRUE(h.Settle());
    land.MoveNear(-67.5, -18.25);
    EXPECT_EQ(land.Frame().OriginLonInt, -67);
    EXPECT_EQ(land.CurrentCell().Row, engine::NoCell);
    EXPECT_EQ(h.ShownPositions, 2);
    EXPECT_EQ(RecordCount(land), 0);
}

TEST_F(LandFrames, MoveNearBeforeTheFirstUpdateStartsAfresh)
{
    LandHarness h(*chain);
    Land& land = h.Land();
    land.MoveTo(-69.5, -18.25);
    land.MoveNear(-69.4, -18.2);
    EXPECT_EQ(h.ShownPositions, 2);
    EXPECT_DOUBLE_EQ(h.ShownLat, -18.2);
}

TEST_F(LandFrames, LeavingACellTurnsTheOldBlockCoarse)
{
    LandHarness h(*chain);
    Land& land = h.Land();
    land.MoveTo(-69.5, -18.25);
    ASSERT_TRUE(h.Settle());
    // Looking north from 10 km: patches of the eye's cell near the eye are
    // fine.
    auto finePatches = [&](int row, int col) {
        std::lock_guard lock(land.Cells().Lock());
        int n = 0;
        for (const auto& p : land.Cells().At(row, col)->Patches)
            n += p.Fine;
        return n;
    };
    ASSERT_GT(finePatches(108, 110), 0);
    // One cell east: column 109 leaves the block and is reset, column 112
    // is asked for; the new block's ready cells are measured in the same
    // update.
    PutEye(h, -18.46, -68.5);
    h.Frame();
    EXPECT_EQ(land.CurrentCell().Col, 111);
    {
        std::lock_guard lock(land.Cells().Lock());
        for (const auto& p : land.Cells().At(108, 109)->Patches) {
            ASSERT_EQ(p.TargetDist, engine::PatchDistUnset);
            ASSERT_EQ(p.Near, 0);
        }
    }
    EXPECT_EQ(finePatches(108, 110), 0);  // now more than 1150 from the eye
    EXPECT_GT(finePatches(108, 111), 0);
}

TEST_F(LandFrames, FlyingKeepsMeshesWithinFiveAndImagesWithinSevenCells)
{
    LandHarness h(*chain);
    Land& land = h.Land();
    land.MoveTo(-69.5, -18.25);
    ASSERT_TRUE(h.Settle());
    int mostRecords = 0;
    // Eight cells east, then six north.
    for (int step = 1; step <= 14; ++step) {
        if (step <= 8)
            PutEye(h, -18.46, -69.5 + step);
        else
            PutEye(h, -18.46 + (step - 8), -61.5);
        ASSERT_TRUE(h.Settle());
        Quiet(h);
        std::lock_guard lock(land.Cells().Lock());
        int records = 0;
        for (int r = 0; r < tiles::GridRows; ++r) {
            for (int c = 0; c < tiles::GridCols; ++c) {
                const WorldUnit* cell = land.Cells().At(r, c);
                if (!cell)
                    continue;
                ++records;
                const int dr = std::abs(r - land.CurrentCell().Row),
                          dc = std::abs(c - land.CurrentCell().Col);
                if (cell->MeshState >= engine::CellStage::Loaded) {
                    EXPECT_LE(std::max(dr, dc), 2) << "mesh of " << r << "," << c;
                    EXPECT_FALSE(cell->Grid.empty());
                } else {
                    EXPECT_TRUE(cell->Grid.empty()) << r << "," << c;
                    EXPECT_EQ(cell->FineLists, 0u);
                }
                if (cell->TextureState >= engine::CellStage::Loaded)
                    EXPECT_LE(std::max(dr, dc), 3) << "image of " << r << "," << c;
                else
                    EXPECT_EQ(cell->Texture, 0u);
                // Records without mesh or image are freed.
                EXPECT_TRUE(cell->MeshState >= engine::CellStage::Loaded ||
                            cell->TextureState >= engine::CellStage::Loaded)
                    << r << "," << c;
            }
        }
        mostRecords = std::max(mostRecords, records);
    }
    EXPECT_LE(mostRecords, 49);
    EXPECT_EQ(land.CurrentCell().Row, 108 - 6);
    EXPECT_EQ(land.CurrentCell().Col, 118);
}

TEST_F(LandFrames, PointsAreSetOnTheGroundOnceItsCellIsBuilt)
{
    // Ground 3000 m everywhere.
    LandHarness h(*chain);
    Land& land = h.Land();
    land.Shown().ClearPoints();
    struct Case {
        std::uint8_t AltKind;
        double Alt;
        double Y;  // metres
        std::uint8_t OnGround;
    } cases[] = {
        {engine::AltAboveSea, 0, 3000, 1},       {engine::AltAboveSea, 5000, 5000, 0},
        {engine::AltAboveSea, 3000, 3000, 1},    {engine::AltAboveGround, 0, 3000, 1},
        {engine::AltAboveGround, 2500, 5500, 0}, {engine::AltAboveGround, -100, 3000, 1},
    };
    for (const Case& c : cases)
        land.Shown().AddPoint("p", c.AltKind, engine::PointKind::UserWaypoint, 1, engine::IconSphere, 255,
                              c.Alt, -69.4, -18.3);
    WayPoint& far =
        land.Shown().AddPoint("far", 0, engine::PointKind::UserWaypoint, 1, 0, 255, 0, -64.5, -18.3);
    land.MoveTo(-69.5, -18.25);
    ASSERT_TRUE(h.Settle());
    h.Frame();
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const WayPoint& p = *land.Shown().Points()[i];
        ASSERT_EQ(p.Clamped, 1) << i;
        EXPECT_NEAR(p.Y * Mpu, cases[i].Y, 1e-9) << i;
        EXPECT_EQ(p.OnGround, cases[i].OnGround) << i;
        EXPECT_EQ(p.Row, 108);
        EXPECT_EQ(p.Col, 110);
    }
    // Five cells east of the eye's cell: placed but never clamped.
    EXPECT_EQ(far.Placed, 1);
    EXPECT_EQ(far.Clamped, 0);
    // A move starts placing afresh.
    land.MoveTo(-69.5, -18.25);
    EXPECT_EQ(land.Shown().Points()[0]->Placed, 0);
    EXPECT_EQ(land.Shown().Points()[0]->Clamped, 0);
}

TEST_F(LandFrames, PointNamesAndBuiltInWaypoints)
{
    LandHarness h(*chain);
    Land& land = h.Land();
    windows::LoadUserWaypoints(land.Shown());
    ASSERT_EQ(land.Shown().Points().size(), 5u);
    const char* names[] = {"Base 1", "Base 2", "Taapaca", "Cannon", "Destination"};
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(land.Shown().Points()[i]->Name, names[i]);
        EXPECT_TRUE(land.Shown().Points()[i]->BuiltIn);
        EXPECT_EQ(land.Shown().Points()[i]->AltKind, engine::AltAboveGround);
        EXPECT_EQ(land.Shown().Points()[i]->PointKind, engine::PointKind::UserWaypoint);
    }
    EXPECT_EQ(land.Shown().Points()[2]->Alt, 5000);
    EXPECT_EQ(land.Shown().Points()[2]->Colour, 0xFFFF00u);  // cyan
    EXPECT_FLOAT_EQ(land.Shown().Points()[2]->Blue, 1);
    EXPECT_FLOAT_EQ(land.Shown().Points()[2]->Red, 0);
    const WayPoint& unnamed =
        land.Shown().AddPoint("  \t ", 0, engine::PointKind::UserWaypoint, 1, 0, 255, 0, -69.5, -18.25);
    EXPECT_EQ(unnamed.Name, "18\u00B0 15.0' S 69\u00B0 30.0' W");
    EXPECT_EQ(land.Shown().AddPoint(" Camp ", 0, engine::PointKind::UserWaypoint, 1, 0, 255, 0, 0, 0).Name,
              "Camp");
}

TEST_F(LandFrames, StoredWaypointsFollowTheBuiltInOnes)
{
    QDir().mkpath(QFileInfo(windows::UserWpStorePath()).path());
    QFile store(windows::UserWpStorePath());
    ASSERT_TRUE(store.open(QIODevice::WriteOnly));
    store.write("[Waypoint1]\r\nName=Camp\r\nLat=-18.3\r\nLon=-69.6\r\nColor=65280\r\nShow=0\r\n");
    store.close();
    LandHarness h(*chain);
    Land& land = h.Land();
    windows::LoadUserWaypoints(land.Shown());
    ASSERT_EQ(land.Shown().Points().size(), 6u);
    const WayPoint& camp = *land.Shown().Points()[5];
    EXPECT_EQ(camp.Name, "Camp");
    EXPECT_FALSE(camp.BuiltIn);
    EXPECT_EQ(camp.Visible, 0);
    EXPECT_FLOAT_EQ(camp.Green, 1);
    QFile::remove(windows::UserWpStorePath());
}

TEST_F(LandFrames, TexturedCellsShowTheImageAndMissingImageryHeightColours)
{
    for (const bool imagery : {true, false}) {
        tiles.HasImagery = imagery;
        LandHarness h(*chain);
        Land& land = h.Land();
        land.Shown().ClearPoints();
        land.MoveTo(-69.5, -18.25);
        ASSERT_TRUE(h.Settle());
        if (!imagery) {
            std::lock_guard lock(land.Cells().Lock());
            EXPECT_EQ(land.Cells().At(108, 110)->Texture, 0u);
            EXPECT_EQ(land.Cells().At(108, 110)->TextureState, engine::CellStage::Ready);
        }
        h.Draw();
        h.SaveShot(imagery ? "made_up_textured" : "made_up_height_colours");
        const QImage image = h.Image();
        // The lower middle of the frame shows the ground.
        const int reddish = CountPixels(image, 200, 40, 440, 140, [](QColor c) {
            return c.red() > 200 && c.green() < 90 && c.blue() < 90;  // (200, 40, 40) brightened by 25
        });
        const int yellowish = CountPixels(image, 200, 40, 440, 140, [](QColor c) {
            // 3000 m is x = 0.647: (0.89, 0.89, 0).
            return c.red() > 200 && c.green() > 200 && c.blue() < 40;
        });
        const int area = 241 * 101;
        if (imagery) {
            EXPECT_GT(reddish, area * 9 / 10);
            EXPECT_EQ(yellowish, 0);
        } else {
            EXPECT_GT(yellowish, area * 9 / 10);
            EXPECT_EQ(reddish, 0);
        }
    }
}

TEST_F(LandFrames, TerrainListsOutsideTheViewAreSkipped)
{
    LandHarness h(*chain);
    Land& land = h.Land();
    land.MoveTo(-69.5, -18.25);
    ASSERT_TRUE(h.Settle());
    // Every list of the block is either called or skipped: a whole cell
    // drawn coarse has one, the others one per patch.
    int lists = 0;
    {
        std::lock_guard lock(land.Cells().Lock());
        for (int dr = -1; dr <= 1; ++dr)
            for (int dc = -1; dc <= 1; ++dc) {
                const WorldUnit* cell =
                    land.Cells().At(land.CurrentCell().Row + dr, land.CurrentCell().Col + dc);
                ASSERT_NE(cell, nullptr);
                ASSERT_EQ(cell->MeshState, engine::CellStage::Ready);
                lists += cell->Patches[0].TargetDist == engine::PatchDistUnset ? 1 : engine::PatchCount;
            }
    }
    h.Draw();
    const engine::DrawCounts ahead = land.LastDrawCounts();
    EXPECT_EQ(ahead.Lists + ahead.Skipped, lists);
    // Looking north over the block: what lies behind and beside the eye is
    // not drawn, what lies ahead is.
    EXPECT_GT(ahead.Skipped, lists / 3);
    EXPECT_GT(ahead.Lists, 0);
    EXPECT_GT(h.CountDrawn(0, 0, h.Width() - 1, h.Height() / 3), h.Width() * h.Height() / 4);
}

TEST_F(LandFrames, SteepReliefShowsNoBackgroundBetweenLevelsOfDetail)
{
    // Ridges 3000 m from crest to trough every few samples: fine and medium
    // patches differ most along their common edges.
    HeightsAt([](int row, int col) { return 3000 + 1500 * std::sin(row * 0.9) * std::cos(col * 0.7); });
    LandHarness h(*chain);
    Land& land = h.Land();
    land.Shown().ClearPoints();
    land.MoveTo(-69.5, -18.5);
    ASSERT_TRUE(h.Settle());
    for (const double heading : {0.0, 70.0, 135.0, 225.0, 300.0}) {
        SCOPED_TRACE(testing::Message() << "heading " << heading);
        Aim(h, 300, -30, heading);  // about 14 km up
        Quiet(h);
        h.Draw();
        {
            // Both levels are on screen.
            std::lock_guard lock(land.Cells().Lock());
            int fine = 0, medium = 0;
            const WorldUnit* cell = land.Cells().At(land.CurrentCell().Row, land.CurrentCell().Col);
            for (const auto& patch : cell->Patches) {
                fine += patch.Fine;
                medium += !patch.Fine && patch.TargetDist != engine::PatchDistUnset;
            }
            EXPECT_GT(fine, 0);
            EXPECT_GT(medium, 0);
        }
        // The whole frame looks down on the ground, the boundary between
        // fine and medium patches in its upper part: no pixel may show the
        // sky behind the terrain.
        EXPECT_EQ(h.CountDrawn(0, 0, h.Width() - 1, h.Height() - 1), h.Width() * h.Height());
        if (heading == 0.0)
            h.SaveShot("steep_relief_levels");
    }
}

TEST_F(LandFrames, SceneDrawnSmallerIsScaledUpUnderASharpOverlay)
{
    // Height colours on ridges a few samples apart: detail in every part
    // of the terrain.
    tiles.HasImagery = false;
    HeightsAt([](int row, int col) { return 3000 + 1500 * std::sin(row * 0.9) * std::cos(col * 0.7); });
    LandHarness h(*chain);
    Land& land = h.Land();
    land.Shown().ClearPoints();
    land.MoveTo(-69.5, -18.5);
    ASSERT_TRUE(h.Settle());
    Aim(h, 300, -30, 20);  // about 14 km up, the whole frame on the ground
    Quiet(h);
    ASSERT_EQ(land.SceneScale(), 1.0);
    h.Draw();
    const QImage full = h.Image();
    h.SaveShot("scene_at_full_scale");
    land.SetSceneScale(0.5);
    h.Draw();
    const QImage half = h.Image();
    // The depth came up with the colour: every pixel still holds terrain.
    EXPECT_EQ(h.CountDrawn(0, 0, h.Width() - 1, h.Height() - 1), h.Width() * h.Height());

    // The overlay's white text along the top: the same pixels, as sharp as
    // at full scale.
    int white = 0, differing = 0;
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 400; ++x) {
            const bool a = full.pixel(x, y) == qRgb(255, 255, 255);
            const bool b = half.pixel(x, y) == qRgb(255, 255, 255);
            white += a;
            differing += a != b;
        }
    EXPECT_GT(white, 200);
    EXPECT_EQ(differing, 0);

    // The terrain below it: scaled up from half the pixels, filtered, so
    // that along a row the colour changes in straight runs between the
    // scene's own pixels, and changes of its slope (second differences)
    // add up to far less than at full scale.
    const auto roughness = [&h](const QImage& image) {
        double sum = 0;
        for (int y = h.Height() / 3; y < h.Height(); ++y)
            for (int x = 1; x + 1 < h.Width(); ++x) {
                const QRgb a = image.pixel(x - 1, y), b = image.pixel(x, y), c = image.pixel(x + 1, y);
                sum += std::abs(qRed(a) - 2 * qRed(b) + qRed(c)) +
                       std::abs(qGreen(a) - 2 * qGreen(b) + qGreen(c)) +
                       std::abs(qBlue(a) - 2 * qBlue(b) + qBlue(c));
            }
        return sum;
    };
    const double fullRoughness = roughness(full), halfRoughness = roughness(half);
    std::printf("second differences: %.0f at full scale, %.0f at half\n", fullRoughness, halfRoughness);
    EXPECT_LT(halfRoughness, 0.7 * fullRoughness);
    h.SaveShot("scene_at_half_scale");

    // Back at full scale, the picture is the full-scale one again.
    land.SetSceneScale(1);
    h.Draw();
    EXPECT_EQ(h.Image(), full);
}

TEST_F(LandFrames, LevelPatchesLookTheSameWithFewerFineLists)
{
    // Patches 24 samples square whose edges all lie at 500 m: every other
    // one is level, the rest bulge up to 2000 m, and every third of those is
    // level but for one sample between the medium level's vertices, which
    // only the fine level shows. Height colours, so that a height shows.
    tiles.HasImagery = false;
    HeightsAt([](int row, int col) {
        const int pr = row / engine::PatchSamples, pc = col / engine::PatchSamples;
        const int i = row % engine::PatchSamples, j = col % engine::PatchSamples;
        if ((pr + pc) % 2 == 0)
            return 500.0;
        if ((pr + 2 * pc) % 3 == 0)
            return (i == 7 && j == 11) ? 2000.0 : 500.0;
        return 500 + 1500 * std::sin(3.14159265 * i / engine::PatchSamples) *
                         std::sin(3.14159265 * j / engine::PatchSamples);
    });
    LandHarness h(*chain);
    Land& land = h.Land();
    land.Shown().ClearPoints();
    // Levels of detail as for a full-HD picture: more fine patches on
    // screen, more of them level.
    land.SetViewHeight(1080);
    land.MoveTo(-69.5, -18.5);
    ASSERT_TRUE(h.Settle());
    // The level marks of the block's patches, read or replaced.
    const auto levels = [&land](const std::vector<bool>* replace) {
        std::lock_guard lock(land.Cells().Lock());
        std::vector<bool> marks;
        for (int dr = -1; dr <= 1; ++dr)
            for (int dc = -1; dc <= 1; ++dc)
                for (auto& patch :
                     land.Cells().At(land.CurrentCell().Row + dr, land.CurrentCell().Col + dc)->Patches) {
                    if (replace)
                        patch.Level = (*replace)[marks.size()];
                    marks.push_back(patch.Level);
                }
        return marks;
    };
    const std::vector<bool> built = levels(nullptr);
    // Half the patches are level; the ones with a single raised sample are
    // not among them.
    EXPECT_EQ(std::count(built.begin(), built.end(), true), 9 * engine::PatchCount / 2);
    const std::vector<bool> none(built.size(), false);
    for (const double heading : {0.0, 100.0, 230.0}) {
        SCOPED_TRACE(testing::Message() << "heading " << heading);
        Aim(h, 120, -25, heading);  // about 6 km up
        Quiet(h);
        levels(&built);
        h.Draw();
        const int fineLists = land.LastDrawCounts().FineLists;
        const QImage levelAsMedium = h.Image();
        // The same frame with every patch drawn at the level it is given.
        levels(&none);
        h.Draw();
        EXPECT_GT(land.LastDrawCounts().FineLists, fineLists + 5);
        const QImage allFine = h.Image();
        int differing = 0;
        int largest = 0;
        for (int y = 0; y < allFine.height(); ++y)
            for (int x = 0; x < allFine.width(); ++x) {
                const QRgb a = levelAsMedium.pixel(x, y), b = allFine.pixel(x, y);
                const int d = std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                        std::abs(qBlue(a) - qBlue(b))});
                largest = std::max(largest, d);
                differing += d > 3;
            }
        // The same planes from fewer triangles: at most a few pixels where
        // a fine neighbour's edge vertices meet a level patch's longer edge.
        EXPECT_LE(differing, allFine.width() * allFine.height() / 10000);
        std::printf("heading %g: %d pixels differ by more than 3, largest difference %d; fine lists %d, %d\n",
                    heading, differing, largest, fineLists, land.LastDrawCounts().FineLists);
        if (heading == 0.0)
            h.SaveShot("level_patches");
    }
}

TEST_F(LandFrames, OverlayShowsLoadingRegionsAccuracyAndRecording)
{
    tiles.ReadGate = std::make_shared<Gate>();
    tiles.Word = [](int, int, int, int) { return static_cast<std::int16_t>(0x4000 | 3000); };
    LandHarness h(*chain);
    Land& land = h.Land();
    land.MoveTo(-69.5, -18.25);
    h.Frame();
    ASSERT_TRUE(land.LoaderBusy());
    const int w = h.Width(), hgt = h.Height(), cx = w / 2, cy = hgt / 2;
    auto boxColour = [](QColor c) { return c.red() == 51 && c.blue() > 60 && c.green() > 60; };
    auto white = [](QColor c) { return c.red() > 240 && c.green() > 240 && c.blue() > 240; };
    auto cyan = [](QColor c) {
        return std::abs(c.red() - 128) <= 1 && std::abs(c.green() - 230) <= 1 && c.blue() == c.green();
    };
    auto red = [](QColor c) { return c.red() > 240 && c.green() < 20 && c.blue() < 20; };
    {
        h.SaveShot("made_up_loading");
        const QImage image = h.Image();
        // The loading box, with its white text, centred.
        EXPECT_GT(CountPixels(image, cx - 49, cy - 9, cx + 49, cy + 9, boxColour), 1000);
        EXPECT_GT(CountPixels(image, cx - 40, cy - 4, cx + 40, cy + 6, white), 40);
        // "Nearest regions:" over "no data" at the bottom left.
        EXPECT_GT(CountPixels(image, 5, 20, 90, 30, white), 40);
        EXPECT_GT(CountPixels(image, 5, 8, 45, 19, cyan), 15);
        // The inaccurate-ground triangle: nothing known yet, so shown.
        EXPECT_GT(CountPixels(image, 50, hgt - 33, 60, hgt - 23, red), 20);
    }
    tiles.ReadGate->Open();
    ASSERT_TRUE(h.Settle());
    land.SetRecording(true);
    h.Draw();
    h.SaveShot("made_up_recording");
    const QImage image = h.Image();
    EXPECT_EQ(CountPixels(image, cx - 49, cy - 9, cx + 49, cy + 9, boxColour), 0);
    // Filled samples: the warning stays.
    EXPECT_EQ(land.Readout().GroundAccurate, 0);
    EXPECT_GT(CountPixels(image, 50, hgt - 33, 60, hgt - 23, red), 20);
    // The recording box at the bottom right.
    EXPECT_GT(CountPixels(image, w - 129, 11, w - 11, 29, boxColour), 1000);
}

TEST_F(LandFrames, OverlayCreditsTheUsersMapDataAtTheBottomRight)
{
    LandHarness h(*chain);
    Land& land = h.Land();
    land.MoveTo(-69.5, -18.25);
    ASSERT_TRUE(h.Settle());
    h.Draw();
    const QImage plain = h.Image();
    const std::string credit = "Map data: \u00A9 Example tiles, 2026";
    land.SetCreditLine(credit);
    h.Draw();
    h.SaveShot("overlay_credit");
    const QImage credited = h.Image();
    const int w = h.Width(), hgt = h.Height();

    // What changed lies in a band 13 pixels high along the bottom, from just
    // before the text to the right edge; the text is light grey and ends 5
    // pixels from the edge.
    int outside = 0, left = w, grey = 0, rightmost = -1, darker = 0;
    for (int y = 0; y < hgt; ++y) {
        for (int x = 0; x < w; ++x) {
            const QRgb before = plain.pixel(x, y), after = credited.pixel(x, y);
            if (before == after)
                continue;
            const int up = hgt - 1 - y;
            outside += up >= 13;
            left = std::min(left, x);
            if (qRed(after) == 217 && qGreen(after) == 217 && qBlue(after) == 217) {
                ++grey;
                rightmost = std::max(rightmost, x);
            } else {
                darker += qGray(after) < qGray(before);
            }
        }
    }
    h.MakeCurrent();
    const int textWidth = engine::TextWidth(credit);
    EXPECT_EQ(outside, 0);
    EXPECT_GT(grey, 80);
    EXPECT_NEAR(rightmost, w - 6, 3);
    EXPECT_NEAR(left, w - 5 - textWidth - 5, 2);
    EXPECT_GT(darker, (textWidth + 10) * 13 / 2) << "the band behind the text is darker";

    // The recording box stands above the credit line, not over it.
    auto boxColour = [](QColor c) { return c.red() == 51 && c.blue() > 60 && c.green() > 60; };
    land.SetRecording(true);
    h.Draw();
    const QImage recording = h.Image();
    EXPECT_GT(CountPixels(recording, w - 129, 24, w - 11, 42, boxColour), 1000);
    EXPECT_EQ(CountPixels(recording, w - 129, 0, w - 11, 12, boxColour), 0);
    EXPECT_GT(CountPixels(recording, w - 60, 0, w - 6, 12,
                          [](QColor c) { return c.red() == 217 && c.green() == 217 && c.blue() == 217; }),
              20);

    // No credit, no band.
    land.SetRecording(false);
    land.SetCreditLine({});
    h.Draw();
    EXPECT_EQ(h.Image(), plain);
}

TEST_F(LandFrames, OverlayTextGrowsWithTheWindowsPixelRatio)
{
    LandHarness h(*chain);
    h.Land().MoveTo(-69.5, -18.25);
    ASSERT_TRUE(h.Settle());
    // The cyan "no data" under "Nearest regions:" at the bottom left: the
    // box of its pixels at each scale.
    auto cyan = [](QRgb c) {
        return std::abs(qRed(c) - 128) <= 1 && std::abs(qGreen(c) - 230) <= 1 && qBlue(c) == qGreen(c);
    };
    auto measure = [&](double scale) {
        h.MakeCurrent();
        engine::SetTextScale(scale);
        h.Draw();
        const QImage image = h.Image();
        int left = image.width(), right = -1, top = image.height(), bottom = -1;
        for (int y = image.height() / 2; y < image.height(); ++y) {
            for (int x = 0; x < image.width() / 2; ++x) {
                if (!cyan(image.pixel(x, y)))
                    continue;
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
        return QRect(QPoint(left, top), QPoint(right, bottom));
    };
    const QRect single = measure(1);
    const QRect twice = measure(2);
    h.SaveShot("overlay_scale_2");
    engine::SetTextScale(1);
    ASSERT_GT(single.height(), 5);
    ASSERT_GT(single.width(), 20);
    EXPECT_NEAR(twice.height(), 2 * single.height(), 2);
    EXPECT_NEAR(twice.width(), 2 * single.width(), 4);
    // Placed in logical pixels: twice as far from the window's corner.
    EXPECT_NEAR(twice.left(), 2 * single.left(), 2);
    EXPECT_NEAR(h.Height() - twice.bottom(), 2 * (h.Height() - single.bottom()), 4);
}

}  // namespace
}  // namespace enginetest
