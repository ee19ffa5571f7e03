// Points and lines on the terrain: user waypoints, loaded waypoints and the
// lines of loaded routes and tracks, placed lazily and set on the ground
// once their cell's mesh is built.
#include <GL/gl.h>

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "engine/gl_text.h"
#include "engine/land.h"
#include "engine/level_of_detail.h"
#include "engine/markers.h"
#include "util/coord_text.h"

namespace engine {
namespace {

// Sizes are full from this distance to the eye on.
constexpr double FullSize = 800;
// Stem length and half the icon height, in the scene units of Y, before SizeScale shrinks them.
constexpr double StemHeight = 100;
constexpr double IconHalfHeight = 10;
// Points this many cells (or more) away from the eye's cell are left alone.
constexpr int PointCellRange = 5;

// Saturates instead of wrapping, so an index outside the 16-bit range becomes the nearest end, for
// example 40000 becomes 32767.
std::int16_t ToInt16(int value)
{
    return static_cast<std::int16_t>(std::clamp(value, int{std::numeric_limits<std::int16_t>::min()},
                                                int{std::numeric_limits<std::int16_t>::max()}));
}

// Labels, stems and symbols pass 0.02 as the floor; the lift of line vertices passes 0.2.
double SizeScale(const WayPoint& p, double least)
{
    return DistanceScale(p.DisplaySize, least);
}

// Where a point's stem ends and its name starts.
double LabelTop(const WayPoint& p)
{
    return p.Y + StemHeight * SizeScale(p, 0.02);
}

}  // namespace

// Y stays 0 until ClampPoint finds the ground. The cell and sample indices recorded here are what
// ClampPoint later uses to look the ground up.
void Land::PlacePoint(WayPoint& p) const
{
    const ScenePoint scene = GeoToScene(frame_, p.Lat, p.Lon);
    p.X = scene.X;
    p.Y = 0;
    p.Z = scene.Z;
    const CellIndex cell = PointCellOf(p.Lat, p.Lon);
    p.Row = ToInt16(cell.Row);
    p.Col = ToInt16(cell.Col);
    p.SampleRow = ToInt16(SampleRowOfX(p.X));
    p.SampleCol = ToInt16(SampleColOfZ(p.Z));
    p.DisplaySize = p.TargetSize = static_cast<std::uint16_t>(FullSize);
    p.Placed = 1;
}

// Each early return leaves Clamped at 0, so the point is tried again on a later frame, for example
// once its cell's mesh is Ready.
void Land::ClampPoint(WayPoint& p)
{
    if (!p.Placed || p.Clamped || !tiles::IsCellInGrid(p.Row, p.Col))
        return;
    const WorldUnit* cell;
    {
        std::lock_guard lock(cells_.Lock());
        cell = cells_.At(p.Row, p.Col);
        if (!cell || cell->MeshState != CellStage::Ready)
            return;
    }
    const int last = tiles::CellPixels - 1;
    // GroundHeight needs samples within 0..CellPixels-1 and a loaded grid.
    if (p.SampleRow < 0 || p.SampleRow > last || p.SampleCol < 0 || p.SampleCol > last || cell->Grid.empty())
        return;
    const double h = GroundHeight(*cell, p.SampleRow, p.SampleCol, p.X, p.Z);
    const double a = p.Alt;
    // Heights are metres, divided by MetresPerUnit. Above sea with ground at 300: an altitude of
    // 250 is raised to the ground (OnGround 1), while 500 floats at 500. Above ground: a positive
    // altitude adds to the ground height, and zero or less sits on it.
    if (p.AltKind == AltAboveSea) {
        if (h > a) {
            p.Y = h / frame_.MetresPerUnit;
            p.OnGround = 1;
        } else {
            p.Y = a / frame_.MetresPerUnit;
            p.OnGround = h == a ? 1 : 0;
        }
    } else if (a > 0) {
        p.Y = (h + a) / frame_.MetresPerUnit;
        p.OnGround = 0;
    } else {
        p.Y = h / frame_.MetresPerUnit;
        p.OnGround = 1;
    }
    p.Clamped = 1;
}

bool Land::PointNearEye(const WayPoint& p) const
{
    // Strictly less: a point 4 cells away counts as near, one 5 cells away does not.
    return std::abs(p.Row - currentRow_) < PointCellRange && std::abs(p.Col - currentCol_) < PointCellRange;
}

bool Land::PointNamed(const WayPoint& p) const
{
    // A point is offered a name only once it has been placed and clamped.
    return p.Visible && p.Placed && p.Clamped && PointNearEye(p);
}

void Land::OfferPointLabels()
{
    for (const auto& point : shown_.points_)
        if (PointNamed(*point))
            labels_.Offer(point.get(), point->Name, point->X, LabelTop(*point), point->Z, LabelRank::Item);
    for (const auto& group : shown_.lines_) {
        const std::size_t n = group->Points.size();
        for (std::size_t i = 0; i < n; ++i) {
            const WayPoint& r = *group->Points[i];
            // In a route or track, only the first and last points are named unless ShowAllNames is
            // set.
            if (PointNamed(r) && (i == 0 || i == n - 1 || group->ShowAllNames))
                labels_.Offer(&r, r.Name, r.X, LabelTop(r), r.Z, LabelRank::Item);
        }
    }
}

void Land::DrawPointSymbol(const WayPoint& p)
{
    const double s = SizeScale(p, 0.02);
    const float x = static_cast<float>(p.X), y = static_cast<float>(p.Y), z = static_cast<float>(p.Z);
    // A name that would cover another is left out with its stem; the symbol stays.
    if (labels_.Shows(&p)) {
        const auto top = static_cast<float>(LabelTop(p));
        glColor3f(p.Red, p.Green, p.Blue);
        glBegin(GL_LINE_STRIP);
        glVertex3f(x, top, z);
        glVertex3f(x, y, z);
        glEnd();
        engine::TextOut3D(p.Name, x, top, z);
    }
    // Codes beyond the five shapes have no list of their own.
    if (p.Icon >= IconCount)
        return;
    glEnable(GL_LIGHTING);
    glPushMatrix();
    // A point on the ground is raised by half the icon's height so the icon rests on the terrain;
    // a floating icon is centred at its altitude.
    glTranslated(p.X, p.OnGround ? p.Y + IconHalfHeight * s : p.Y, p.Z);
    glScaled(s, s, s);
    const GLfloat colour[4] = {p.Red, p.Green, p.Blue, 1};
    glMaterialfv(GL_FRONT, GL_AMBIENT, colour);
    glMaterialfv(GL_FRONT, GL_DIFFUSE, colour);
    // The icon lists must be consecutive names starting at iconLists_.
    glCallList(iconLists_ + p.Icon);
    glPopMatrix();
    glDisable(GL_LIGHTING);
}

void Land::DrawPoints()
{
    // Each frame does one step per point: a new visible point is placed on one frame, clamped on a
    // later one, and drawn from the frame after that.
    for (auto& point : shown_.points_) {
        WayPoint& p = *point;
        if (!p.Visible)
            continue;
        if (!p.Placed) {
            PlacePoint(p);
            continue;
        }
        if (!PointNearEye(p))
            continue;
        if (!p.Clamped) {
            ClampPoint(p);
            continue;
        }
        DrawPointSymbol(p);
    }
}

void Land::DrawItemGroups()
{
    // Ground-hugging line vertices are lifted more when the eye is high (Agl at least
    // MediumOnlyAgl).
    const double lift = readout_.Agl >= MediumOnlyAgl ? 10 : 2;
    for (auto& group : shown_.lines_) {
        const std::size_t n = group->Points.size();
        for (std::size_t i = 0; i < n; ++i) {
            WayPoint& r = *group->Points[i];
            // Group points are placed and clamped whether or not they are Visible; Visible only
            // gates their symbols.
            if (!r.Placed) {
                PlacePoint(r);
                continue;
            }
            if (!PointNearEye(r))
                continue;
            if (!r.Clamped) {
                ClampPoint(r);
                continue;
            }
            if (r.Visible && (i == 0 || i == n - 1 || group->ShowAllNames))
                DrawPointSymbol(r);
        }
        if (n == 0)
            continue;
        // LineColours apply only when there is exactly one per point; otherwise each vertex takes
        // its point's own colour.
        const bool coloured = group->LineColours.size() == n;
        glBegin(GL_LINE_STRIP);
        for (std::size_t i = 0; i < n; ++i) {
            const WayPoint& r = *group->Points[i];
            // Points that are unplaced or far from the eye are skipped, so the strip joins the
            // remaining points directly.
            if (!r.Placed || !PointNearEye(r))
                continue;
            // The lift keeps a line on the ground from sinking into the terrain's surface.
            const double y = r.OnGround ? r.Y + SizeScale(r, 0.2) * lift : r.Y;
            const RGBf colour = coloured ? group->LineColours[i] : RGBf{r.Red, r.Green, r.Blue};
            glColor3f(colour.Red, colour.Green, colour.Blue);
            glVertex3d(r.X, y, r.Z);
        }
        glEnd();
    }
}

}  // namespace engine
