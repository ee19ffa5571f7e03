// The engine's part of each frame: terrain by level of detail in its haze,
// the sky where no terrain is (both at the scene's scale), corner markers, place labels, the ground
// marker, points and lines, loading outlines, then the overlay.
#include <GL/gl.h>

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

#include "camera/camera.h"
#include "engine/frustum.h"
#include "engine/gl_text.h"
#include "engine/land.h"
#include "engine/level_of_detail.h"
#include "engine/markers.h"
#include "engine/mesh.h"
#include "engine/sky.h"

namespace engine {
namespace {

// Cells whose data is loaded but not yet built are outlined this far
// around the cell under the eye.
constexpr int OutlineRadius = 5;
constexpr float OutlineHeight = 10;
constexpr double CornerLabelHeight = 150;

double Squared(double x)
{
    return x * x;
}

DrawnLevel LevelOf(const PatchState& patch, const Frustum& view)
{
    if (view.Rejects(patch.Bounds))
        return DrawnLevel::None;
    // A level patch looks the same from its medium list: the same plane and
    // image, and the neighbours' edge vertices lie on its edges.
    if (patch.Fine && patch.TargetDist != PatchDistMedium && !patch.Level)
        return DrawnLevel::Fine;
    return DrawnLevel::Medium;
}

}  // namespace

void Land::CallPatchLists(const WorldUnit& cell, const Frustum& view, const ViewPose& pose)
{
    if (cell.Patches[0].TargetDist == PatchDistUnset) {
        if (view.Rejects(cell.CoarseBounds)) {
            ++drawCounts_.Skipped;
            return;
        }
        ++drawCounts_.Lists;
        glCallList(cell.CoarseList);
        return;
    }
    PatchLevels levels;
    for (int k = 0; k < PatchCount; ++k)
        levels[static_cast<std::size_t>(k)] = LevelOf(cell.Patches[static_cast<std::size_t>(k)], view);
    // Nearest patch first: the depth test then turns hidden pixels away
    // before they are shaded instead of shading them and painting over
    // them. Hidden surfaces lose to nearer ones whatever the order, so the
    // picture is the same.
    std::array<std::pair<double, int>, PatchCount> order;
    for (int k = 0; k < PatchCount; ++k) {
        const PatchState& patch = cell.Patches[static_cast<std::size_t>(k)];
        order[static_cast<std::size_t>(k)] = {
            Squared(patch.CentreX - pose.EyeX) + Squared(patch.CentreZ - pose.EyeZ), k};
    }
    std::sort(order.begin(), order.end());
    for (const auto& [distance, k] : order) {
        const DrawnLevel level = levels[static_cast<std::size_t>(k)];
        if (level == DrawnLevel::None) {
            ++drawCounts_.Skipped;
            continue;
        }
        ++drawCounts_.Lists;
        if (level == DrawnLevel::Fine) {
            ++drawCounts_.FineLists;
            glCallList(cell.FineLists + k);
            continue;
        }
        glCallList(cell.MediumLists + k);
        // Medium patches are the many: most lie among their like, where a
        // skirt only costs the rasteriser. Fine lists keep theirs, which
        // saves the memory of a hundred more lists per cell.
        if (SkirtNeeded(levels, k)) {
            ++drawCounts_.Skirts;
            glCallList(cell.MediumSkirts + k);
        }
    }
}

void Land::Draw()
{
    if (!terrainReady_ || currentRow_ == NoCell || currentCol_ == NoCell)
        return;
    const ViewPose pose = camera_.Pose();
    // Lines (stems, marker spokes, outlines) as wide as text is scaled.
    glLineWidth(static_cast<float>(TextScale()));
    DrawTerrain(pose);
    const std::vector<WorldUnit*> labelled = LabelledCells();
    labels_.Begin();
    if (places_)
        for (WorldUnit* cell : labelled)
            places_->OfferPlaceLabels(*cell);
    OfferPointLabels();
    labels_.Place();
    if (places_)
        for (WorldUnit* cell : labelled)
            places_->DrawPlaceLabels(*cell);
    DrawGroundMarker(pose);
    DrawPoints();
    DrawItemGroups();
    DrawReplayMark();
    DrawLoadingOutlines();
    DrawOverlay(pose);
    glLineWidth(1);
}

std::vector<WorldUnit*> Land::LabelledCells()
{
    std::vector<WorldUnit*> cells;
    std::lock_guard lock(cells_.Lock());
    for (int dr = -1; dr <= 1; ++dr) {
        for (int dc = -1; dc <= 1; ++dc) {
            const int row = currentRow_ + dr, col = currentCol_ + dc;
            if (!tiles::IsCellInGrid(row, col))
                continue;
            WorldUnit* cell = cells_.At(row, col);
            if (cell && cell->MeshState == CellStage::Ready && cell->TextureState == CellStage::Ready)
                cells.push_back(cell);
        }
    }
    return cells;
}

void Land::DrawTerrain(const ViewPose& pose)
{
    struct Block {
        WorldUnit* Cell;
        int Row, Col;
        bool Textured;
        double Distance;  // squared, from the eye to the cell's centre
    };
    std::vector<Block> blocks;
    blocks.reserve(9);
    const double degree = frame_.UnitsPerDegree;
    for (int dr = -1; dr <= 1; ++dr) {
        for (int dc = -1; dc <= 1; ++dc) {
            const int row = currentRow_ + dr, col = currentCol_ + dc;
            if (!tiles::IsCellInGrid(row, col))
                continue;
            std::lock_guard lock(cells_.Lock());
            WorldUnit* cell = cells_.At(row, col);
            if (!cell || cell->MeshState != CellStage::Ready)
                continue;
            const double distance = Squared(cell->NorthX - degree / 2 - pose.EyeX) +
                                    Squared(cell->WestZ + degree / 2 - pose.EyeZ);
            blocks.push_back({cell, row, col, cell->TextureState == CellStage::Ready, distance});
        }
    }

    // Cells nearest the eye first, for the same reason as their patches.
    std::vector<const Block*> nearFirst;
    for (const Block& block : blocks)
        nearFirst.push_back(&block);
    std::stable_sort(nearFirst.begin(), nearFirst.end(),
                     [](const Block* a, const Block* b) { return a->Distance < b->Distance; });
    const Frustum view = Frustum::FromGL();
    drawCounts_ = {};
    const bool scaled = sceneScale_ < 1 && scene_.Begin(sceneScale_);
    // The caller left the view as it was (DrawCoversView).
    if (sceneScale_ < 1 && !scaled)
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    // A cell's image replaces the vertex colour; a cell without one binds no
    // texture, and its lists' height colours show.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    BeginHaze(pose);
    for (const Block* block : nearFirst) {
        if (block->Textured)
            glEnable(GL_TEXTURE_2D);
        CallPatchLists(*block->Cell, view, pose);
        if (block->Textured)
            glDisable(GL_TEXTURE_2D);
    }
    EndHaze();
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    // Only where the terrain left the far depth: cheaper than painting the
    // whole window first.
    DrawSky(pose);
    if (scaled)
        scene_.End();

    // The markers blend into what lies behind them, so they come after all
    // of the terrain.
    const int last = tiles::CellSamples - 1;
    for (const Block& block : blocks) {
        const WorldUnit* cell = block.Cell;
        if (cell->Grid.empty())
            continue;
        DrawCornerMarker(cell->WestZ, cell->Vertex(0, 0).Y, cell->NorthX, pose);
        if (block.Col == currentCol_ + 1)
            DrawCornerMarker(cell->WestZ + degree, cell->Vertex(0, last).Y, cell->NorthX, pose);
        if (block.Row == currentRow_ + 1)
            DrawCornerMarker(cell->WestZ, cell->Vertex(last, 0).Y, cell->NorthX - degree, pose);
    }
}

void Land::DrawCornerMarker(double z, double y, double x, const ViewPose& pose)
{
    const double d = Distance3D(x, y, z, pose.EyeX, pose.EyeY, pose.EyeZ);
    const double s = DistanceScale(d, 0.02);
    glColor3f(0, 1, 0);
    engine::TextOut3D(CornerLabel(frame_, x, z), static_cast<float>(x),
                      static_cast<float>(y + CornerLabelHeight * s), static_cast<float>(z));
    glPushMatrix();
    glTranslated(x, y, z);
    glScaled(s, s, s);
    glRotatef(static_cast<float>(frameCount_), 0, 1, 0);
    glCallList(markerList_);
    glPopMatrix();
}

void Land::DrawReplayMark()
{
    if (!replayMark_)
        return;
    const ScenePosition& at = *replayMark_;
    // A stem 150 m high with a dot on top, seen through the ground so that
    // the traveller is never lost behind a ridge.
    const double top = at.Y + 150 / frame_.MetresPerUnit;
    glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT | GL_POINT_BIT);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_DEPTH_TEST);
    glColor3f(1, 0.85f, 0.1f);
    glBegin(GL_LINES);
    glVertex3d(at.X, at.Y, at.Z);
    glVertex3d(at.X, top, at.Z);
    glEnd();
    glPointSize(static_cast<float>(9 * TextScale()));
    glColor3f(1, 0.2f, 0.1f);
    glBegin(GL_POINTS);
    glVertex3d(at.X, top, at.Z);
    glEnd();
    glPopAttrib();
}

