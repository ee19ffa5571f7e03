#pragma once
// The track log recorder: the path flown, as the text of a KML 2.2 file with
// one line string, a point whenever the eye has moved more than 100 m from the
// last one. The text grows in memory and is also appended to a recovery
// file every few seconds, so that a recording survives a crash of the
// program; the main window offers what such a file holds on the next start.
#include <QFile>
#include <QString>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

namespace app {

enum class TrackMode : std::uint8_t {
    None = 0,      // not recording
    Absolute = 1,  // every point with its altitude above sea level
    Clamped = 2,   // every point on the ground
};

// The KML written around the points (formats::KmlWriter): the head ends
// in the LineString's open coordinates, one point a line follows.
std::string TrackHead(TrackMode mode);
std::string TrackTail();

// Where a recording in progress is kept: "track-recovery.kml" in the
// application's data folder.
QString DefaultRecoveryPath();

class TrackRecorder {
public:
    // A point is taken once the eye is farther than this from the last one.
    static constexpr double MinStep = 100;  // metres
    // The recovery file lags the recording by at most this much.
    static constexpr std::chrono::milliseconds RecoveryInterval{5000};

    explicit TrackRecorder(QString recoveryPath = DefaultRecoveryPath());
    ~TrackRecorder();
    TrackRecorder(const TrackRecorder&) = delete;
    TrackRecorder& operator=(const TrackRecorder&) = delete;

    bool Recording() const { return mode_ != TrackMode::None; }
    TrackMode Mode() const { return mode_; }
    int PointCount() const { return points_; }
    const QString& RecoveryPath() const { return recoveryPath_; }

    // Starts a recording at the current position (not itself written). The
    // altitude is above sea level; it counts in Absolute mode only.
    void Start(TrackMode mode, double lat, double lon, double altitude);
    // Appends the position when it is more than MinStep from the last point;
    // true when it did. Nothing while not recording.
    bool RecordTrackPoint(double lat, double lon, double altitude);
    // Ends the recording and returns the whole KML text. The recovery file
    // stays until DiscardRecovery: the track is not safe before it is saved.
    std::string Stop();
    // Writes what the recovery file lacks now, whatever the interval.
    void FlushRecovery();
    // The recording is saved or the user has let it go.
    void DiscardRecovery();

    // The KML of a recording that an earlier run left behind in the recovery
    // file, completed with its tail; none when there is no such file or it
    // holds no point. A point cut off by the end of the file is dropped.
    static std::optional<std::string> LeftBehind(const QString& recoveryPath);

private:
    void Append(double lat, double lon, double altitude);

    QString recoveryPath_;
    QFile recovery_;
    TrackMode mode_ = TrackMode::None;
    double lastLat_ = 0;
    double lastLon_ = 0;
    double lastAltitude_ = 0;
    int points_ = 0;
    std::string text_;
    std::size_t flushed_ = 0;  // bytes of text_ already in the recovery file
    std::chrono::steady_clock::time_point lastFlush_;
};

}  // namespace app
