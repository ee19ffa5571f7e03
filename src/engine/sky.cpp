#include "engine/sky.h"

#include <GL/gl.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <utility>

#include "engine/scene_frame.h"

namespace engine {
namespace {

constexpr double Pi = 3.14159265358979323846;

// Near the ground: a pale, slightly blue haze at the horizon and a clear
// blue overhead. Higher up the horizon's band turns bluer.
constexpr SkyRgb GroundHorizon{0.74f, 0.81f, 0.90f};
constexpr SkyRgb HighHorizon{0.30f, 0.48f, 0.85f};
constexpr SkyRgb GroundZenith{0.20f, 0.40f, 0.78f};
// The zenith darkens by e with each of these metres of height.
constexpr double ZenithFade = 20000;

// The haze has no effect closer than a quarter of its reach. Its reach is
// just short of a degree of latitude, the least distance from the eye to
// the edge of the drawn cells.
constexpr double HazeReach = 0.95 * UnitsPerDegree;
constexpr double HazeClear = 0.25 * HazeReach;

// Elevations of the dome's rings, degrees: close together near the horizon,
// where the colour changes fastest.
constexpr std::array<double, 15> Rings{-90, -10, -2, 0, 1.5, 3, 6, 10, 15, 21, 28, 36, 45, 60, 90};
constexpr int Segments = 24;
// Any radius between the near and far planes: the dome is drawn at the far
// depth whatever its size.
constexpr double DomeRadius = 100;

double SmoothStep(double x)
{
    x = std::clamp(x, 0.0, 1.0);
    return x * x * (3 - 2 * x);
}

SkyRgb Mix(const SkyRgb& a, const SkyRgb& b, double t)
{
    const auto f = static_cast<float>(t);
    return {a.Red + (b.Red - a.Red) * f, a.Green + (b.Green - a.Green) * f, a.Blue + (b.Blue - a.Blue) * f};
}

SkyRgb Scaled(const SkyRgb& c, double k)
{
    const auto f = static_cast<float>(k);
    return {c.Red * f, c.Green * f, c.Blue * f};
}

bool HasRadialFog()
{
    const auto* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    return extensions && std::strstr(extensions, "GL_NV_fog_distance");
}

}  // namespace

SkyRgb SkyColour(double elevation, double height)
{
    height = std::max(height, 0.0);
    // What is left of the air's light: all of it at sea level, none in space.
    const double air = 1 - SmoothStep(height / SpaceHeight);
    const SkyRgb horizon = Scaled(Mix(GroundHorizon, HighHorizon, height / SpaceHeight), air);
    if (elevation <= 0)
        return horizon;
    const SkyRgb zenith = Scaled(GroundZenith, air * std::exp(-height / ZenithFade));
    // Pale only close to the horizon, as the air a glance crosses thins out
    // quickly as the glance rises.
    const double rise = std::sin(std::min(elevation, 90.0) * Pi / 180);
    return Mix(horizon, zenith, 1 - std::pow(1 - rise, 3));
}

HazeRange HazeAt(double height)
{
    height = std::max(height, 0.0);
    // The air thins with height: from high up the ground stays clear over
    // a slant of one and a half times the height, within the reach.
    const double end = std::hypot(HazeReach, height);
    return {std::min(std::hypot(HazeClear, 1.5 * height), 0.75 * end), end};
}

void BeginHaze(const ViewPose& eye)
{
    // Radial distances where the renderer has them, so that turning the
    // view does not move the haze; else distances along the view axis.
    static const bool radial = HasRadialFog();
    const SkyRgb colour = SkyColour(0, eye.EyeY * MetresPerUnit);
    const GLfloat rgba[] = {colour.Red, colour.Green, colour.Blue, 1};
    const HazeRange range = HazeAt(eye.EyeY);
    glFogi(GL_FOG_MODE, GL_LINEAR);
    glFogfv(GL_FOG_COLOR, rgba);
    glFogf(GL_FOG_START, static_cast<GLfloat>(range.Start));
    glFogf(GL_FOG_END, static_cast<GLfloat>(range.End));
    if (radial)
        glFogi(GL_FOG_DISTANCE_MODE_NV, GL_EYE_RADIAL_NV);
    glEnable(GL_FOG);
}

void EndHaze()
{
    glDisable(GL_FOG);
}

void DrawSky(const ViewPose& eye)
{
    const double height = eye.EyeY * MetresPerUnit;
    std::array<SkyRgb, Rings.size()> colours;
    for (std::size_t i = 0; i < Rings.size(); ++i)
        colours[i] = SkyColour(Rings[i], height);

    glPushAttrib(GL_ENABLE_BIT | GL_DEPTH_BUFFER_BIT | GL_VIEWPORT_BIT | GL_CURRENT_BIT);
    glDisable(GL_CULL_FACE);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_LIGHTING);
    glDisable(GL_BLEND);
    glDisable(GL_FOG);
    // At the far depth, where only pixels nothing was drawn on pass, and
    // leaving the depth buffer for what comes after.
    glDepthRange(1, 1);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glPushMatrix();
    glTranslated(eye.EyeX, eye.EyeY, eye.EyeZ);
    for (std::size_t i = 0; i + 1 < Rings.size(); ++i) {
        const double low = Rings[i] * Pi / 180, high = Rings[i + 1] * Pi / 180;
        glBegin(GL_TRIANGLE_STRIP);
        for (int k = 0; k <= Segments; ++k) {
            const double turn = 2 * Pi * k / Segments;
            for (const auto& [elevation, colour] :
                 {std::pair{high, colours[i + 1]}, std::pair{low, colours[i]}}) {
                glColor3f(colour.Red, colour.Green, colour.Blue);
                glVertex3d(DomeRadius * std::cos(elevation) * std::cos(turn),
                           DomeRadius * std::sin(elevation),
                           DomeRadius * std::cos(elevation) * std::sin(turn));
            }
        }
        glEnd();
    }
    glPopMatrix();
    glPopAttrib();
}

}  // namespace engine
