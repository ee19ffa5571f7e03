/*
 * Flies the viewpoint over the terrain. Keys, mouse, wheel and joystick polls only set flags, drag
 * references, speeds and angles, and Step, run once per frame, turns those speeds into eye motion
 * and then lets them die away. UpdateTarget rebuilds the look-at point and the halfway ground
 * point from the eye, the angles and the view distance; Step, Reset and PlaceAt call it, but mouse
 * and joystick turns wait for the next Step. Setup stores the start values that Reset restores.
 * The altitude limits clamp eye Y and zero the climb rate whenever the eye passes them.
 */
#include "camera/camera.h"

#include "util/coord_text.h"

#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace camera {

namespace {

constexpr double DegToRad = 0.0174532925199433;

// Positions are kept to 8 decimal places so that long flights do not gather
// rounding noise.
double Round8(double value)
{
    // Example: 1.234567891 becomes 123456789.1, rounds to 123456789 and comes back as 1.23456789.
    return std::nearbyint(value * 1e8) / 1e8;
}

// Moves `value` toward `target` by at most `step`, never past it.
int MoveToward(int value, int target, int step)
{
    if (value < target)
        return std::min(value + step, target);
    if (value > target)
        return std::max(value - step, target);
    return value;
}

// Normalised stick deflection -0.5..0.5 with a dead zone of 0.05 around the
// centre, stretched back to the full range.
double StickDeflection(int value, int min, int max)
{
    // A zero range would divide by zero, so the axis reads as centred.
    if (max == min)
        return 0;
    // Example: a value three quarters along the range gives d = 0.25, less 0.05 is 0.2, and times
    // 1.1111111 is about 0.222; the full deflection 0.45 comes back to 0.5.
    double d = static_cast<double>(value - min) / (max - min) - 0.5;
    if (std::fabs(d) < 0.05)
        d = 0;
    else
        d += d > 0 ? -0.05 : 0.05;
    return d * 1.1111111;
}

// Keeps the view off the vertical, where it would lie along the up vector that gluLookAt is given.
double ClampPitch(double pitch)
{
    return std::clamp(pitch, -89.0, 89.0);
}

}  // namespace

Camera::Camera() : Camera(MakeSdlJoystick()) {}

// A null device or a failed open leaves JoystickFailed set rather than throwing.
Camera::Camera(std::unique_ptr<JoystickDevice> joystick) : joystick_(std::move(joystick))
{
    InitJoystick();
}

Camera::~Camera()
{
    if (JoystickCaptured) {
        JoystickEnabled = false;
        joystick_.reset();
        JoystickCaptured = false;
    }
}

void Camera::Setup(const Values& startValues)
{
    StartValues = startValues;
    Reset();
}

void Camera::Reset()
{
    // Speeds, held keys and the drag state are cleared too, so a key held across a reset does not
    // keep accelerating.
    Eye = {StartValues[0], StartValues[1], StartValues[2]};
    Pitch = StartValues[3];
    Heading = StartValues[4];
    ViewDistance = StartValues[5];
    MinAltitude = StartValues[6];
    MaxAltitude = StartValues[7];
    UpdateTarget();
    ForwardSpeed = LateralSpeed = ClimbRate = 0;
    forwardHeld_ = backHeld_ = leftHeld_ = rightHeld_ = false;
    lastX_ = lastY_ = lastClimbY_ = 0;
    dragging_ = false;
}

void Camera::UpdateTarget()
{
    const double pitch = Pitch * DegToRad;
    const double heading = Heading * DegToRad;
    // c is the view distance projected onto the ground. Example: heading 90, pitch 0 and distance
    // 10 put the target 10 units east (+Z) of the eye.
    const double c = std::cos(pitch) * ViewDistance;
    Target = {Eye.X + c * std::cos(heading), Eye.Y + std::sin(pitch) * ViewDistance,
              Eye.Z + c * std::sin(heading)};
    // MidView is the ground point halfway from the eye to the target.
    MidView = {Eye.X + (c / 2) * std::cos(heading), Eye.Z + (c / 2) * std::sin(heading)};
}

void Camera::ApplyAltitudeLimits()
{
    // Each limit acts only while its flag is on; clamping also zeroes the climb so the rate does
    // not keep pushing against it.
    if (MinAltitudeOn && Eye.Y < MinAltitude) {
        Eye.Y = MinAltitude;
        ClimbRate = 0;
    }
    if (MaxAltitudeOn && Eye.Y > MaxAltitude) {
        Eye.Y = MaxAltitude;
        ClimbRate = 0;
    }
}

