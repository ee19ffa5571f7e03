/*
 * Adapts the user's camera to the engine's interfaces, holding only a reference to it. Pose and
 * CurrentPose copy the eye, target, midpoint and angles out. StartAt rebuilds the start values,
 * keeping the view distance, and Setup then resets every motion. SetPose goes through PlaceAt, so
 * the heading is wrapped, the pitch clamped and the limits applied.
 */
#include "engine/camera_link.h"

#include "camera/camera.h"

namespace engine {

ViewPose CameraLink::Pose() const
{
    return {camera_.Eye.X,     camera_.Eye.Y,     camera_.Eye.Z,   camera_.Target.X, camera_.Target.Z,
            camera_.MidView.X, camera_.MidView.Z, camera_.Heading, camera_.Pitch};
}

void CameraLink::SetMinAltitude(double altitude)
{
    camera_.MinAltitude = altitude;
}

void CameraLink::StartAt(const ViewStart& start)
{
    camera::Camera::Values values = camera_.StartValues;
    values[0] = start.EyeX;
    values[1] = start.EyeY;
    values[2] = start.EyeZ;
    values[3] = start.Pitch;
    values[4] = start.Heading;
    // values[5], the view distance, stays.
    values[6] = start.MinAltitude;
    values[7] = start.MaxAltitude;
    camera_.Setup(values);
}

CameraPose CameraLink::CurrentPose() const
{
    return {camera_.Eye.X, camera_.Eye.Y, camera_.Eye.Z, camera_.Heading, camera_.Pitch};
}

void CameraLink::SetPose(const CameraPose& pose)
{
    camera_.PlaceAt({pose.EyeX, pose.EyeY, pose.EyeZ}, pose.Heading, pose.Pitch);
}

}  // namespace engine
