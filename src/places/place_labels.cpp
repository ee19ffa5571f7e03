/*
 * Offers a cell's place labels to the frame's label placer and later draws those it shows. Both
 * steps skip a cell whose names are not Ready. Both also recompute the near distance from the same
 * label lift and ask LabelAlpha whether a point gets a label.
 */
#include "places/place_labels.h"

#include <GL/gl.h>

#include <mutex>

#include "engine/gl_text.h"
#include "engine/land.h"
#include "places/feature_filter.h"

namespace places {
namespace {

bool PlacesReady(engine::Land& land, const engine::WorldUnit& cell)
{
    // Until the loader is done with the cell its list may still grow.
    std::lock_guard lock(land.Cells().Lock());
    return cell.PlaceState == engine::PlaceStage::Ready;
}

}  // namespace

engine::LabelRank PlaceRank(const engine::WayPoint& point)
{
    if (point.PointKind != engine::PointKind::City)
        return engine::LabelRank::Other;
    // The feature code "PPLC" ranks a city as a capital; a city point without a record ranks as an
    // ordinary city.
    if (point.City && point.City->FeatureCode == "PPLC")
        return engine::LabelRank::Capital;
    return engine::LabelRank::City;
}

void OfferPlaceLabels(engine::Land& land, const FeatureFilter& filter, engine::WorldUnit& cell)
{
    if (!PlacesReady(land, cell))
        return;
    const double lift = land.Readout().LabelLift;
    const std::int32_t nearDistance = LabelNearDistance(lift);
    for (const auto& place : cell.Places) {
        engine::WayPoint& p = *place;
        if (!p.Visible)
            continue;
        if (!p.Placed || !p.Clamped) {
            land.ClampPoint(p);
            continue;
        }
        // Here the alpha only decides whether to offer; DrawPlaceLabels asks again for its value.
        if (!LabelAlpha(filter, p, cell.Patches[p.Patch], nearDistance))
            continue;
        // The label stands lift above the point, where DrawPlaceLabels writes the name; a point
        // without a record passes population 0.
        land.Labels().Offer(&p, p.Name, p.X, p.Y + lift, p.Z, PlaceRank(p), p.City ? p.City->Population : 0);
    }
}

void DrawPlaceLabels(engine::Land& land, const FeatureFilter& filter, engine::WorldUnit& cell)
{
    if (!PlacesReady(land, cell))
        return;
    const double lift = land.Readout().LabelLift;
    const std::int32_t nearDistance = LabelNearDistance(lift);
    glEnable(GL_BLEND);
    for (const auto& place : cell.Places) {
        const engine::WayPoint& p = *place;
        if (!p.Visible || !p.Placed || !p.Clamped || !land.Labels().Shows(&p))
            continue;
        const std::optional<float> alpha = LabelAlpha(filter, p, cell.Patches[p.Patch], nearDistance);
        if (!alpha)
            continue;
        const auto x = static_cast<float>(p.X);
        const auto y = static_cast<float>(p.Y);
        const auto top = static_cast<float>(p.Y + lift);
        const auto z = static_cast<float>(p.Z);
        // The name takes the point's colour at its alpha. The stem's top vertex then takes that
        // colour at FaintAlpha and its foot on the point opaque white.
        glColor4f(p.Red, p.Green, p.Blue, *alpha);
        engine::TextOut3D(p.Name, x, top, z);
        glColor4f(p.Red, p.Green, p.Blue, FaintAlpha);
        glBegin(GL_LINE_STRIP);
        glVertex3f(x, top, z);
        glColor4f(1, 1, 1, 1);
        glVertex3f(x, y, z);
        glEnd();
    }
    // Blending is switched on once for the cell's labels and off again afterwards.
    glDisable(GL_BLEND);
}

}  // namespace places
