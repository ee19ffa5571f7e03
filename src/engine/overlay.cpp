// The 2D overlay over the terrain: compass, heading, pitch, altitudes,
// position, ground elevation, notices and the nearest regions.
#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "camera/camera.h"
#include "engine/gl_text.h"
#include "engine/land.h"
#include "util/coord_text.h"

namespace engine {
namespace {

std::string Whole(const char* format, double value)
{
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// A box with a blue top and a green bottom, framed in light blue.
void NoticeBox(int left, int right, int bottom, int top)
{
    glBegin(GL_QUADS);
    glColor3f(0.2f, 0.2f, 0.5f);
    glVertex2i(right, top);
    glVertex2i(left, top);
    glColor3f(0.2f, 0.5f, 0.2f);
    glVertex2i(left, bottom);
    glVertex2i(right, bottom);
    glEnd();
    glColor3f(0.5f, 0.5f, 1);
    glBegin(GL_LINE_STRIP);
    glVertex2i(right, top);
    glVertex2i(left, top);
    glVertex2i(left, bottom - 1);
    glVertex2i(right, bottom - 1);
    glVertex2i(right, top + 1);
    glEnd();
}

// The credit line at the bottom right, over a darker band so that it reads
// on bright ground. Returns the band's height.
int DrawCreditLine(const std::string& text, int width, double scale)
{
    if (text.empty())
        return 0;
    constexpr int margin = 5;
    constexpr int band = 13;
    const int textWidth = static_cast<int>(std::lround(engine::TextWidth(text) / scale));
    // A line wider than the view starts at its left edge and is cut on the right.
    const int left = std::max(margin, width - margin - textWidth);
    glEnable(GL_BLEND);
    glColor4f(0, 0, 0, 0.45f);
    glBegin(GL_QUADS);
    glVertex2i(left - margin, 0);
    glVertex2i(width, 0);
    glVertex2i(width, band);
    glVertex2i(left - margin, band);
    glEnd();
    glDisable(GL_BLEND);
    glColor3f(0.85f, 0.85f, 0.85f);
    engine::TextOut2D(left, 3, text);
    return band;
}

}  // namespace

void Land::DrawOverlay(const ViewPose& pose)
{
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    // Laid out in the window's logical pixels: the font and the lines are
    // scaled with them.
    const double scale = TextScale();
    const int w = static_cast<int>(std::lround(viewport[2] / scale));
    const int h = static_cast<int>(std::lround(viewport[3] / scale));
    auto out = [](int x, int y, const std::string& s) { engine::TextOut2D(x, y, s); };

    glPushAttrib(GL_ENABLE_BIT | GL_DEPTH_BUFFER_BIT);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(0, viewport[2] / scale, 0, viewport[3] / scale, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();

    // Compass.
    glPushMatrix();
    glColor3f(1, 1, 1);
    const std::string point = util::CompassPointOf(pose.Heading);
    out(25 - 4 * static_cast<int>(point.size()), h - 10, point);
    glEnable(GL_BLEND);
    glTranslatef(25, static_cast<float>(h - 30), 0);
    glRotated(pose.Heading, 0, 0, 1);
    glBegin(GL_LINE_STRIP);
    glColor3f(1, 0.3f, 0.3f);
    glVertex2i(0, 20);
    glColor3f(0.3f, 0.3f, 1);
    glVertex2i(0, -20);
    glEnd();
    // The needle fades out towards its sides.
    glBegin(GL_QUADS);
    glColor4f(1, 0, 0, 1);
    glVertex2i(0, 20);
    glColor4f(0, 0, 0, 0);
    glVertex2i(-10, 0);
    glColor4f(0, 0, 1, 1);
    glVertex2i(0, -20);
    glColor4f(0, 0, 0, 0);
    glVertex2i(10, 0);
    glEnd();
    glDisable(GL_BLEND);
    glPopMatrix();

    if (terrainReady_) {
        const engine::TerrainReadout& r = readout_;
        glColor3f(1, 1, 1);
        out(50, h - 10, util::FormatDecimal1(pose.Heading) + "\u00B0");
        out(100, h - 10, util::FormatDecimal1(pose.Pitch) + "\u00B0");
        out(150, h - 10, Whole("%.0fm AGL", r.Agl));
        out(235, h - 10, Whole("%.0fm ASL", r.GroundElevation + r.Agl));
        out(50, h - 20, util::FormatDegMin(util::CoordKind::Latitude, r.EyeLat));
        out(140, h - 20, util::FormatDegMin(util::CoordKind::Longitude, r.EyeLon));
        out(235, h - 20, Whole("%.0fm", r.GroundElevation));

        if (LoaderBusy()) {
            const int cx = w / 2, cy = h / 2;
            NoticeBox(cx - 50, cx + 50, cy - 10, cy + 10);
            glColor3f(1, 1, 1);
            out(cx - 40, cy - 4, "L O A D I N G . . .");
        }

        if (!r.GroundAccurate) {
            glPushMatrix();
            glTranslatef(50, static_cast<float>(h - 30), 0);
            glColor3f(1, 0, 0);
            glBegin(GL_TRIANGLE_STRIP);
            glVertex2i(10, 7);
            glVertex2i(0, 7);
            glVertex2i(5, -3);
            glEnd();
            glColor3f(1, 1, 1);
            out(13, 0, "Ground elevation may not be accurate");
            glPopMatrix();
        }

        const std::vector<std::string> regions =
            places_ ? places_->NearestRegionLines() : std::vector<std::string>{};
        if (regions.empty()) {
            glColor3f(1, 1, 1);
            out(5, 20, "Nearest regions:");
            glColor3f(0.5f, 0.9f, 0.9f);
            out(5, 10, "no data");
        } else {
            glColor3f(0.5f, 0.9f, 0.9f);
            int line = 0;
            for (const std::string& text : regions) {
                if (!text.empty())
                    out(5, 10 * line + 10, text);
                ++line;
            }
            glColor3f(1, 1, 1);
            out(5, 10 * static_cast<int>(regions.size()) + 10, "Nearest regions:");
        }

        // The replay and recording boxes stand above the credit line.
        const int lift = DrawCreditLine(creditLine_, w, scale);

        if (!replayLine_.empty()) {
            // Bottom centre, clear of the regions on the left and the
            // recording notice on the right.
            const int half = static_cast<int>(engine::TextWidth(replayLine_) / scale) / 2 + 10;
            const int cx = w / 2;
            NoticeBox(cx - half, cx + half, 10 + lift, 30 + lift);
            glColor3f(1, 1, 0.6f);
            out(cx - half + 10, 16 + lift, replayLine_);
        }

        if (recording_) {
            const int cx = w - 70;
            NoticeBox(cx - 60, cx + 60, 10 + lift, 30 + lift);
            glColor3f(1, 1, 1);
            out(cx - 50, 16 + lift, "R E C O R D I N G . . .");
        }
    }

    glPopAttrib();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
}

}  // namespace engine
