#pragma once
// The display lists of the position marker and the five point icons.
#include <GL/gl.h>

#include <string>

#include "engine/scene_frame.h"

namespace engine {

struct MarkerLists {
    GLuint Marker = 0;  // a needle with two crossed V shapes, green at the point fading to red upwards
    GLuint Icons = 0;   // first of IconCount lists, in the order of the Icon codes
};

// The label of the whole-degree corner at scene (x, z): its signed
// latitude and longitude, as in "-18°, -70°".
std::string CornerLabel(const LandFrame& frame, double x, double z);

// Size of the marker under the eye: full from 10,000 m above the ground,
// shrinking below, down to 0.005 at 50 m.
double GroundMarkerScale(double aglMetres);

// Size of a corner marker or a point's symbols at a distance from the eye:
// full from 800 units, shrinking nearer, never below `least`.
double DistanceScale(double distance, double least);

// Needs a current GL context.
MarkerLists BuildMarkerLists();
void DeleteMarkerLists(MarkerLists& lists);

}  // namespace engine
