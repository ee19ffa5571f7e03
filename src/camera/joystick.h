#pragma once
// A game controller as the camera sees it: two stick axes, an optional
// throttle, two buttons and an optional point-of-view hat.
#include <memory>
#include <optional>

namespace camera {

struct JoystickCaps {
    int xMin = 0, xMax = 0;
    int yMin = 0, yMax = 0;
    int zMin = 0, zMax = 0;
    bool hasThrottle = false;  // a Z axis
    bool hasPov = false;       // a point-of-view hat
};

// Hat angle in hundredths of a degree, clockwise from forward.
inline constexpr int PovCentred = 65535;

struct JoystickReading {
    int x = 0, y = 0, z = 0;
    bool button1 = false;
    bool button2 = false;
    int pov = PovCentred;
};

class JoystickDevice {
public:
    virtual ~JoystickDevice() = default;
    // Opens the first controller; nothing when there is none or it fails.
    virtual std::optional<JoystickCaps> Open() = 0;
    // The current state; nothing when reading fails (e.g. unplugged).
    virtual std::optional<JoystickReading> Read() = 0;
};

// The first controller through SDL's joystick interface.
std::unique_ptr<JoystickDevice> MakeSdlJoystick();

}  // namespace camera
