/*
 * Drives a track replay along one line of a file. Start builds a TrackReplay, moves the terrain to
 * the line's start, creates the clock and the chase view, then places the camera. Each Tick turns
 * the real time passed into Advance, which moves the clock and calls Place. Place samples the
 * replay and, once terrain is ready, puts the traveller on the ground and points the camera ahead.
 * It also refreshes the overlay and mark and emits DistanceChanged. Active depends only on
 * replay_, and Stop clears it first. The engine is fetched through land_ on each use, because it
 * may not exist.
 */
#include "app/track_follow.h"

#include <Qt>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/land.h"
#include "engine/pose_control.h"
#include "engine/way_point.h"

namespace app {
namespace {

// A tick later than this (a stall, a modal dialog) counts as this long, so
// the replay does not leap.
constexpr double LongestTickSeconds = 0.25;
// The heading looks ahead at least this many seconds of real time, so that
// fast paces turn the view no more sharply than slow ones.
constexpr double HeadingAheadWallSeconds = 3;

}  // namespace

std::string ClockText(double utcSeconds, int zoneMinutes)
{
    // fmod keeps the sign of its first argument, so times before midnight UTC in western zones
    // come out negative and are moved into the day. For example, 3600 s with zone -120 gives
    // -3600, then 82800, which is 23:00:00.
    double ofDay = std::fmod(utcSeconds + zoneMinutes * 60.0, 86400.0);
    if (ofDay < 0)
        ofDay += 86400;
    // Adding 86400 to a tiny negative value can round to exactly 86400.0, and the modulo turns
    // that into midnight.
    const int whole = static_cast<int>(std::floor(ofDay)) % 86400;
    char text[32];
    // For 45296 seconds, 45296 / 3600 = 12, 754 % 60 = 34 and 45296 % 60 = 56, which gives
    // "12:34:56".
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", whole / 3600, whole / 60 % 60, whole % 60);
    return text;
}

TrackFollow::TrackFollow(QObject* parent, engine::PoseControl& camera, LandAccess land)
    : QObject(parent), camera_(camera), land_(std::move(land))
{
}

TrackFollow::~TrackFollow() = default;

bool TrackFollow::Start(const geodoc::ItemRef& line)
{
    // Each check that can fail comes before any member is set, so a false return leaves a running
    // replay untouched.
    engine::Land* land = land_ ? land_() : nullptr;
    if (!line || !land)
        return false;
    auto replay = std::make_unique<geodoc::TrackReplay>(*line);
    if (replay->Empty())
        return false;
    const geodoc::ReplayState start = replay->At(0);
    if (land->TerrainReady())
        land->MoveNear(start.Lon, start.Lat);
    else
        land->MoveTo(start.Lon, start.Lat);
    line_ = line;
    // The starting pace factor depends on whether the file has times.
    clock_.emplace(replay->Duration(), replay->Timed() ? geodoc::ReplayFactors[1] : geodoc::ReplayFactors[0]);
    replay_ = std::move(replay);
    chase_.emplace(land->Frame().MetresPerUnit);
    // The timer starts before the first Place, so the first Tick measures from the start.
    sinceTick_.start();
    Place();
    return true;
}

void TrackFollow::Stop()
{
    if (!Active())
        return;
    // Resetting replay_ first makes Active false, so an OverlayLine call made from here on returns
    // empty text.
    replay_.reset();
    clock_.reset();
    chase_.reset();
    line_.reset();
    if (engine::Land* land = land_ ? land_() : nullptr) {
        land->SetReplayLine({});
        land->SetReplayMark(std::nullopt);
    }
}

void TrackFollow::Tick()
{
    if (!Active())
        return;
    const double seconds = static_cast<double>(sinceTick_.restart()) / 1000;
    // A 2 s stall counts as 0.25 s of real time.
    Advance(std::min(seconds, LongestTickSeconds));
}

void TrackFollow::Advance(double wallSeconds)
{
    if (!Active())
        return;
    clock_->Advance(wallSeconds);
    Place();
    // Place runs before Stop, so the camera rests at the line's end.
    if (clock_->Ended()) {
        Stop();
        emit Finished();
    }
}

bool TrackFollow::PressKey(int key)
{
    if (!Active())
        return false;
    switch (key) {
        // Both + and = speed the replay up, so the key works with or without Shift.
        case Qt::Key_Plus:
        case Qt::Key_Equal:
            clock_->Faster();
            break;
        case Qt::Key_Minus:
            clock_->Slower();
            break;
        case Qt::Key_Space:
            clock_->TogglePause();
            break;
        case Qt::Key_Escape:
            // Stop has already cleared the overlay, so ShowLine is skipped.
            Stop();
            return true;
        default:
            return false;
    }
    // The overlay shows the pace and the pause, so it is refreshed at once, even while paused with
    // no Place to follow.
    ShowLine();
    return true;
}

void TrackFollow::JumpToDistance(double metres)
{
    if (!Active())
        return;
    clock_->SetTime(replay_->TimeAtDistance(metres));
    Place();
}

void TrackFollow::Place()
{
    // At factor 10 the heading looks 30 s of track time ahead; at slow paces the replay's own
    // minimum wins.
    const double ahead = std::max(geodoc::HeadingAheadSeconds, HeadingAheadWallSeconds * clock_->Factor());
    state_ = replay_->At(clock_->Time(), ahead);
    engine::Land* land = land_ ? land_() : nullptr;
    // Without ready terrain the camera and mark stay put, but the overlay and DistanceChanged
    // still update.
    if (land && land->TerrainReady()) {
        // The traveller stands on the ground where the file puts it below.
        engine::WayPoint point;
        point.Lat = state_.Lat;
        point.Lon = state_.Lon;
        point.Alt = state_.Altitude;
        land->PlacePoint(point);
        land->ClampPoint(point);
        const engine::LandFrame& frame = land->Frame();
        // A clamped point keeps the ground height; otherwise the file's altitude is turned into
        // scene units, e.g. 500 m at 10 m per unit gives 50.
        const double y = point.Clamped ? point.Y : state_.Altitude / frame.MetresPerUnit;
        const engine::ScenePoint towards = engine::GeoToScene(frame, state_.AheadLat, state_.AheadLon);
        chase_->Follow(camera_, {point.X, y, point.Z, towards.X, towards.Z});
        land->SetReplayMark(engine::ScenePosition{point.X, y, point.Z});
    }
    ShowLine();
    emit DistanceChanged(state_.DistanceM);
}

void TrackFollow::ShowLine()
{
    if (engine::Land* land = land_ ? land_() : nullptr)
        land->SetReplayLine(OverlayLine());
}

std::string TrackFollow::OverlayLine() const
{
    if (!Active())
        return {};
    std::string line = "FOLLOWING x" + std::to_string(clock_->Factor());
    if (state_.UtcSeconds)
        line += "  " + ClockText(*state_.UtcSeconds, state_.ZoneMinutes);
    char figures[64];
    // For example, 5490 m shows as 5.49 km and 6.5 m/s as 23.4 km/h.
    std::snprintf(figures, sizeof figures, "  %.2f km  %.1f km/h", state_.DistanceM / 1000,
                  state_.SpeedMps * 3.6);
    line += figures;
    if (clock_->Paused())
        line += "  PAUSED";
    return line;
}

}  // namespace app
