// Keys, mouse drag, wheel and altitude limits of the camera, frame by frame.
#include "camera/camera.h"

#include <gtest/gtest.h>

#include <vector>

namespace camera {
namespace {

// A device that is never there, so these tests never touch a real joystick.
class NoJoystick final : public JoystickDevice {
public:
    // Returning no capabilities leaves the camera with JoystickFailed set from the start, which
    // the first start test checks.
    std::optional<JoystickCaps> Open() override { return std::nullopt; }
    std::optional<JoystickReading> Read() override { return std::nullopt; }
};

// The start values the main window gives the camera, both limits on.
std::unique_ptr<Camera> StartCamera()
{
    auto camera = std::make_unique<Camera>(std::make_unique<NoJoystick>());
    // Read back by the first test: the eye at (-250, 50, 0), the target 1000 units ahead along +X,
    // and altitude limits of 0 and 10000.
    camera->Setup({-250, 50, 0, 0, 0, 1000, 0, 10000});
    // Setup fills in the limit values; switching both on here lets the climb tests run into the
    // floor and the ceiling.
    camera->MinAltitudeOn = true;
    camera->MaxAltitudeOn = true;
    return camera;
}

TEST(CameraStart, SetupPlacesEyeAndTarget)
{
    auto camera = StartCamera();
    EXPECT_DOUBLE_EQ(camera->Eye.X, -250);
    EXPECT_DOUBLE_EQ(camera->Eye.Y, 50);
    // Heading 0 looks along +X, so the target is at -250 + 1000 = 750 and MidView sits half way,
    // at 250.
    EXPECT_DOUBLE_EQ(camera->Target.X, 750);
    EXPECT_DOUBLE_EQ(camera->Target.Y, 50);
    EXPECT_NEAR(camera->Target.Z, 0, 1e-9);
    EXPECT_DOUBLE_EQ(camera->MidView.X, 250);
    EXPECT_DOUBLE_EQ(camera->MinAltitude, 0);
    EXPECT_DOUBLE_EQ(camera->MaxAltitude, 10000);
    EXPECT_TRUE(camera->JoystickFailed);
}

TEST(CameraStart, TargetFollowsHeadingAndPitch)
{
    auto camera = StartCamera();
    camera->Heading = 90;
    camera->Pitch = 30;
    // Heading and Pitch are written directly, so UpdateTarget is called to rebuild Target and
    // MidView from them before they are read.
    camera->UpdateTarget();
    // Heading 90 leaves no X component. Pitch 30 raises the target by 1000 × sin 30 = 500 and puts
    // 1000 × cos 30 ≈ 866 along +Z. MidView gets half of that.
    EXPECT_NEAR(camera->Target.X, -250, 1e-9);
    EXPECT_NEAR(camera->Target.Y, 50 + 500, 1e-9);
    EXPECT_NEAR(camera->Target.Z, 1000 * 0.8660254037844386, 1e-6);
    EXPECT_NEAR(camera->MidView.Z, 500 * 0.8660254037844386, 1e-6);
}

TEST(CameraStart, ResetRestoresStartValuesAndStopsMotion)
{
    auto camera = StartCamera();
    // A held key, a two-button drag and five frames leave speed, heading, pitch and climb all
    // non-zero before Reset.
    camera->KeyDown(Qt::Key_Up);
    camera->MouseDown(10, 10);
    camera->MouseMove(50, 40, Qt::LeftButton | Qt::RightButton);
    for (int i = 0; i < 5; ++i)
        camera->Step();
    camera->Reset();
    EXPECT_DOUBLE_EQ(camera->Eye.X, -250);
    EXPECT_DOUBLE_EQ(camera->Eye.Y, 50);
    EXPECT_DOUBLE_EQ(camera->Heading, 0);
    EXPECT_DOUBLE_EQ(camera->Pitch, 0);
    EXPECT_EQ(camera->ForwardSpeed, 0);
    EXPECT_EQ(camera->ClimbRate, 0);
    // The key and the drag are forgotten: the next frame does not move.
    camera->Step();
    camera->MouseMove(90, 90, Qt::LeftButton);
    EXPECT_EQ(camera->ForwardSpeed, 0);
    EXPECT_DOUBLE_EQ(camera->Eye.X, -250);
    EXPECT_DOUBLE_EQ(camera->Heading, 0);
}

TEST(CameraKeys, UpArrowHeldThirtyFramesThenReleased)
{
    auto camera = StartCamera();
    camera->KeyDown(Qt::Key_Up);
    std::vector<int> held;
    for (int frame = 0; frame < 30; ++frame) {
        camera->Step();
        held.push_back(camera->ForwardSpeed);
    }
    // Each held frame adds 5 to the forward speed until the cap of 100, which is reached in frame
    // 19 and then kept.
    for (int frame = 0; frame < 30; ++frame)
        EXPECT_EQ(held[frame], std::min(5 * (frame + 1), 100)) << "frame " << frame;

    camera->KeyUp(Qt::Key_Up);
    std::vector<int> released;
    for (int frame = 0; frame < 22; ++frame) {
        camera->Step();
        released.push_back(camera->ForwardSpeed);
    }
    // After release each frame takes 5 off: 95 in the first frame and 0 in the twentieth, with no
    // negative speed afterwards.
    for (int frame = 0; frame < 22; ++frame)
        EXPECT_EQ(released[frame], std::max(95 - 5 * frame, 0)) << "frame " << frame;
}

TEST(CameraKeys, UpAndDownTogether)
{
    struct Case {
        int start;
        int expected;
    };
    // +5 is refused at 100, the -5 is not; at -100 the -5 is refused.
    const Case cases[] = {{0, 0}, {50, 50}, {-40, -40}, {100, 95}, {95, 95}, {-100, -100}};
    for (const Case& c : cases) {
        auto camera = StartCamera();
        camera->ForwardSpeed = c.start;
        camera->KeyDown(Qt::Key_Up);
        camera->KeyDown(Qt::Key_Down);
        // Up's +5 is tried before Down's -5. From 100 the +5 is refused and the -5 goes through,
        // giving 95. From -100 the +5 gives -95 and the -5 brings it back.
        camera->Step();
        EXPECT_EQ(camera->ForwardSpeed, c.expected) << "from " << c.start;
    }
}

TEST(CameraKeys, OneFrameTapMovesHalfUnitTwice)
{
    auto camera = StartCamera();
    camera->KeyDown(Qt::Key_Up);
    camera->Step();
    // At speed 5 one frame moves the eye 0.5, so each unit of speed is worth 0.1 scene units a
    // frame.
    EXPECT_DOUBLE_EQ(camera->Eye.X, -249.5);
    camera->KeyUp(Qt::Key_Up);
    // The frame after KeyUp still moves the eye another 0.5; only the frame after that leaves it
    // where it is.
    camera->Step();
    EXPECT_DOUBLE_EQ(camera->Eye.X, -249);
    camera->Step();
    EXPECT_DOUBLE_EQ(camera->Eye.X, -249);
}

TEST(CameraKeys, SidewaysAndDiagonalMotion)
{
    struct Case {
        Qt::Key key1, key2;  // key2 Key_unknown: one key only
        double heading;
        double dx, dz;  // eye motion in the 20th held frame (full speed)
    };
    const Case cases[] = {
        {Qt::Key_Left, Qt::Key_unknown, 0, 0, -10},  // left of north is west (-Z)
        {Qt::Key_Right, Qt::Key_unknown, 0, 0, 10},
        {Qt::Key_Up, Qt::Key_unknown, 90, 0, 10},    // facing east, forward is +Z
        {Qt::Key_Up, Qt::Key_Left, 0, 7.07, -7.07},  // both axes scaled by 0.707
        {Qt::Key_Down, Qt::Key_Right, 0, -7.07, 7.07},
        {Qt::Key_A, Qt::Key_unknown, 0, 0, 0},  // other keys do nothing
    };
    for (const Case& c : cases) {
        auto camera = StartCamera();
        camera->Heading = c.heading;
        camera->KeyDown(c.key1);
        if (c.key2 != Qt::Key_unknown)
            camera->KeyDown(c.key2);
        // Nineteen frames bring the speed to 95. The twentieth reaches 100, and its motion of 10
        // units (100 × 0.1) is the one measured.
        for (int i = 0; i < 19; ++i)
            camera->Step();
        const CameraPoint3 before = camera->Eye;
        camera->Step();
        EXPECT_NEAR(camera->Eye.X - before.X, c.dx, 1e-6) << c.key1 << "/" << c.key2;
        EXPECT_NEAR(camera->Eye.Z - before.Z, c.dz, 1e-6) << c.key1 << "/" << c.key2;
        // No key, sideways or diagonal, changes the eye's height.
        EXPECT_DOUBLE_EQ(camera->Eye.Y, 50);
    }
}

TEST(CameraMouse, TiltHeldAtLowerLimitUntilPointerComesBack)
{
    auto camera = StartCamera();
    camera->MouseDown(200, 100);
    // 10 pixels down tilt the view one degree down; 89 such moves reach -89
    // at y = 990, where the reference stays at 980.
    for (int y = 110; y <= 990; y += 10)
        camera->MouseMove(200, y, Qt::LeftButton);
    EXPECT_DOUBLE_EQ(camera->Pitch, -89);

    struct Move {
        int y;
        double pitch;
    };
    const Move moves[] = {
        {1100, -89},              // further down: held at the limit
        {995, -89},               // a few pixels back up, still below the reference
        {985, -89},  {970, -88},  // past the reference (980): the tilt turns up again
        {960, -87},
    };
    // Only moves above y = 980 count. At 970 the pointer is 10 px above it, giving one degree up
    // to -88; 960 then adds one more from the new reference at 970.
    for (const Move& m : moves) {
        camera->MouseMove(200, m.y, Qt::LeftButton);
        EXPECT_DOUBLE_EQ(camera->Pitch, m.pitch) << "y " << m.y;
    }
}

TEST(CameraMouse, TiltHeldAtUpperLimit)
{
    auto camera = StartCamera();
    camera->MouseDown(0, 1000);
    camera->MouseMove(0, 100, Qt::LeftButton);  // 90 degrees up in one move
    EXPECT_DOUBLE_EQ(camera->Pitch, 89);
    camera->MouseMove(0, 120, Qt::LeftButton);  // reference stayed at 1000
    EXPECT_DOUBLE_EQ(camera->Pitch, 89);
}

TEST(CameraMouse, HeadingWrapsThroughNorth)
{
    struct Case {
        double heading;
        int dx;
        double expected;
    };
    // Each pixel right adds 0.1 degree, and the sum wraps past 360 and below 0: 359.95 + 0.1 gives
    // 0.05, 0.05 - 0.1 gives 359.95, and 350 + 20 gives 10.
    const Case cases[] = {{359.95, 1, 0.05}, {0.05, -1, 359.95}, {10, 35, 13.5}, {350, 200, 10}};
    for (const Case& c : cases) {
        auto camera = StartCamera();
        camera->Heading = c.heading;
        camera->MouseDown(500, 500);
        camera->MouseMove(500 + c.dx, 500, Qt::LeftButton);
        EXPECT_NEAR(camera->Heading, c.expected, 1e-9) << c.heading << " + " << c.dx;
    }
}

TEST(CameraMouse, NothingHappensWithoutDragOrLeftButton)
{
    auto camera = StartCamera();
    camera->MouseMove(300, 300, Qt::LeftButton | Qt::RightButton);  // no button went down
    camera->MouseDown(0, 0);
    camera->MouseMove(300, 300, Qt::NoButton);  // no button held
    camera->MouseUp();
    camera->MouseMove(600, 600, Qt::LeftButton);  // after release
    EXPECT_DOUBLE_EQ(camera->Heading, 0);
    EXPECT_DOUBLE_EQ(camera->Pitch, 0);
    EXPECT_EQ(camera->ClimbRate, 0);
}

TEST(CameraClimb, RightDragAndWheelDecayByNinePerFrame)
{
    struct Case {
        const char* what;
        void (*start)(Camera&);
    };
    const Case cases[] = {
        {"drag 30 px up",
         [](Camera& c) {
             // Moves of 20 and then 10 pixels up add up to a climb rate of 30, one per pixel.
             c.MouseDown(0, 400);
             c.MouseMove(0, 380, Qt::RightButton);
             c.MouseMove(0, 370, Qt::RightButton);
         }},
        {"wheel notch", [](Camera& c) { c.Wheel(120 / 8); }},
    };
    for (const Case& c : cases) {
        auto camera = StartCamera();
        // A wheel delta of 15 gives the same 30 as the 30-pixel drag, so each wheel unit is worth
        // a climb of two.
        c.start(*camera);
        std::vector<int> rates{camera->ClimbRate};
        for (int frame = 0; frame < 5; ++frame) {
            camera->Step();
            rates.push_back(camera->ClimbRate);
        }
        // The climb loses 9 a frame and stops at 0 instead of going negative; over these frames
        // the eye rises 3.3 in all.
        EXPECT_EQ(rates, (std::vector<int>{30, 21, 12, 3, 0, 0})) << c.what;
        EXPECT_NEAR(camera->Eye.Y, 50 + 3.3, 1e-9) << c.what;
    }
}

TEST(CameraClimb, DescentByDragAndWheel)
{
    auto camera = StartCamera();
    camera->MouseDown(0, 100);
    camera->MouseMove(0, 140, Qt::RightButton | Qt::LeftButton);  // both buttons: both act
    // 40 pixels down give a climb of -40 and, at 10 pixels a degree, a tilt of -4.
    EXPECT_EQ(camera->ClimbRate, -40);
    EXPECT_DOUBLE_EQ(camera->Pitch, -4);
    camera->Wheel(-15);
    // Wheel(-15) adds -30 on top of the drag's -40; a zero delta leaves the rate alone.
    EXPECT_EQ(camera->ClimbRate, -70);
    camera->Wheel(0);
    EXPECT_EQ(camera->ClimbRate, -70);
}

TEST(CameraClimb, LimitsStopTheClimbExactly)
{
    struct Case {
        const char* what;
        double eyeY;
        int climb;
        bool minOn, maxOn;
        double expectedY;
        int expectedClimb;
    };
    const Case cases[] = {
        {"up through the ceiling", 9999, 100, true, true, 10000, 0},
        {"down through the ground", 1, -100, true, true, 0, 0},
        {"just reaching the ceiling", 9995, 100, true, true, 10000, 91},
        {"ceiling off", 9999, 100, true, false, 10004, 91},
        {"floor off", 1, -100, false, true, -4, -91},
    };
    for (const Case& c : cases) {
        auto camera = StartCamera();
        camera->MinAltitudeOn = c.minOn;
        camera->MaxAltitudeOn = c.maxOn;
        camera->Eye.Y = c.eyeY;
        camera->ClimbRate = c.climb;
        // A rate of 100 lifts the eye 5 in one frame (ceiling off: 9999 to 10004) while the rate
        // decays by 9 to 91. Passing a limit that is on puts the eye onto it and sets the rate to
        // 0. Landing exactly on it (9995 + 5) keeps the rate.
        camera->Step();
        EXPECT_DOUBLE_EQ(camera->Eye.Y, c.expectedY) << c.what;
        EXPECT_EQ(camera->ClimbRate, c.expectedClimb) << c.what;
    }
}

TEST(CameraClimb, WheelAppliesLimitsAtOnce)
{
    auto camera = StartCamera();
    camera->MinAltitude = 80;  // the ground rose above the eye
    // Wheel checks the limits itself: the eye at 50 is below the floor of 80, so it is lifted onto
    // the floor and the climb is zeroed without a Step.
    camera->Wheel(15);
    EXPECT_DOUBLE_EQ(camera->Eye.Y, 80);
    EXPECT_EQ(camera->ClimbRate, 0);
}

}  // namespace
}  // namespace camera
