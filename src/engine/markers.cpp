/*
 * Builds the GL display lists for the position marker and the point icons, and supplies the size
 * and label helpers used when drawing them. BuildMarkerLists compiles the marker's line strips
 * into one list. It then compiles one list per icon code into a block of consecutive names, all
 * sharing one quadric that is freed when the function returns. DeleteMarkerLists frees both blocks
 * and zeroes the handles, so a second call does nothing.
 */
#include "engine/markers.h"

#include <GL/glu.h>

#include <algorithm>
#include <cstdio>
#include <memory>

#include "engine/way_point.h"
#include "util/coord_text.h"

namespace engine {
namespace {

// Tessellation and size of the icons: radius 10 and height 20, so each solid reaches 10 units
// above and below its point.
constexpr int Slices = 10;
constexpr int Stacks = 10;
constexpr int Loops = 10;
constexpr double Radius = 10;
constexpr double Height = 20;

// Holding the quadric in a unique_ptr makes gluDeleteQuadric run on every exit from
// BuildMarkerLists.
struct QuadricDeleter {
    void operator()(GLUquadric* q) const { gluDeleteQuadric(q); }
};
using Quadric = std::unique_ptr<GLUquadric, QuadricDeleter>;

void Vertex(float r, float g, float b, float a, float x, float y, float z)
{
    // GL attaches the current colour when the vertex is issued, so the colour must come first.
    glColor4f(r, g, b, a);
    glVertex3f(x, y, z);
}

void BuildMarker(GLuint list)
{
    glNewList(list, GL_COMPILE);
    // Blending is switched on inside the list so that the alpha ramp fades the lines, from 1 at
    // the point to 0 at the ends. It is switched off before the list ends, so drawing after the
    // list is unaffected.
    glEnable(GL_BLEND);
    glBegin(GL_LINE_STRIP);
    Vertex(0, 1, 0, 1, 0, 0, 0);
    Vertex(1, 0, 0, 0, 0, 130, 0);
    glEnd();
    glBegin(GL_LINE_STRIP);
    Vertex(1, 0, 0, 0, 50, 100, 0);
    Vertex(0, 1, 0, 1, 0, 0, 0);
    Vertex(1, 0, 0, 0, -50, 100, 0);
    glEnd();
    glBegin(GL_LINE_STRIP);
    Vertex(1, 0, 0, 0, 0, 100, 50);
    Vertex(0, 1, 0, 1, 0, 0, 0);
    Vertex(1, 0, 0, 0, 0, 100, -50);
    glEnd();
    glDisable(GL_BLEND);
    glEndList();
}

// A disk that faces the other way than the quadric's axis.
void ReversedDisk(GLUquadric* q)
{
    gluQuadricOrientation(q, GLU_INSIDE);
    gluDisk(q, 0, Radius, Slices, Loops);
    // The quadric is shared by every icon built afterwards, so its orientation must be restored.
    gluQuadricOrientation(q, GLU_OUTSIDE);
}

// The quadric's axis (+Z) turned onto -Y, starting 10 units above the
// point, so that a length of 20 reaches 10 units below it.
void AxisDown()
{
    glTranslatef(0, static_cast<float>(Height / 2), 0);
    glRotatef(90, 1, 0, 0);
}

void BuildIcon(GLuint list, std::uint8_t icon, GLUquadric* q)
{
    static const GLfloat white[] = {1, 1, 1, 1};
    glNewList(list, GL_COMPILE);
    glColor3f(1, 1, 1);
    glMaterialfv(GL_FRONT, GL_SPECULAR, white);
    glMaterialf(GL_FRONT, GL_SHININESS, 20);
    glPushMatrix();
    switch (icon) {
        case IconArrow:  // base at the top, tip at the bottom
            AxisDown();
            gluCylinder(q, Radius, 0, Height, Slices, Stacks);
            ReversedDisk(q);
            break;
        case IconDoubleCone:
            AxisDown();
            // The two cones meet at their wide ends at the point. The first widens from 0 to 10
            // over the upper half, then the origin moves half the height along the axis for the
            // second, which narrows back to 0.
            gluCylinder(q, 0, Radius, Height / 2, Slices, Stacks);
            glTranslatef(0, 0, static_cast<float>(Height / 2));
            gluCylinder(q, Radius, 0, Height / 2, Slices, Stacks);
            break;
        case IconSphere:
            gluSphere(q, Radius, Slices, Stacks);
            break;
        case IconCone:  // tip at the top, base at the bottom
            AxisDown();
            gluCylinder(q, 0, Radius, Height, Slices, Stacks);
            glTranslatef(0, 0, static_cast<float>(Height));
            // The base disk lies at the far end of the axis, 10 units below the point, facing
            // along the turned +Z, that is downwards.
            gluDisk(q, 0, Radius, Slices, Loops);
            break;
        case IconCylinder:
            AxisDown();
            gluCylinder(q, Radius, Radius, Height, Slices, Stacks);
            ReversedDisk(q);
            glTranslatef(0, 0, static_cast<float>(Height));
            gluDisk(q, 0, Radius, Slices, Loops);
            break;
        // A code without a case compiles only the colour and material, so calling its list draws
        // nothing.
        default:
            break;
    }
    glPopMatrix();
    glEndList();
}

// The distance and height at which the scales below reach 1.
constexpr double FullSizeDistance = 800;
constexpr double FullSizeMarkerAgl = 10000;

}  // namespace

std::string CornerLabel(const LandFrame& frame, double x, double z)
{
    char text[64];
    // Whole degrees are truncated toward zero before the origin is added: 1.5 degrees from the
    // origin reads as 1.
    std::snprintf(text, sizeof text, "%d\u00B0, %d\u00B0",
                  util::TruncToInt(x / frame.UnitsPerDegree) + util::TruncToInt(frame.OriginLatInt),
                  util::TruncToInt(z / frame.UnitsPerDegree) + util::TruncToInt(frame.OriginLonInt));
    return text;
}

double GroundMarkerScale(double aglMetres)
{
    // At 50 m, 50 / 10000 gives the floor of 0.005; at 5,000 m the scale is 0.5.
    return std::clamp(aglMetres / FullSizeMarkerAgl, 0.005, 1.0);
}

double DistanceScale(double distance, double least)
{
    // At 400 units the scale is 0.5, unless `least` is higher.
    return std::clamp(distance / FullSizeDistance, least, 1.0);
}

MarkerLists BuildMarkerLists()
{
    MarkerLists lists;
    lists.Marker = glGenLists(1);
    BuildMarker(lists.Marker);
    // The icon lists use consecutive names, so icon i lives at Icons + i.
    lists.Icons = glGenLists(IconCount);
    const Quadric q(gluNewQuadric());
    gluQuadricNormals(q.get(), GLU_SMOOTH);
    for (std::uint8_t icon = 0; icon < IconCount; ++icon)
        BuildIcon(lists.Icons + icon, icon, q.get());
    return lists;
}

void DeleteMarkerLists(MarkerLists& lists)
{
    // Zero handles are skipped, and resetting to {} keeps repeated calls harmless.
    if (lists.Marker != 0)
        glDeleteLists(lists.Marker, 1);
    if (lists.Icons != 0)
        glDeleteLists(lists.Icons, IconCount);
    lists = {};
}

}  // namespace engine
