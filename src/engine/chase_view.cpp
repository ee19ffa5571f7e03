/*
 * Places a camera behind and above a moving point and keeps the user's turns as offsets to that
 * pose. ChaseHeading gives the direction of travel. PoseFor turns heading plus offset, and the
 * clamped pitch, into an eye position. Follow, once per tick, first adds how far the camera moved
 * since it was last set, then sets the next pose.
 */
#include "engine/chase_view.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "util/coord_text.h"

namespace engine {
namespace {

constexpr double RadiansPerDegree = std::numbers::pi / 180;

// An angle difference taken the short way round, -180..180.
double TurnBetween(double from, double to)
{
    // std::remainder rounds to the nearest multiple of 360, so going from 350 to 10 gives 20, not
    // -340.
    return std::remainder(to - from, 360.0);
}

}  // namespace

double ChaseHeading(const ChaseTarget& target)
{
    const double north = target.AheadX - target.X;
    const double east = target.AheadZ - target.Z;
    if (north == 0 && east == 0)
        return 0;
    // Heading 0 points along +X (north) and 90 along +Z (east): north 0 and east 1 give atan2 of
    // 90°.
    return util::WrapAngle360(std::atan2(east, north) / RadiansPerDegree);
}

ChaseView::ChaseView(double metresPerUnit) : distance_(ChaseDistanceM / metresPerUnit) {}

CameraPose ChaseView::PoseFor(const ChaseTarget& target) const
{
    const double heading = util::WrapAngle360(ChaseHeading(target) + headingOffset_);
    const double pitch = std::clamp(ChasePitch + pitchOffset_, ChaseMinPitch, ChaseMaxPitch);
    const double h = heading * RadiansPerDegree;
    const double p = pitch * RadiansPerDegree;
    const double level = distance_ * std::cos(p);
    // Looking from the eye along the heading and pitch meets the point.
    CameraPose pose;
    pose.EyeX = target.X - level * std::cos(h);
    pose.EyeZ = target.Z - level * std::sin(h);
    // Pitch is negative, so the eye sits above the point: at -20° it is about 0.34 of the distance
    // higher.
    pose.EyeY = target.Y - distance_ * std::sin(p);
    pose.Heading = heading;
    pose.Pitch = pitch;
    return pose;
}

void ChaseView::Follow(PoseControl& camera, const ChaseTarget& target)
{
    if (lastSet_) {
        const CameraPose now = camera.CurrentPose();
        headingOffset_ = std::remainder(headingOffset_ + TurnBetween(lastSet_->Heading, now.Heading), 360.0);
        pitchOffset_ += now.Pitch - lastSet_->Pitch;
        pitchOffset_ = std::clamp(ChasePitch + pitchOffset_, ChaseMinPitch, ChaseMaxPitch) - ChasePitch;
    }
    camera.SetPose(PoseFor(target));
    // Reading the pose back, rather than keeping PoseFor's result, means a change the camera makes
    // while setting is not counted as a user turn next tick.
    lastSet_ = camera.CurrentPose();
}

}  // namespace engine
