#pragma once
// The user's viewpoint over the terrain: eye, viewing angles and three
// speeds, driven by keys, mouse, wheel and joystick, advanced one fixed step
// per frame and kept between a lower and an upper altitude.
//
// Scene frame: X grows northward, Z eastward, Y upward; angles in degrees.
#include "camera/joystick.h"

#include <array>
#include <memory>

struct CameraPoint3 {
    double X = 0, Y = 0, Z = 0;
};

struct CameraPoint2 {
    double X = 0, Z = 0;
};

// Virtual-key codes of the keys the camera reacts to.
inline constexpr int VkLeft = 37;
inline constexpr int VkUp = 38;
inline constexpr int VkRight = 39;
inline constexpr int VkDown = 40;

// Mouse buttons held during a move.
inline constexpr int MouseLeft = 1;
inline constexpr int MouseRight = 2;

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
    void Step();
    // Loads the view transform into the current GL matrix.
    void Look() const;

    void KeyDown(int virtualKey);
    void KeyUp(int virtualKey);
    void MouseDown(int x, int y);
    void MouseUp();
    // `buttons` is a combination of MouseLeft and MouseRight.
    void MouseMove(int x, int y, int buttons);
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
