/*
 * Computes, for each frame, every patch's distances to the eye, the target and the view's mid
 * point, and from them whether the patch is drawn fine and may carry labels. A cell whose eye
 * height reaches the coarse limit is marked coarse outright. Above the medium limit, each patch
 * gets the medium marker in all three distances. The rounding helpers cap distances at the largest
 * int32. SkirtNeeded reads the levels chosen for a frame to decide which patches hang their
 * skirts.
 */
#include "engine/level_of_detail.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/mesh.h"
#include "engine/scene_frame.h"
#include "engine/scene_setup.h"
#include "util/coord_text.h"

namespace engine {
namespace {

std::int32_t RoundDistance(double d)
{
    constexpr double most = std::numeric_limits<std::int32_t>::max();
    // Distances at or beyond the int32 range, and NaN (which fails the comparison), saturate to
    // the largest int32 instead of reaching the cast.
    if (!(d < most))
        return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(std::lround(d));
}

}  // namespace

std::int32_t Distance2D(double ax, double az, double bx, double bz)
{
    return RoundDistance(std::hypot(ax - bx, az - bz));
}

std::int32_t Distance3D(double ax, double ay, double az, double bx, double by, double bz)
{
    const double dx = ax - bx, dy = ay - by, dz = az - bz;
    return RoundDistance(std::sqrt(dx * dx + dy * dy + dz * dz));
}

double LabelLiftOf(double aglMetres, double metresPerUnit)
{
    // For example, 5,000 m above the ground at 10 m per unit gives 5000 / 50 = 100, which is
    // clamped to 50.
    const double lift = aglMetres / (5 * metresPerUnit);
    if (lift >= 50)
        return 50;
    if (lift <= 2)
        return 2;
    return lift;
}

std::int32_t NearLimitOf(double labelLift)
{
    // A lift of 10 gives 200, which is raised to the floor of 500; only lifts above 25 push the
    // limit higher, and 50 gives 1000.
    return std::max(util::TruncToInt(labelLift * 20), 500);
}

double ProjectedPixels(double size, double distance, int viewHeight)
{
    constexpr double pi = 3.14159265358979323846;
    const double halfAngle = ViewAngle / 2 * pi / 180;
    // Half the picture's height over the tangent of half the view angle is the focal length in
    // pixels. The distance is floored at 1e-9 so that a patch at the eye never divides by zero.
    return size * (viewHeight / 2.0) / std::tan(halfAngle) / std::max(distance, 1e-9);
}

bool FineAt(double aglUnits, double distance, int viewHeight)
{
    constexpr double mediumQuad = MediumStep * UnitsPerSample;
    // The slant distance, from the horizontal distance and the height together, sets the medium
    // quad's projected size.
    return ProjectedPixels(mediumQuad, std::hypot(distance, aglUnits), viewHeight) >= MediumQuadPixels;
}

bool SkirtNeeded(const PatchLevels& levels, int patch)
{
    // Indexes run row by row. Border patches return before the neighbour lookup, which keeps all
    // four neighbour indexes inside the array.
    const int row = patch / PatchesPerSide, col = patch % PatchesPerSide;
    if (row == 0 || col == 0 || row == PatchesPerSide - 1 || col == PatchesPerSide - 1)
        return true;
    const DrawnLevel own = levels[static_cast<std::size_t>(patch)];
    for (const int neighbour : {patch - PatchesPerSide, patch + PatchesPerSide, patch - 1, patch + 1})
        if (levels[static_cast<std::size_t>(neighbour)] != own)
            return true;
    return false;
}

void SetCellCoarse(WorldUnit& cell)
{
    for (PatchState& patch : cell.Patches) {
        patch.TargetDist = PatchDistUnset;
        patch.MidDist = PatchDistUnset;
        patch.EyeDist = PatchDistUnset;
        patch.Fine = 0;
        patch.Near = 0;
    }
}

void AssignPatchLevels(WorldUnit& cell, double aglMetres, const ViewPoints& view, std::int32_t nearLimit,
                       int viewHeight)
{
    // An eye below the ground counts as height zero for the fine test.
    const double aglUnits = std::max(aglMetres, 0.0) / MetresPerUnit;
    if (aglMetres >= CoarseOnlyAgl) {
        SetCellCoarse(cell);
        return;
    }
    for (PatchState& patch : cell.Patches) {
        if (aglMetres > MediumOnlyAgl) {
            patch.TargetDist = patch.MidDist = patch.EyeDist = PatchDistMedium;
            patch.Fine = 0;
            patch.Near = 0;
            continue;
        }
        // EyeDist is horizontal only; FineAt adds the height itself.
        patch.TargetDist = Distance2D(patch.CentreX, patch.CentreZ, view.TargetX, view.TargetZ);
        patch.MidDist = Distance2D(patch.CentreX, patch.CentreZ, view.MidX, view.MidZ);
        patch.EyeDist = Distance2D(patch.CentreX, patch.CentreZ, view.EyeX, view.EyeZ);
        patch.Fine = FineAt(aglUnits, patch.EyeDist, viewHeight) ? 1 : 0;
        // Labels keep to the patches around the target, whatever the
        // picture's size.
        const bool labelled = patch.TargetDist <= LabelDistance && patch.EyeDist <= LabelDistance;
        // A patch is near only when all of these hold: within label distance of both target and
        // eye, closer than nearLimit to the eye, and closer than NearMidViewDistance to the mid
        // point.
        patch.Near = (labelled && patch.EyeDist < nearLimit && patch.MidDist < NearMidViewDistance &&
                      patch.EyeDist >= 0)
                         ? 1
                         : 0;
    }
}

}  // namespace engine
