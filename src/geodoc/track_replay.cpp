/*
 * Builds nodes from a route, track segment or track, each holding a position, drawn altitude,
 * distance along the line and replay time, then answers where a replay stands at a given time.
 * Replay time comes from UTC times when every positioned point has one, with the gaps between a
 * track's segments jumped; otherwise it comes from distance at a fixed pace. Queries binary-search
 * the nodes by time or distance and interpolate within one leg, and At adds a speed and a heading
 * toward a point ahead.
 */
#include "geodoc/track_replay.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "geodoc/point_numbers.h"
#include "util/geodesic.h"

namespace geodoc {
namespace {

constexpr double RadiansPerDegree = std::numbers::pi / 180;

double Lerp(double a, double b, double f)
{
    return a + (b - a) * f;
}

// Longitude difference taken the short way round.
double LonDelta(double from, double to)
{
    double d = to - from;
    if (d > 180)
        d -= 360;
    else if (d < -180)
        d += 360;
    return d;
}

// True when every positioned point has a readable time; points without a position are ignored,
// just as AddSegment skips them, and segments without children pass.
bool AllTimed(const GeoItem& line)
{
    const auto timed = [](const std::vector<GeoItem*>& points) {
        return std::all_of(points.begin(), points.end(), [](const GeoItem* p) {
            return !HasPosition(*p) || UtcSecondsOf(p->Time).has_value();
        });
    };
    if (line.ItemType == ItemType::Track)
        return std::all_of(line.Children->begin(), line.Children->end(),
                           [&timed](const GeoItem* s) { return !s->Children || timed(*s->Children); });
    return timed(*line.Children);
}

}  // namespace

// Bearing in degrees clockwise from north on a flat approximation, where east is the longitude
// difference scaled by the cosine of the start latitude. From (0, 0) to (0, 1) atan2 gives 90; to
// (0, -1) it gives -90, returned as 270.
double HeadingBetween(double fromLat, double fromLon, double toLat, double toLon)
{
    const double north = toLat - fromLat;
    const double east = LonDelta(fromLon, toLon) * std::cos(fromLat * RadiansPerDegree);
    if (north == 0 && east == 0)
        return 0;
    const double heading = std::atan2(east, north) / RadiansPerDegree;
    return heading < 0 ? heading + 360 : heading;
}

TrackReplay::TrackReplay(const GeoItem& line)
{
    if (line.Kind != ItemKind::Container || !line.Children)
        return;
    const ItemType type = line.ItemType;
    if (type != ItemType::Track && type != ItemType::Segment && type != ItemType::Route)
        return;
    // Decided once for the whole line, so AddSegment may read every positioned point's time
    // without checking.
    timed_ = AllTimed(line);
    if (type == ItemType::Track) {
        for (const GeoItem* segment : *line.Children)
            if (segment->Children)
                AddSegment(*segment->Children);
    } else {
        AddSegment(*line.Children);
    }
    // Without times, a node's replay time is its distance covered at the fixed UntimedSpeedMps.
    if (!timed_)
        for (Node& node : nodes_)
            node.time = node.distance / UntimedSpeedMps;
}

void TrackReplay::AddSegment(const std::vector<GeoItem*>& points)
{
    bool newSegment = true;
    for (const GeoItem* point : points) {
        if (!HasPosition(*point))
            continue;
        Node node;
        node.lat = LatitudeOf(*point);
        node.lon = LongitudeOf(*point);
        node.altitude = DrawnAltitudeOf(*point);
        if (timed_) {
            // The optional cannot be empty here, because timed_ holds only when AllTimed found a
            // time on every positioned point.
            node.utc = *UtcSecondsOf(point->Time);
            node.zoneMinutes = point->Time.ZoneMinutes;
        }
        if (!nodes_.empty()) {
            const Node& last = nodes_.back();
            // The first point of a segment follows the last of the one
            // before at once: the gap between them is jumped.
            node.distance = last.distance;
            node.time = last.time;
            if (!newSegment) {
                node.distance += util::EllipsoidDistance(last.lat, last.lon, node.lat, node.lon);
                // A clock that steps back adds no time.
                if (timed_)
                    node.time += std::max(0.0, node.utc - last.utc);
            }
        }
        newSegment = false;
        nodes_.push_back(node);
    }
}

// upper_bound finds the first node later than seconds, and the one before it starts the leg; the
// index is floored at 0 and capped at size minus 2 so that i+1 exists, which needs two nodes. With
// times 0, 10, 20: 10 gives leg 1 at its start, and 20 gives 2, capped to leg 1 at its end.
std::size_t TrackReplay::LegAtTime(double seconds) const
{
    const auto after = std::upper_bound(nodes_.begin(), nodes_.end(), seconds,
                                        [](double t, const Node& node) { return t < node.time; });
    const auto index = static_cast<std::size_t>(std::max<std::ptrdiff_t>(after - nodes_.begin() - 1, 0));
    return std::min(index, nodes_.size() - 2);
}

double TrackReplay::DistanceAt(double seconds) const
{
    const std::size_t i = LegAtTime(seconds);
    const Node& a = nodes_[i];
    const Node& b = nodes_[i + 1];
    const double span = b.time - a.time;
    // A leg with no length in time, as at a segment join, puts the result at its end node.
    const double f = span > 0 ? std::clamp((seconds - a.time) / span, 0.0, 1.0) : 1.0;
    return Lerp(a.distance, b.distance, f);
}

TrackReplay::Place TrackReplay::PlaceAt(double seconds) const
{
    const std::size_t i = LegAtTime(seconds);
    const Node& a = nodes_[i];
    const Node& b = nodes_[i + 1];
    const double span = b.time - a.time;
    const double f = span > 0 ? std::clamp((seconds - a.time) / span, 0.0, 1.0) : 1.0;
    // LonDelta makes a leg that crosses the 180th meridian interpolate the short way.
    return {Lerp(a.lat, b.lat, f), a.lon + LonDelta(a.lon, b.lon) * f};
}

TrackReplay::Place TrackReplay::PlaceAtDistance(double metres) const
{
    const auto at = std::lower_bound(nodes_.begin(), nodes_.end(), metres,
                                     [](const Node& node, double m) { return node.distance < m; });
    if (at == nodes_.begin())
        return {nodes_.front().lat, nodes_.front().lon};
    if (at == nodes_.end())
        return {nodes_.back().lat, nodes_.back().lon};
    const Node& a = *(at - 1);
    const Node& b = *at;
    // The node before the one found lies strictly below metres, so the divisor is never zero.
    const double f = (metres - a.distance) / (b.distance - a.distance);
    return {Lerp(a.lat, b.lat, f), a.lon + LonDelta(a.lon, b.lon) * f};
}

double TrackReplay::TimeAtDistance(double metres) const
{
    if (Empty())
        return 0;
    const auto at = std::lower_bound(nodes_.begin(), nodes_.end(), metres,
                                     [](const Node& node, double m) { return node.distance < m; });
    if (at == nodes_.begin())
        return 0;
    if (at == nodes_.end())
        return Duration();
    const Node& a = *(at - 1);
    const Node& b = *at;
    return Lerp(a.time, b.time, (metres - a.distance) / (b.distance - a.distance));
}

ReplayState TrackReplay::At(double seconds, double aheadSeconds) const
{
    ReplayState state;
    if (Empty())
        return state;
    const double t = std::clamp(seconds, 0.0, Duration());
    const std::size_t i = LegAtTime(t);
    const Node& a = nodes_[i];
    const Node& b = nodes_[i + 1];
    const double span = b.time - a.time;
    const double f = span > 0 ? std::clamp((t - a.time) / span, 0.0, 1.0) : 1.0;
    state.Lat = Lerp(a.lat, b.lat, f);
    state.Lon = a.lon + LonDelta(a.lon, b.lon) * f;
    state.Altitude = Lerp(a.altitude, b.altitude, f);
    state.DistanceM = Lerp(a.distance, b.distance, f);
    state.AtEnd = t >= Duration();
    if (timed_) {
        state.UtcSeconds = Lerp(a.utc, b.utc, f);
        // The zone of the leg's start holds until the end node is reached.
        state.ZoneMinutes = (f < 1 ? a : b).zoneMinutes;
        // Speed is the distance covered over a window of SpeedWindowSeconds centred on t, cut
        // short at either end of the line, which smooths the jumps between legs.
        const double from = std::max(0.0, t - SpeedWindowSeconds / 2);
        const double to = std::min(Duration(), t + SpeedWindowSeconds / 2);
        state.SpeedMps = to > from ? (DistanceAt(to) - DistanceAt(from)) / (to - from) : 0;
    } else {
        state.SpeedMps = state.AtEnd ? 0 : UntimedSpeedMps;
    }

    // The heading looks at where the traveller will be a little later, or
    // a few metres on where that is no farther; at the end it keeps the
    // last stretch's direction.
    Place ahead;
    // Within HeadingAheadMinM of the end, the direction of the line's last HeadingAheadMinM metres
    // is added as an offset to the current place.
    if (state.DistanceM + HeadingAheadMinM > LengthM()) {
        const Place from = PlaceAtDistance(std::max(0.0, LengthM() - HeadingAheadMinM));
        const Place to{nodes_.back().lat, nodes_.back().lon};
        ahead = {state.Lat + (to.lat - from.lat), state.Lon + LonDelta(from.lon, to.lon)};
    } else if (DistanceAt(t + aheadSeconds) - state.DistanceM < HeadingAheadMinM) {
        ahead = PlaceAtDistance(state.DistanceM + HeadingAheadMinM);
    } else {
        ahead = PlaceAt(t + aheadSeconds);
    }
    if (ahead.lat == state.Lat && ahead.lon == state.Lon)
        ahead.lat += 1e-4;  // a line that never moves looks north
    state.AheadLat = ahead.lat;
    state.AheadLon = ahead.lon;
    state.Heading = HeadingBetween(state.Lat, state.Lon, ahead.lat, ahead.lon);
    return state;
}

}  // namespace geodoc
