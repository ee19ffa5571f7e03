#pragma once
// The user's camera behind the engine's view of it.
#include "engine/pose_control.h"
#include "engine/view_camera.h"

namespace camera {
class Camera;
}  // namespace camera

namespace engine {

// The engine follows the camera through ViewCamera; a replay places it
// through PoseControl.
class CameraLink : public ViewCamera, public PoseControl {
public:
    explicit CameraLink(camera::Camera& camera) : camera_(camera) {}

    ViewPose Pose() const override;
    void SetMinAltitude(double altitude) override;
    void StartAt(const ViewStart& start) override;
    CameraPose CurrentPose() const override;
    void SetPose(const CameraPose& pose) override;

private:
    camera::Camera& camera_;
};

}  // namespace engine
