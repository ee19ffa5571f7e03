// The joystick's mapping onto the camera, with a scripted device.
#include "camera/camera.h"

#include <gtest/gtest.h>

#include <deque>

namespace camera {
namespace {

// The full span of a signed 16-bit axis. The scripted caps report it for all three axes, so test
// readings cover the whole range.
constexpr int AxisMin = -32768;
constexpr int AxisMax = 32767;
constexpr int AxisCentre = 0;

// Plays back readings; an empty queue reads as a failure.
class ScriptedJoystick final : public JoystickDevice {
public:
    // Keeps a reference to the test's queue, which must outlive the device; tests add readings and
    // then poll.
    explicit ScriptedJoystick(std::deque<JoystickReading>& readings, bool present = true)
        : readings_(readings), present_(present)
    {
    }

    std::optional<JoystickCaps> Open() override
    {
        // An absent device returns no caps, which leaves the camera with JoystickFailed set and
        // JoystickCaptured clear.
        if (!present_)
            return std::nullopt;
        JoystickCaps caps;
        caps.xMin = caps.yMin = caps.zMin = AxisMin;
        caps.xMax = caps.yMax = caps.zMax = AxisMax;
        caps.hasThrottle = true;
        caps.hasPov = true;
        return caps;
    }

    std::optional<JoystickReading> Read() override
    {
        // An empty queue stands for a read failure, and the camera answers it by turning the
        // joystick off for good.
        if (readings_.empty())
            return std::nullopt;
        JoystickReading r = readings_.front();
        readings_.pop_front();
        return r;
    }

private:
    std::deque<JoystickReading>& readings_;
    bool present_;
};

// Stick centred, throttle pulled fully back, hat centred.
JoystickReading Idle()
{
    JoystickReading r;
    r.x = r.y = AxisCentre;
    // The throttle axis reads AxisMax when pulled fully back and AxisMin when pushed fully
    // forward.
    r.z = AxisMax;
    return r;
}

class JoystickTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The camera opens the device while it is being built, so JoystickCaptured is already set
        // when a test body starts.
        camera = std::make_unique<Camera>(std::make_unique<ScriptedJoystick>(readings));
        camera->Setup({-250, 50, 0, 0, 0, 1000, 0, 10000});
        // PollJoystick reads nothing while JoystickEnabled is off, as the second fixture test
        // shows.
        camera->JoystickEnabled = true;
    }

    // Polls once with the given reading.
    void Poll(const JoystickReading& r)
    {
        // Exactly one reading is queued per poll, so a queue size of 1 afterwards means the camera
        // did not read it.
        readings.push_back(r);
        camera->PollJoystick();
    }

    std::deque<JoystickReading> readings;
    std::unique_ptr<Camera> camera;
};

TEST(JoystickOpen, MissingJoystickFailsAndNeverPolls)
{
    std::deque<JoystickReading> readings{Idle()};
    Camera camera(std::make_unique<ScriptedJoystick>(readings, false));
    EXPECT_TRUE(camera.JoystickFailed);
    EXPECT_FALSE(camera.JoystickCaptured);
    camera.JoystickEnabled = true;
    camera.PollJoystick();
    // The queued reading is still there: PollJoystick did not call Read on a device that failed to
    // open.
    EXPECT_EQ(readings.size(), 1u);  // nothing was read
}

TEST_F(JoystickTest, OpensCapturedButIdleUntilEnabled)
{
    EXPECT_TRUE(camera->JoystickCaptured);
    EXPECT_FALSE(camera->JoystickFailed);
    camera->JoystickEnabled = false;
    JoystickReading r = Idle();
    r.x = AxisMax;
    Poll(r);
    EXPECT_DOUBLE_EQ(camera->Heading, 0);
    EXPECT_EQ(readings.size(), 1u);
}

TEST_F(JoystickTest, ReadFailureTurnsTheJoystickOffForGood)
{
    camera->PollJoystick();  // nothing queued: the read fails
    EXPECT_TRUE(camera->JoystickFailed);
    JoystickReading r = Idle();
    r.x = AxisMax;
    Poll(r);
    EXPECT_DOUBLE_EQ(camera->Heading, 0);
    // The reading is left unread, so once the joystick has failed, later polls skip the device.
    EXPECT_EQ(readings.size(), 1u);
}

TEST_F(JoystickTest, FullThrottleRampsForwardSpeedTowardEighty)
{
    JoystickReading r = Idle();
    r.z = AxisMin;  // pushed fully forward
    std::vector<int> speeds;
    for (int i = 0; i < 15; ++i) {
        Poll(r);
        speeds.push_back(camera->ForwardSpeed);
    }
    // Full throttle sets JoyThrottle to 1. The speed then climbs 6 a poll until it is capped at 80
    // on the fourteenth poll.
    EXPECT_EQ(speeds, (std::vector<int>{6, 12, 18, 24, 30, 36, 42, 48, 54, 60, 66, 72, 78, 80, 80}));
    EXPECT_NEAR(camera->JoyThrottle, 1.0, 1e-6);
    // While the throttle is open the forward speed does not decay.
    camera->Step();
    EXPECT_EQ(camera->ForwardSpeed, 80);
}

TEST_F(JoystickTest, ThrottlePulledBackLeavesSpeedToKeysAndDecay)
{
    camera->ForwardSpeed = 40;
    Poll(Idle());
    EXPECT_DOUBLE_EQ(camera->JoyThrottle, 0);
    EXPECT_EQ(camera->ForwardSpeed, 40);
    camera->Step();
    // With JoyThrottle at 0 the poll leaves the speed at 40, and the frame's decay takes 5 off, as
    // it does after an arrow key is released.
    EXPECT_EQ(camera->ForwardSpeed, 35);
}

