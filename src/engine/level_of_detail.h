#pragma once
// Which level of detail each patch of a cell is drawn at, and how high place
// labels stand, from the eye's height above the ground, the view and the
// height of the picture in pixels.
#include <array>
#include <cstdint>

#include "engine/tile_world_unit.h"

namespace engine {

// Markers in PatchState distances: -2 the whole cell is drawn coarse, -1
// every patch is drawn medium.
inline constexpr std::int32_t PatchDistMedium = -1;

// Above this height (metres above the ground) no patch is drawn fine; from
// the next the whole cell is coarse.
inline constexpr double MediumOnlyAgl = 100000;
inline constexpr double CoarseOnlyAgl = 250000;
// Patches within this distance of both the target and the eye may carry
// labels.
inline constexpr std::int32_t LabelDistance = 1150;
inline constexpr std::int32_t NearMidViewDistance = 650;

// A patch is drawn fine while the quads of its medium list (60 units
// across) would look larger than this many pixels: the detail the medium
// list leaves out would show. At full HD that keeps fine patches within
// 1150 units of an eye near the ground, as far as they reached before the
// level followed the picture's size; a smaller picture needs them less far.
inline constexpr double MediumQuadPixels = 68;

// Pixels that `size` scene units take at `distance` units from the eye, in
// a picture `viewHeight` pixels high.
double ProjectedPixels(double size, double distance, int viewHeight);

// Whether a patch whose centre lies `distance` units away horizontally,
// seen from `aglUnits` units above the ground, is drawn fine in a picture
// `viewHeight` pixels high.
bool FineAt(double aglUnits, double distance, int viewHeight);

// Horizontal (X, Z) and full distances, rounded to whole scene units.
std::int32_t Distance2D(double ax, double az, double bx, double bz);
std::int32_t Distance3D(double ax, double ay, double az, double bx, double by, double bz);

// Height of place-label stems in scene units: a fifth of the eye's height
// above the ground, kept within 2..50.
double LabelLiftOf(double aglMetres, double metresPerUnit);

// Patches closer to the eye than this may carry labels.
std::int32_t NearLimitOf(double labelLift);

// The points of the view the levels are measured from.
struct ViewPoints {
    double EyeX = 0, EyeZ = 0;
    double TargetX = 0, TargetZ = 0;
    double MidX = 0, MidZ = 0;
};

// How each patch of a cell is drawn in a frame, by index as in
// WorldUnit::Patches: not at all (outside the view), from its medium list or
// from its fine list.
enum class DrawnLevel : std::uint8_t { None, Medium, Fine };
using PatchLevels = std::array<DrawnLevel, PatchesPerSide * PatchesPerSide>;

// Whether a drawn patch needs its skirt. Two neighbouring patches drawn at
// one level share the vertices of their common edge, so the surface there
// is closed and a skirt below it cannot be seen; a skirt is needed where a
// neighbour is drawn at the other level or not at all. Patches along the
// cell's edge always keep theirs: the neighbour there is another cell's.
bool SkirtNeeded(const PatchLevels& levels, int patch);

// Every patch coarse with no labels (the cell left the block around the eye,
// or the eye is too high).
void SetCellCoarse(WorldUnit& cell);

// Levels and label nearness of all patches of a ready cell, for a picture
// `viewHeight` pixels high.
void AssignPatchLevels(WorldUnit& cell, double aglMetres, const ViewPoints& view, std::int32_t nearLimit,
                       int viewHeight);

}  // namespace engine