void Camera::PlaceAt(const CameraPoint3& eye, double heading, double pitch)
{
    Eye = eye;
    Heading = util::WrapAngle360(heading);
    Pitch = ClampPitch(pitch);
    ForwardSpeed = LateralSpeed = ClimbRate = 0;
    // The limits are applied before the target is rebuilt, so the target follows the clamped eye.
    ApplyAltitudeLimits();
    UpdateTarget();
}

void Camera::Step()
{
    // Each held key adds 5 per step, up to ±100.
    if (forwardHeld_ && ForwardSpeed < 100)
        ForwardSpeed += 5;
    if (backHeld_ && ForwardSpeed > -100)
        ForwardSpeed -= 5;
    if (rightHeld_ && LateralSpeed > -100)
        LateralSpeed -= 5;
    if (leftHeld_ && LateralSpeed < 100)
        LateralSpeed += 5;

    // A climb rate of 20 raises the eye one unit per step.
    if (ClimbRate != 0)
        Eye.Y = Round8(Eye.Y + ClimbRate / 20.0);
    ApplyAltitudeLimits();

    // Full speed on both axes scales each component by about 0.707.
    const double f = (1 - std::abs(LateralSpeed) * 0.293 / 100) * ForwardSpeed / 10;
    const double g = (1 - std::abs(ForwardSpeed) * 0.293 / 100) * LateralSpeed / 10;
    const double heading = Heading * DegToRad;
    // With heading 0, f moves along +X (north) and a positive g along -Z (west), which is to the
    // left.
    Eye.X = Round8(Eye.X + std::cos(heading) * f + std::sin(heading) * g);
    Eye.Z = Round8(Eye.Z + std::sin(heading) * f - std::cos(heading) * g);
    UpdateTarget();

    // Speeds decay only after this step's motion and only while neither the keys nor the joystick
    // drive that axis; the climb rate falls by 9 per step once the stick's Y is centred.
    if (!forwardHeld_ && !backHeld_ && JoyThrottle == 0)
        ForwardSpeed = MoveToward(ForwardSpeed, 0, 5);
    if (!leftHeld_ && !rightHeld_ && JoyX == 0)
        LateralSpeed = MoveToward(LateralSpeed, 0, 5);
    if (ClimbRate != 0 && JoyY == 0)
        ClimbRate = MoveToward(ClimbRate, 0, 9);
}

void Camera::Look() const
{
    gluLookAt(Eye.X, Eye.Y, Eye.Z, Target.X, Target.Y, Target.Z, 0, 1, 0);
}

void Camera::KeyDown(Qt::Key key)
{
    // Only flags are set; Step reads them every frame, so key auto-repeat does not change the
    // acceleration.
    switch (key) {
        case Qt::Key_Left:
            leftHeld_ = true;
            break;
        case Qt::Key_Up:
            forwardHeld_ = true;
            break;
        case Qt::Key_Right:
            rightHeld_ = true;
            break;
        case Qt::Key_Down:
            backHeld_ = true;
            break;
        default:
            break;
    }
}

void Camera::KeyUp(Qt::Key key)
{
    switch (key) {
        case Qt::Key_Left:
            leftHeld_ = false;
            break;
        case Qt::Key_Up:
            forwardHeld_ = false;
            break;
        case Qt::Key_Right:
            rightHeld_ = false;
            break;
        case Qt::Key_Down:
            backHeld_ = false;
            break;
        default:
            break;
    }
}

void Camera::MouseDown(int x, int y)
{
    // Both drag references start at the press point, so the first move is measured from there.
    lastX_ = x;
    lastY_ = lastClimbY_ = y;
    dragging_ = true;
}

void Camera::MouseUp()
{
    dragging_ = false;
}

void Camera::MouseMove(int x, int y, Qt::MouseButtons buttons)
{
    // Moves without a press are ignored.
    if (!dragging_)
        return;
    if (buttons & Qt::LeftButton) {
        if (x != lastX_) {
            // Ten pixels turn the heading one degree; a 25-pixel move to the right adds 2.5.
            Heading = util::WrapAngle360(Heading + (x - lastX_) / 10.0);
            lastX_ = x;
        }
        // At a tilt limit the reference stays where the limit was reached,
        // so the pointer must come back past it before the tilt turns.
        if (y > lastY_) {
            Pitch -= (y - lastY_) / 10.0;
            if (Pitch > -89)
                lastY_ = y;
            else
                Pitch = -89;
        } else if (y < lastY_) {
            Pitch += (lastY_ - y) / 10.0;
            if (Pitch < 89)
                lastY_ = y;
            else
                Pitch = 89;
        }
    }
    // Each pixel the pointer rises adds 1 to the climb rate.
    if (buttons & Qt::RightButton) {
        ClimbRate += lastClimbY_ - y;
        lastClimbY_ = y;
    }
}

