#pragma once
// Moving the camera from the program rather than from the user's keys and
// mouse: a replay or a tour places the eye and its angles each tick, while
// the user's own controls go on working on the camera in between.
namespace engine {

// Scene units (X north, Z east, Y up) and degrees.
struct CameraPose {
    double EyeX = 0, EyeY = 0, EyeZ = 0;
    double Heading = 0;  // 0 north, 90 east
    double Pitch = 0;    // positive looks up
};

class PoseControl {
public:
    virtual ~PoseControl() = default;
    virtual CameraPose CurrentPose() const = 0;
    // Puts the eye there looking that way; the camera's own motion stops and
    // its altitude limits still hold.
    virtual void SetPose(const CameraPose& pose) = 0;
};

}  // namespace engine
