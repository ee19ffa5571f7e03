#pragma once
// The user's camera behind the engine's view of it.
#include "engine/view_camera.h"

namespace camera {
class Camera;
}  // namespace camera

namespace engine {

class CameraLink : public ViewCamera {
public:
    explicit CameraLink(camera::Camera& camera) : camera_(camera) {}

    ViewPose Pose() const override;
    void SetMinAltitude(double altitude) override;
    void StartAt(const ViewStart& start) override;

private:
    camera::Camera& camera_;
};

}  // namespace engine
