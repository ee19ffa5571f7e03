// The sky and the haze as drawn over made-up flat ground: the sky above the
// horizon in the colours of the eye's height and of each pixel's elevation,
// darker towards the zenith; terrain fading into the horizon's colour with
// distance until its far edge cannot be told from the sky.
#include <gtest/gtest.h>

#include <QStandardPaths>
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/sky.h"
#include "fake_tiles.h"
#include "land_harness.h"

namespace enginetest {
namespace {

constexpr double Mpu = engine::MetresPerUnit;
constexpr double Pi = 3.14159265358979323846;
constexpr double GroundMetres = 3000;  // the made-up tiles' height everywhere
// The made-up imagery's (200, 40, 40) as drawn, lifted by the loader.
constexpr QRgb Ground = qRgb(225, 65, 65);

// The largest channel difference between two colours, in levels.
int Difference(QRgb a, QRgb b)
{
    return std::max(
        {std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
}

QRgb Rgb(const engine::SkyRgb& c)
{
    auto level = [](float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
    return qRgb(level(c.Red), level(c.Green), level(c.Blue));
}

class SkyTest : public testing::Test {
protected:
    static void SetUpTestSuite() { QStandardPaths::setTestModeEnabled(true); }

    // A harness over the made-up world, settled around 18.9 S 69.5 W: the
    // eye in the south of the middle cell, so that a degree and more of
    // drawn ground lies north of it.
    std::unique_ptr<LandHarness> Settled()
    {
        auto h = std::make_unique<LandHarness>(*chain);
        h->Land().Shown().ClearPoints();
        h->Land().MoveTo(-69.5, -18.5);
        EXPECT_TRUE(h->Settle());
        PutEye(*h, -18.9, -69.5);
        return h;
    }

    static void PutEye(LandHarness& h, double lat, double lon)
    {
        const engine::ScenePoint p = engine::GeoToScene(h.Land().Frame(), lat, lon);
        h.Camera().Eye.X = p.X;
        h.Camera().Eye.Z = p.Z;
        h.Camera().UpdateTarget();
    }

    static void Aim(LandHarness& h, double metres, double pitch, double heading)
    {
        h.Camera().Eye.Y = metres / Mpu;
        h.Camera().Pitch = pitch;
        h.Camera().Heading = heading;
        h.Camera().UpdateTarget();
        h.Draw();
    }

    FakeTiles tiles;
    std::unique_ptr<tiles::TileChain> chain = MakeChain(tiles);
};

TEST_F(SkyTest, SkyAboveTheHorizonFollowsPitchAndHeightAndDarkensTowardsTheZenith)
{
    struct Case {
        double Metres;  // the eye above sea level
        double Pitch;
    };
    const Case cases[] = {{4000, 0}, {4000, 30}, {12000, 15}, {40000, 40}, {150000, 20}};
    auto h = Settled();
    const int x = h->Width() / 2;
    const double halfField = std::tan(22.5 * Pi / 180);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Metres << " m, pitch " << c.Pitch);
        Aim(*h, c.Metres, c.Pitch, 0);
        const QImage image = h->Image();
        int checked = 0, previous = -1;
        int horizonRow = -1;
        // Up the middle column from the bottom: in it a pixel's elevation is
        // the pitch plus the angle of its row above the middle.
        for (int y = image.height() - 1; y >= 0; --y) {
            const double offset = halfField * (image.height() / 2.0 - (y + 0.5)) / (image.height() / 2.0);
            const double elevation = c.Pitch + std::atan(offset) * 180 / Pi;
            if (elevation < 0.5)
                continue;
            const QRgb pixel = image.pixel(x, y);
            ASSERT_LE(Difference(pixel, Rgb(engine::SkyColour(elevation, c.Metres))), 4)
                << "row " << y << " at " << elevation << " degrees";
            // Never brighter than the pixel below it, but for rounding.
            if (previous >= 0) {
                EXPECT_LE(qGray(pixel), previous + 1) << "row " << y;
            }
            previous = qGray(pixel);
            if (horizonRow < 0)
                horizonRow = y;
            ++checked;
        }
        ASSERT_GT(checked, image.height() / 3);
        const QRgb top = image.pixel(x, 0), low = image.pixel(x, horizonRow);
        if (c.Metres < engine::SpaceHeight) {
            // Blue sky, paler low down.
            EXPECT_GT(qBlue(top), qRed(top) + 10);
            EXPECT_GT(qGray(low), qGray(top) + 15);
        } else {
            EXPECT_EQ(top, qRgb(0, 0, 0));
            EXPECT_EQ(low, qRgb(0, 0, 0));
        }
    }
    // Higher up, the same elevation is darker.
    EXPECT_GT(qGray(Rgb(engine::SkyColour(30, 2000))), qGray(Rgb(engine::SkyColour(30, 20000))) + 20);
}

TEST_F(SkyTest, DistantTerrainFadesIntoTheHorizonsColour)
{
    auto h = Settled();
    const double metres = GroundMetres + 1500;
    const QRgb haze = Rgb(engine::SkyColour(0, metres));
    // One point of the ground, seen from 9 km and from 84 km away.
    const engine::ScenePoint spot = engine::GeoToScene(h->Land().Frame(), -18.15, -69.5);
    auto colourOfSpot = [&](double unitsAway) {
        h->Camera().Eye.X = spot.X - unitsAway;
        h->Camera().Eye.Z = spot.Z;
        Aim(*h, metres, -std::atan2(1500 / Mpu, unitsAway) * 180 / Pi, 0);
        const std::optional<QPoint> at = h->Project(spot.X, GroundMetres / Mpu, spot.Z);
        EXPECT_TRUE(at.has_value());
        return at ? h->Image().pixel(*at) : QRgb(0);
    };
    const QRgb near = colourOfSpot(200);
    const QRgb far = colourOfSpot(1800);
    EXPECT_LE(Difference(near, Ground), 3);
    EXPECT_LT(Difference(far, haze), Difference(Ground, haze) / 2);
    EXPECT_LT(Difference(far, haze), Difference(near, haze));

    // Looking level from the south of the block: the ground from a degree
    // away up to the block's far edge has the horizon's colour, and meets
    // the sky above it without a seam.
    PutEye(*h, -18.9, -69.5);
    Aim(*h, metres, 0, 0);
    const QImage image = h->Image();
    const camera::CameraPoint3& eye = h->Camera().Eye;
    const std::optional<QPoint> degreeAway =
        h->Project(eye.X + engine::UnitsPerDegree, GroundMetres / Mpu, eye.Z);
    const std::optional<QPoint> edge =
        h->Project(eye.X + 1.9 * engine::UnitsPerDegree, GroundMetres / Mpu, eye.Z);
    ASSERT_TRUE(degreeAway && edge);
    ASSERT_LT(edge->y(), degreeAway->y());
    const int x = h->Width() / 2;
    for (int y = edge->y() - 3; y <= degreeAway->y(); ++y)
        EXPECT_LE(Difference(image.pixel(x, y), haze), 4) << "row " << y;
    EXPECT_EQ(h->CountDrawn(x, h->Height() - 1 - degreeAway->y(), x, h->Height() - 1 - edge->y()),
              degreeAway->y() - edge->y() + 1)
        << "the ground is drawn there";
    h->SaveShot("sky_and_haze");
}

}  // namespace
}  // namespace enginetest
