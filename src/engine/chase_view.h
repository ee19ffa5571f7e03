#pragma once
// The view of a chase: the eye behind and above a moving point, looking at
// it along the way the line goes. The user may turn the view meanwhile: the
// turn is kept as an offset from the chase's own angles, so the chase and
// the user's mouse do not fight over the camera.
#include <optional>

#include "engine/pose_control.h"
#include "engine/scene_frame.h"

namespace engine {

// How far the eye stays from the point, and how steeply it looks down at it.
inline constexpr double ChaseDistanceM = 1500;
inline constexpr double ChasePitch = -20;
// The user's tilt keeps the eye above the point's level and short of
// straight over it.
inline constexpr double ChaseMinPitch = -85;
inline constexpr double ChaseMaxPitch = -3;

// The chased point and the point of its line it heads for, scene units.
struct ChaseTarget {
    double X = 0, Y = 0, Z = 0;
    double AheadX = 0, AheadZ = 0;
};

class ChaseView {
public:
    explicit ChaseView(double metresPerUnit = MetresPerUnit);

    // The eye for the point with the user's offsets as they stand.
    CameraPose PoseFor(const ChaseTarget& target) const;
    // One tick of the chase: what the user turned since the last pose set
    // here joins the offsets, then the camera is put at PoseFor(target).
    void Follow(PoseControl& camera, const ChaseTarget& target);

    double HeadingOffset() const { return headingOffset_; }
    double PitchOffset() const { return pitchOffset_; }

private:
    double distance_;  // scene units
    double headingOffset_ = 0;
    double pitchOffset_ = 0;
    // The pose the last Follow left the camera in, as the camera took it.
    std::optional<CameraPose> lastSet_;
};

// The heading in the scene from the point toward the one it heads for,
// 0..360.
double ChaseHeading(const ChaseTarget& target);

}  // namespace engine
