// The chase view on the program's real camera: the eye behind and above the
// chased point looking at it along its heading, and the user's turns kept
// across ticks of the chase.
#include "engine/chase_view.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>

#include "camera/camera.h"
#include "engine/camera_link.h"

namespace engine {
namespace {

class NoJoystick final : public camera::JoystickDevice {
public:
    std::optional<camera::JoystickCaps> Open() override { return std::nullopt; }
    std::optional<camera::JoystickReading> Read() override { return std::nullopt; }
};

// The camera as the main window sets it up, limits off unless a test says.
struct Rig {
    Rig() { camera.Setup({-250, 50, 0, 0, 0, 1000, 0, 10000}); }
    camera::Camera camera{std::make_unique<NoJoystick>()};
    CameraLink link{camera};
};

constexpr double Radians = std::numbers::pi / 180;

struct Heading {
    const char* what;
    double north;  // from the point to the one ahead, scene units
    double east;
    double heading;
};

TEST(ChaseView, EyeBehindAndAboveLookingAtThePoint)
{
    const Heading headings[] = {
        {"north", 10, 0, 0},
        {"east", 0, 3, 90},
        {"south-west", -5, -5, 225},
        {"west by north", 1, -4, 284.04},
    };
    for (const Heading& h : headings) {
        SCOPED_TRACE(h.what);
        Rig rig;
        ChaseView chase;
        const ChaseTarget target{300, 40, -700, 300 + h.north, -700 + h.east};
        EXPECT_NEAR(ChaseHeading(target), h.heading, 0.01);
        chase.Follow(rig.link, target);
        const camera::Camera& c = rig.camera;

        // Behind: the point lies ahead of the eye along the line's heading,
        // with nothing to either side.
        const double toX = target.X - c.Eye.X;
        const double toZ = target.Z - c.Eye.Z;
        const double along = (toX * h.north + toZ * h.east) / std::hypot(h.north, h.east);
        const double aside = (toZ * h.north - toX * h.east) / std::hypot(h.north, h.east);
        const double level = ChaseDistanceM / MetresPerUnit * std::cos(ChasePitch * Radians);
        EXPECT_NEAR(along, level, 1e-6);
        EXPECT_NEAR(aside, 0, 1e-6);
        // Above, at the chase distance.
        EXPECT_NEAR(c.Eye.Y - target.Y, -ChaseDistanceM / MetresPerUnit * std::sin(ChasePitch * Radians),
                    1e-6);
        EXPECT_NEAR(std::hypot(toX, toZ, target.Y - c.Eye.Y), ChaseDistanceM / MetresPerUnit, 1e-6);
        // The camera's look (eye to target) passes through the point.
        const double lookX = c.Target.X - c.Eye.X, lookY = c.Target.Y - c.Eye.Y, lookZ = c.Target.Z - c.Eye.Z;
        const double scale = c.ViewDistance / (ChaseDistanceM / MetresPerUnit);
        EXPECT_NEAR(lookX, toX * scale, 1e-6);
        EXPECT_NEAR(lookZ, toZ * scale, 1e-6);
        EXPECT_NEAR(lookY, (target.Y - c.Eye.Y) * scale, 1e-6);
        EXPECT_NEAR(c.Heading, h.heading, 0.01);
        EXPECT_DOUBLE_EQ(c.Pitch, ChasePitch);
    }
}

TEST(ChaseView, UserTurnSurvivesTicks)
{
    Rig rig;
    ChaseView chase;
    // Going east.
    ChaseTarget target{0, 10, 0, 0, 5};
    chase.Follow(rig.link, target);
    // The user drags 100 pixels right and 50 down: 10 degrees right, 5 down.
    rig.camera.MouseDown(200, 200);
    rig.camera.MouseMove(300, 250, Qt::LeftButton);
    rig.camera.MouseUp();
    for (int tick = 0; tick < 40; ++tick) {
        // The line bends north half way.
        target.X += tick < 20 ? 0 : 2;
        target.Z += tick < 20 ? 2 : 0;
        target.AheadX = target.X + (tick < 20 ? 0 : 5);
        target.AheadZ = target.Z + (tick < 20 ? 5 : 0);
        rig.camera.Step();
        chase.Follow(rig.link, target);
        const double line = tick < 20 ? 90 : 0;
        ASSERT_NEAR(std::remainder(rig.camera.Heading - (line + 10), 360), 0, 1e-9) << tick;
        ASSERT_NEAR(rig.camera.Pitch, ChasePitch - 5, 1e-9) << tick;
    }
    EXPECT_NEAR(chase.HeadingOffset(), 10, 1e-9);
    EXPECT_NEAR(chase.PitchOffset(), -5, 1e-9);

    // A second turn adds to the first; the tilt stops short of looking
    // straight down.
    rig.camera.MouseDown(0, 0);
    rig.camera.MouseMove(-300, 900, Qt::LeftButton);
    rig.camera.MouseUp();
    chase.Follow(rig.link, target);
    EXPECT_NEAR(chase.HeadingOffset(), -20, 1e-9);
    EXPECT_NEAR(rig.camera.Pitch, ChaseMinPitch, 1e-9);
    chase.Follow(rig.link, target);
    EXPECT_NEAR(rig.camera.Pitch, ChaseMinPitch, 1e-9);
}

TEST(ChaseView, EyeKeepsTheCamerasLowestAltitude)
{
    Rig rig;
    rig.camera.MinAltitudeOn = true;
    rig.camera.MinAltitude = 500;
    rig.camera.ForwardSpeed = 60;
    ChaseView chase;
    chase.Follow(rig.link, {0, 10, 0, 5, 0});
    EXPECT_DOUBLE_EQ(rig.camera.Eye.Y, 500);
    // The chase's own motion stops the camera's.
    EXPECT_EQ(rig.camera.ForwardSpeed, 0);
}

}  // namespace
}  // namespace engine
