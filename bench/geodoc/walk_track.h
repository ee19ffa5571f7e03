#pragma once
// A made-up track for the benchmarks: a walk of one fix a second, about
// 1.4 m/s north-east and turning slowly, with noisy elevations, its texts
// and numbers as a GPX reader leaves them.
#include <cmath>

#include "geodoc/geo_document.h"
#include "util/number_text.h"

namespace benchdata {

// Adds a track of `points` points to the document `mod` builds and fills
// the item tree; returns the track.
inline geodoc::GeoItem& AddWalkTrack(geodoc::DocumentBuilder& mod, int points)
{
    mod.NewGeoDocument();
    const geodoc::Element tracks = mod.EnsureGroup(geodoc::ElementName::tracks);
    auto [trk, track] = mod.AddItemElement(tracks, geodoc::ElementName::trk, "Track 1");
    auto [seg, segment] = mod.AddItemElement(trk, geodoc::ElementName::trkseg, "Segment 1");
    track.AddChild(segment);
    util::GeneralText buffer;
    for (int i = 0; i < points; ++i) {
        auto [pt, point] = mod.AddItemElement(seg, geodoc::ElementName::trkwpt, "");
        point.Coord.Lat = util::FormatGeneral(46.5 + 1e-5 * i * std::cos(i * 1e-4), buffer, 10);
        point.Coord.Lon = util::FormatGeneral(7.5 + 1e-5 * i * std::sin(i * 1e-4 + 1), buffer, 10);
        point.Coord.Alt = util::FormatGeneral(800 + 200 * std::sin(i * 1e-3) + (i * 7 % 5), buffer, 6);
        point.Time = {45292 + i / 86400.0, 0, 1};
        segment.AddChild(point);
    }
    mod.FillItemTree();
    return track;
}

}  // namespace benchdata
