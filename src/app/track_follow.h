#pragma once
// Following a track in 3D: the camera chases a traveller along a track,
// segment or route of an opened file, at the recorded pace sped up (x1, x10,
// x60, x300) or at a steady speed where the file has no times. Ticks from
// the frame loop move it on; + and - change the pace, Space pauses, Escape
// stops; at the line's end it stops and leaves the camera there. The
// overlay shows the file's time, the distance come and the speed.
#include <QElapsedTimer>
#include <QObject>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/chase_view.h"
#include "geodoc/geo_item.h"
#include "geodoc/replay_clock.h"
#include "geodoc/track_replay.h"

namespace engine {
class Land;
class PoseControl;
}  // namespace engine

namespace app {

class TrackFollow : public QObject {
    Q_OBJECT
public:
    // The terrain engine while it exists.
    using LandAccess = std::function<engine::Land*()>;

    TrackFollow(QObject* parent, engine::PoseControl& camera, LandAccess land);
    ~TrackFollow() override;

    // Moves the view to the start of a track, segment or route and follows
    // it from there. False, and nothing changes, without an engine or with
    // fewer than two points with a position.
    bool Start(const geodoc::ItemRef& line);
    // Ends the replay; the camera stays where it is.
    void Stop();
    bool Active() const { return replay_ != nullptr; }
    // Whether a replay runs along this line.
    bool Follows(const geodoc::GeoItem* line) const { return replay_ && line_.get() == line; }

    // A frame loop tick: the real time since the last one moves the replay
    // on (Advance).
    void Tick();
    // Lets `wallSeconds` of real time pass: the clock moves on, the camera
    // follows, and at the line's end the replay stops.
    void Advance(double wallSeconds);
    // +, -, Space and Escape while a replay runs; true when the key was used.
    bool PressKey(int key);

    // The overlay's line, e.g. "FOLLOWING x10  12:34:56  5.49 km  23.4 km/h".
    std::string OverlayLine() const;
    // The traveller as of the last tick, and the replay's clock while one
    // runs.
    const geodoc::ReplayState& State() const { return state_; }
    const geodoc::ReplayClock* Clock() const { return clock_ ? &*clock_ : nullptr; }
    const engine::ChaseView* Chase() const { return chase_ ? &*chase_ : nullptr; }

signals:
    // After every placing of the camera: metres along the line from its
    // start (a profile chart follows it).
    void DistanceChanged(double metres);
    // The replay reached the line's end.
    void Finished();

public slots:
    // Puts the replay where it first comes this far along the line.
    void JumpToDistance(double metres);

private:
    // Puts the camera behind the traveller at the clock's moment.
    void Place();
    void ShowLine();

    engine::PoseControl& camera_;
    LandAccess land_;
    // Keeps the items of the followed line's read alive.
    geodoc::ItemRef line_;
    std::unique_ptr<geodoc::TrackReplay> replay_;
    std::optional<geodoc::ReplayClock> clock_;
    std::optional<engine::ChaseView> chase_;
    geodoc::ReplayState state_;
    QElapsedTimer sinceTick_;
};

// The file's time of day, "hh:mm:ss", in the file's clock.
std::string ClockText(double utcSeconds, int zoneMinutes);

}  // namespace app
