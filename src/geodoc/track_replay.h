#pragma once
// A track, segment or route followed in time: where the traveller was, which
// way the line goes over the next stretch, the time the file gives and the
// speed, at any moment of the replay. The replay's own clock runs from 0
// over the recorded times; the time between two segments of a track is
// jumped. A line whose points are not all timed is followed at a steady
// ground speed instead. Distances along the line leave out the jumps too.
#include <cstddef>
#include <optional>
#include <vector>

#include "geodoc/geo_item.h"

namespace geodoc {

// Ground speed of a line followed without times.
inline constexpr double UntimedSpeedMps = 25;
// The heading looks this far ahead along the line, in track seconds ...
inline constexpr double HeadingAheadSeconds = 30;
// ... and at least this far, in metres, so that it still points somewhere
// while the traveller stands still.
inline constexpr double HeadingAheadMinM = 40;
// Speeds are averaged over this many track seconds around the moment.
inline constexpr double SpeedWindowSeconds = 10;

// The traveller at one moment of a replay.
struct ReplayState {
    double Lat = 0;  // degrees
    double Lon = 0;
    // Metres as drawing places the points (0 where the file gives none).
    double Altitude = 0;
    // The point of the line the heading looks at.
    double AheadLat = 0;
    double AheadLon = 0;
    double Heading = 0;  // degrees from true north toward it, 0..360
    // The file's time at the moment, seconds since 1899-12-30 00:00 UTC,
    // and its clock's offset east of UTC; none for an untimed line.
    std::optional<double> UtcSeconds;
    int ZoneMinutes = 0;
    double SpeedMps = 0;
    double DistanceM = 0;  // along the line from its start
    bool AtEnd = false;
};

class TrackReplay {
public:
    // The points with a position of a route or a track segment, or of every
    // segment of a track in turn; nothing for any other item.
    explicit TrackReplay(const GeoItem& line);

    // Fewer than two points: nothing to follow.
    bool Empty() const { return nodes_.size() < 2; }
    // Every point has a time: the replay follows the recorded times.
    bool Timed() const { return timed_; }
    // Replay seconds from the start to the end.
    double Duration() const { return nodes_.empty() ? 0 : nodes_.back().time; }
    double LengthM() const { return nodes_.empty() ? 0 : nodes_.back().distance; }

    // The traveller `seconds` into the replay (clamped to the line), with
    // the heading looking `aheadSeconds` ahead.
    ReplayState At(double seconds, double aheadSeconds = HeadingAheadSeconds) const;
    // The first moment at which the traveller has come `metres` along the
    // line (clamped to it).
    double TimeAtDistance(double metres) const;

private:
    struct Node {
        double time = 0;      // replay seconds
        double distance = 0;  // metres along the line
        double lat = 0;
        double lon = 0;
        double altitude = 0;
        double utc = 0;  // file time, when the line is timed
        int zoneMinutes = 0;
    };
    struct Place {
        double lat = 0;
        double lon = 0;
    };

    // The points of a route or segment, after those of the segments before.
    void AddSegment(const std::vector<GeoItem*>& points);
    // The leg holding a moment: index of its first node.
    std::size_t LegAtTime(double seconds) const;
    double DistanceAt(double seconds) const;
    Place PlaceAtDistance(double metres) const;
    Place PlaceAt(double seconds) const;

    std::vector<Node> nodes_;
    bool timed_ = false;
};

// The heading in degrees (0 north, 90 east, 0..360) from one position to
// another, over a flat patch of the earth around the first.
double HeadingBetween(double fromLat, double fromLon, double toLat, double toLon);

}  // namespace geodoc