TEST_F(JoystickTest, ThrottleIgnoredWhileArrowKeyHeld)
{
    camera->KeyDown(Qt::Key_Down);
    JoystickReading r = Idle();
    r.z = AxisMin;
    Poll(r);
    // A held arrow key keeps the throttle from touching both the speed and JoyThrottle.
    EXPECT_EQ(camera->ForwardSpeed, 0);
    EXPECT_DOUBLE_EQ(camera->JoyThrottle, 0);
}

TEST_F(JoystickTest, StickDeadZoneAndHeading)
{
    struct Case {
        int x;
        double heading;
    };
    // The dead zone is 5 % of the range either side of the centre; beyond it
    // the deflection is stretched back to at most one degree per poll.
    const Case cases[] = {
        {AxisCentre, 0},
        {3000, 0},                          // inside the dead zone
        {AxisMax, 0.45 * 1.1111111},        // full right
        {AxisMin, 360 - 0.45 * 1.1111111},  // full left wraps
    };
    // The dead zone is 0.05 × 65535 ≈ 3277 either side of the centre, so 3000 does nothing. Full
    // deflection turns 0.45 × 1.1111111 ≈ 0.5 degree, and full left goes below 0 and wraps to
    // about 359.5.
    for (const Case& c : cases) {
        camera->Heading = 0;
        JoystickReading r = Idle();
        r.x = c.x;
        Poll(r);
        EXPECT_NEAR(camera->Heading, c.heading, 1e-4) << "x " << c.x;
    }
}

TEST_F(JoystickTest, StickForwardBackClimbsOrTiltsWithButton1)
{
    JoystickReading r = Idle();
    r.y = AxisMax;  // pulled back: JoyY about +0.5
    Poll(r);
    Poll(r);
    // Target 24 (trunc 0.49999 x 50), step 8 (trunc 7.49 + 1).
    EXPECT_EQ(camera->ClimbRate, 16);
    EXPECT_NEAR(camera->JoyY, 0.5, 1e-6);
    for (int i = 0; i < 5; ++i)
        Poll(r);
    // Seven polls reach the target of 24, and the rate stays there.
    EXPECT_EQ(camera->ClimbRate, 24);
    // The climb does not decay while the stick is deflected.
    camera->Step();
    EXPECT_EQ(camera->ClimbRate, 24);

    r.button1 = true;
    camera->Pitch = 88.8;
    Poll(r);
    // With button 1 held, the stick's Y tilts the view instead of climbing: 88.8 moves up and
    // stops at the 89 limit while the climb stays at 24.
    EXPECT_DOUBLE_EQ(camera->Pitch, 89);
    EXPECT_EQ(camera->ClimbRate, 24);
}

TEST_F(JoystickTest, Button2TurnsStickIntoSidewaysMotion)
{
    JoystickReading r = Idle();
    r.x = AxisMax;
    r.button2 = true;
    std::vector<int> speeds;
    for (int i = 0; i < 6; ++i) {
        Poll(r);
        speeds.push_back(camera->LateralSpeed);
    }
    // Right deflection moves right (negative lateral speed) toward -39.
    EXPECT_EQ(speeds, (std::vector<int>{-8, -16, -24, -32, -39, -39}));
    // Button 2 also keeps the stick's X from turning the heading.
    EXPECT_DOUBLE_EQ(camera->Heading, 0);
}

TEST_F(JoystickTest, DraggingKeepsStickOffClimbAndHat)
{
    // While a mouse drag is in progress the stick's Y and the hat have no effect, so neither the
    // climb nor the tilt changes.
    camera->MouseDown(0, 0);
    JoystickReading r = Idle();
    r.y = AxisMax;
    r.pov = 0;
    Poll(r);
    EXPECT_EQ(camera->ClimbRate, 0);
    EXPECT_DOUBLE_EQ(camera->Pitch, 0);
}

TEST_F(JoystickTest, HatTurnsAndTilts)
{
    struct Case {
        int pov;
        double pitch;
        double heading;
    };
    // Straight up (0) tilts 0.3 and 9000 turns 0.3 to the right. The diagonals split that, 0.3 ×
    // 0.7071 ≈ 0.213 on each axis. PovCentred and an angle off the eight directions, such as 1234,
    // do nothing.
    const Case cases[] = {
        {0, 0.3, 10},        {4500, 0.213, 10.213},  {9000, 0, 10.3}, {13500, -0.213, 10.213},
        {18000, -0.3, 10},   {22500, -0.213, 9.787}, {27000, 0, 9.7}, {31500, 0.213, 9.787},
        {PovCentred, 0, 10}, {1234, 0, 10},
    };
    for (const Case& c : cases) {
        camera->Pitch = 0;
        camera->Heading = 10;
        JoystickReading r = Idle();
        r.pov = c.pov;
        Poll(r);
        EXPECT_NEAR(camera->Pitch, c.pitch, 1e-9) << "pov " << c.pov;
        EXPECT_NEAR(camera->Heading, c.heading, 1e-9) << "pov " << c.pov;
    }
}

TEST_F(JoystickTest, HatTiltStopsAtLimit)
{
    camera->Pitch = 88.9;
    JoystickReading r = Idle();
    r.pov = 0;
    Poll(r);
    // 88.9 + 0.3 would pass 89, so the hat's tilt stops at the limit.
    EXPECT_DOUBLE_EQ(camera->Pitch, 89);
}

}  // namespace
}  // namespace camera