void Camera::Wheel(int notches)
{
    // Every wheel event changes the climb rate by 30, whatever its size.
    if (notches > 0)
        ClimbRate += 30;
    else if (notches < 0)
        ClimbRate -= 30;
    ApplyAltitudeLimits();
}

void Camera::InitJoystick()
{
    // A captured device is kept; JoystickEnabled is left as it is, so capturing does not switch it
    // on.
    if (JoystickCaptured)
        return;
    const std::optional<JoystickCaps> caps = joystick_ ? joystick_->Open() : std::nullopt;
    if (!caps) {
        JoystickFailed = true;
        return;
    }
    caps_ = *caps;
    JoyX = JoyY = JoyThrottle = 0;
    JoystickCaptured = true;
}

void Camera::PollJoystick()
{
    if (!JoystickCaptured || !JoystickEnabled || JoystickFailed)
        return;
    const std::optional<JoystickReading> reading = joystick_->Read();
    if (!reading) {
        // A joystick that failed once stays off until the program restarts.
        JoystickFailed = true;
        return;
    }

    // The throttle is inverted: the axis at its minimum reads 1. A 0.05 dead zone at the idle end
    // is cut off and the rest rescaled by 1/0.95. Example: z a quarter along the range gives 0.75,
    // then 0.70, then about 0.737, so the target is 58 and the step 4.
    if (caps_.hasThrottle && !forwardHeld_ && !backHeld_ && caps_.zMax != caps_.zMin) {
        double t = 1 - static_cast<double>(reading->z - caps_.zMin) / (caps_.zMax - caps_.zMin);
        if (t > 0)
            t = t < 0.05 ? 0 : t - 0.05;
        JoyThrottle = t * 1.0526316;
        const int target = static_cast<int>(JoyThrottle * 80);
        const int step = std::abs(static_cast<int>(JoyThrottle * 5)) + 1;
        // Only a positive target drives the speed; an idle throttle leaves it to the keys and to
        // Step's decay.
        if (target > 0)
            ForwardSpeed = MoveToward(ForwardSpeed, target, step);
    }

    // While the mouse drags, the stick's Y neither tilts nor climbs. With button 1 it tilts by up
    // to 0.5 degree per poll; otherwise it steers the climb rate toward as much as ±25.
    if (!dragging_) {
        JoyY = StickDeflection(reading->y, caps_.yMin, caps_.yMax);
        if (reading->button1) {
            Pitch = ClampPitch(Pitch + JoyY);
        } else {
            const int target = static_cast<int>(JoyY * 50);
            const int step = std::abs(static_cast<int>(JoyY * 15)) + 1;
            if (target != 0)
                ClimbRate = MoveToward(ClimbRate, target, step);
        }
    }

    JoyX = StickDeflection(reading->x, caps_.xMin, caps_.xMax);
    // Without button 2 the stick turns the heading by up to 0.5 degree per poll. With it, the
    // stick slides sideways; the negative factor makes a push to the right give a negative lateral
    // speed, which moves right.
    if (!reading->button2) {
        Heading = util::WrapAngle360(Heading + JoyX);
    } else if (!dragging_) {
        const int target = static_cast<int>(JoyX * -80);
        const int step = std::abs(static_cast<int>(JoyX * 15)) + 1;
        if (target != 0)
            LateralSpeed = MoveToward(LateralSpeed, target, step);
    }

    if (caps_.hasPov && !dragging_) {
        // The hat nudges 0.3 degree per poll; the diagonals use 0.213, about 0.3/√2, so they move
        // the same total angle.
        constexpr double Full = 0.3;
        constexpr double Diagonal = 0.213;
        double pitch = 0;
        double heading = 0;
        switch (reading->pov) {
            case 0:
                pitch = Full;
                break;
            case 4500:
                pitch = Diagonal;
                heading = Diagonal;
                break;
            case 9000:
                heading = Full;
                break;
            case 13500:
                heading = Diagonal;
                pitch = -Diagonal;
                break;
            case 18000:
                pitch = -Full;
                break;
            case 22500:
                pitch = -Diagonal;
                heading = -Diagonal;
                break;
            case 27000:
                heading = -Full;
                break;
            case 31500:
                heading = -Diagonal;
                pitch = Diagonal;
                break;
            case PovCentred:
                return;
            default:
                break;
        }
        Pitch += pitch;
        if (heading != 0)
            Heading = util::WrapAngle360(Heading + heading);
    }
    // Clamps the tilt after the stick and hat have both changed it.
    Pitch = ClampPitch(Pitch);
}

}  // namespace camera
