#pragma once
// The display lists of the position marker and the five point icons.
#include <GL/gl.h>

namespace engine {

struct MarkerLists {
    GLuint Marker = 0;  // a needle with two crossed V shapes, green at the point fading to red upwards
    GLuint Icons = 0;   // first of IconCount lists, in the order of the Icon codes
};

// Needs a current GL context.
MarkerLists BuildMarkerLists();
void DeleteMarkerLists(MarkerLists& lists);

}  // namespace engine
