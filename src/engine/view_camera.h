#pragma once
// The viewpoint as the engine sees it: where the eye is and looks, which it
// follows every frame, the lowest height it may fly, which the ground under
// it sets, and a fresh start after a move. The program's camera stands
// behind it (camera_link.h); tests may put a made-up one there.
namespace engine {

// Scene units (X north, Z east, Y up) and degrees.
struct ViewPose {
    double EyeX = 0, EyeY = 0, EyeZ = 0;
    double TargetX = 0, TargetZ = 0;    // the point looked at
    double MidViewX = 0, MidViewZ = 0;  // half way to it
    double Heading = 0;                 // 0 north, 90 east
    double Pitch = 0;                   // positive looks up
};

// Where a fresh start puts the eye; the view distance stays as it was.
struct ViewStart {
    double EyeX = 0, EyeY = 0, EyeZ = 0;
    double Pitch = 0;
    double Heading = 0;
    double MinAltitude = 0;  // scene units
    double MaxAltitude = 0;
};

class ViewCamera {
public:
    virtual ~ViewCamera() = default;
    virtual ViewPose Pose() const = 0;
    // The eye stays at least this high (scene units) from the next step on.
    virtual void SetMinAltitude(double altitude) = 0;
    // Sets the eye, angles and limits afresh and stops every motion.
    virtual void StartAt(const ViewStart& start) = 0;
};

}  // namespace engine
