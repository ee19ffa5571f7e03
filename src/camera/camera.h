#pragma once
// The user's viewpoint over the terrain: eye, viewing angles and three
// speeds, driven by keys, mouse, wheel and joystick, advanced one fixed step
// per frame and kept between a lower and an upper altitude.
//
// Scene frame: X grows northward, Z eastward, Y upward; angles in degrees.
#include <QtCore/qnamespace.h>

#include <array>
#include <memory>

#include "camera/joystick.h"

namespace camera {

struct CameraPoint3 {
    double X = 0, Y = 0, Z = 0;
};

struct CameraPoint2 {
    double X = 0, Z = 0;
};

class Camera {
public:
    // Opens the first joystick through SDL.
    Camera();
    explicit Camera(std::unique_ptr<JoystickDevice> joystick);
    ~Camera();
    Camera(const Camera&) = delete;
    Camera& operator=(const Camera&) = delete;

    // Eye X, Y, Z, Pitch, Heading, ViewDistance, MinAltitude, MaxAltitude.
    using Values = std::array<double, 8>;

    void Setup(const Values& startValues);
    void Reset();
    void UpdateTarget();
    // Puts the eye there looking that way (heading wrapped, pitch within
    // its limits), stops every motion and keeps the altitude limits.
    void PlaceAt(const CameraPoint3& eye, double heading, double pitch);
    void Step();
    // Loads the view transform into the current GL matrix.
    void Look() const;

    // The arrow keys steer; other keys are ignored.
    void KeyDown(Qt::Key key);
    void KeyUp(Qt::Key key);
    void MouseDown(int x, int y);
    void MouseUp();
    // The left button turns and tilts, the right one climbs; others are
    // ignored.
    void MouseMove(int x, int y, Qt::MouseButtons buttons);
    // `notches`: the wheel delta divided by 8; only its sign counts.
    void Wheel(int notches);

    void InitJoystick();
    // One joystick reading applied to speeds and angles; the owner calls it
    // every 10 ms.
    void PollJoystick();

    Values StartValues{};
    CameraPoint3 Eye;
    CameraPoint3 Target;
    CameraPoint2 MidView;
    double Pitch = 0;    // -89..89, positive looks up
    double Heading = 0;  // 0..360, 0 looks north, 90 east
    double ViewDistance = 0;
    int ForwardSpeed = 0;
    int LateralSpeed = 0;  // positive moves to the left
    int ClimbRate = 0;
    double JoyX = 0;
    double JoyY = 0;
    double JoyThrottle = 0;
    bool MinAltitudeOn = false;
    double MinAltitude = 0;
    bool MaxAltitudeOn = false;
    double MaxAltitude = 0;
    bool JoystickCaptured = false;
    bool JoystickEnabled = false;
    bool JoystickFailed = false;

private:
    void ApplyAltitudeLimits();

    bool forwardHeld_ = false;
    bool backHeld_ = false;
    bool leftHeld_ = false;
    bool rightHeld_ = false;
    bool dragging_ = false;
    int lastX_ = 0;
    int lastY_ = 0;
    int lastClimbY_ = 0;
    std::unique_ptr<JoystickDevice> joystick_;
    JoystickCaps caps_;
};

}  // namespace camera
