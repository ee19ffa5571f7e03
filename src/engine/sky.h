#pragma once
// The sky around the eye and the haze over the terrain. The colours follow
// the eye's height: deep blue overhead and pale haze at the horizon near the
// ground, darker higher up, and the black of space from SpaceHeight up. The
// haze is fixed-function fog towards the horizon's colour that thickens with
// distance, so that the far edge of the drawn cells disappears in it.
#include "engine/view_camera.h"

namespace engine {

// Metres above sea level from which the sky is black.
inline constexpr double SpaceHeight = 100000;

struct SkyRgb {
    float Red = 0;
    float Green = 0;
    float Blue = 0;
};

// The sky's colour `elevation` degrees above the horizontal (negative
// below it, where it has the horizon's colour) seen from `height` metres
// above sea level.
SkyRgb SkyColour(double elevation, double height);

// Where the haze starts and where it hides everything, in scene units from
// the eye, for an eye `height` scene units above sea level: an eye looking
// down sees the ground below it clear, and nothing a degree or more away
// shows through.
struct HazeRange {
    double Start = 0;
    double End = 0;
};
HazeRange HazeAt(double height);

// Turns the haze on for the terrain drawn until EndHaze, for the eye at
// `eye` (scene units). Needs a current GL context.
void BeginHaze(const ViewPose& eye);
void EndHaze();

// Draws the sky around the eye wherever nothing has been drawn yet (the
// depth buffer still holds its cleared far value), with the view loaded.
// Restores the GL state it changes.
void DrawSky(const ViewPose& eye);

}  // namespace engine