void Land::DrawGroundMarker(const ViewPose& pose)
{
    const double s = GroundMarkerScale(readout_.Agl);
    glPushMatrix();
    glTranslated(pose.EyeX, readout_.GroundElevation / frame_.MetresPerUnit, pose.EyeZ);
    glScaled(s, s, s);
    glRotatef(static_cast<float>(frameCount_), 0, 1, 0);
    glCallList(markerList_);
    glPopMatrix();
}

void Land::DrawLoadingOutlines()
{
    const float degree = static_cast<float>(frame_.UnitsPerDegree);
    for (int dr = -OutlineRadius; dr <= OutlineRadius; ++dr) {
        for (int dc = -OutlineRadius; dc <= OutlineRadius; ++dc) {
            const int row = currentRow_ + dr, col = currentCol_ + dc;
            if (!tiles::IsCellInGrid(row, col))
                continue;
            float north, west;
            {
                std::lock_guard lock(cells_.Lock());
                const WorldUnit* cell = cells_.At(row, col);
                if (!cell ||
                    (cell->MeshState != CellStage::Loaded && cell->TextureState != CellStage::Loaded))
                    continue;
                north = static_cast<float>(cell->NorthX);
                west = static_cast<float>(cell->WestZ);
            }
            glColor3f(0, 0.5f, 0);
            glBegin(GL_LINE_STRIP);
            glVertex3f(north, OutlineHeight, west);
            glVertex3f(north, OutlineHeight, west + degree);
            glVertex3f(north - degree, OutlineHeight, west + degree);
            glVertex3f(north - degree, OutlineHeight, west);
            glVertex3f(north, OutlineHeight, west);
            glEnd();
        }
    }
}

}  // namespace engine
