/*
 * Builds a KML track in memory and mirrors it into a recovery file. Start writes the head and
 * truncates the file. RecordTrackPoint appends a coordinate whenever the eye has moved far enough,
 * and flushes the unwritten tail once RecoveryInterval has passed. flushed_ counts the bytes of
 * text_ already on disk, so each flush appends only new text. Stop flushes, closes and returns the
 * text with its tail. LeftBehind turns an unfinished recovery file into complete KML by cutting it
 * after the last line break.
 */
#include "app/track_recorder.h"

#include "formats/kml_writer.h"
#include "resources/data_credits.h"
#include "ui/program.h"
#include "util/coord_text.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace app {

std::string TrackHead(TrackMode mode)
{
    std::string head;
    formats::KmlWriter kml(head);
    // The two credit lines become one snippet, separated by CRLF.
    std::string snippet(resources::CaptionCredits[0]);
    snippet += "\r\n";
    snippet += resources::CaptionCredits[1];
    kml.BeginDocument({ui::ApplicationTitle, {}, {}}, snippet, true);
    kml.BeginPlacemark({"Realtime track", {}, {}});
    kml.BeginLineString(mode == TrackMode::Absolute);
    return head;
}

std::string TrackTail()
{
    std::string tail;
    formats::KmlWriter kml(tail);
    kml.EndLineString();
    kml.EndPlacemark();
    kml.EndDocument();
    return tail;
}

QString DefaultRecoveryPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
           QStringLiteral("/track-recovery.kml");
}

TrackRecorder::TrackRecorder(QString recoveryPath) : recoveryPath_(std::move(recoveryPath)) {}

TrackRecorder::~TrackRecorder()
{
    // A recording still running here is the user's: it stays in the
    // recovery file for the next start.
    FlushRecovery();
}

void TrackRecorder::Start(TrackMode mode, double lat, double lon, double altitude)
{
    mode_ = mode;
    lastLat_ = lat;
    lastLon_ = lon;
    // In Clamped mode the altitude is 0, so the distance test is horizontal; RecordTrackPoint
    // zeroes altitudes the same way.
    lastAltitude_ = mode == TrackMode::Absolute ? altitude : 0;
    points_ = 0;
    text_ = TrackHead(mode);
    flushed_ = 0;
    recovery_.close();
    recovery_.setFileName(recoveryPath_);
    QDir().mkpath(QFileInfo(recoveryPath_).absolutePath());
    // If the open fails, FlushRecovery skips the file and the recording still runs in memory.
    recovery_.open(QIODevice::WriteOnly | QIODevice::Truncate);
    // Writes the head at once, so even a recording with no points leaves a file.
    FlushRecovery();
}

bool TrackRecorder::RecordTrackPoint(double lat, double lon, double altitude)
{
    if (mode_ == TrackMode::None)
        return false;
    if (mode_ == TrackMode::Clamped)
        altitude = 0;
    // The last point moves only when a point is taken, so slow drift adds up until it is farther
    // than MinStep from the last written point. Exactly 100 m is not enough.
    const bool due = util::SlantDistance(lat, lon, altitude, lastLat_, lastLon_, lastAltitude_) > MinStep;
    if (due)
        Append(lat, lon, altitude);
    // Flushes only when bytes are waiting and the interval has passed since the last flush.
    if (flushed_ < text_.size() && std::chrono::steady_clock::now() - lastFlush_ >= RecoveryInterval)
        FlushRecovery();
    return due;
}

void TrackRecorder::Append(double lat, double lon, double altitude)
{
    lastLat_ = lat;
    lastLon_ = lon;
    lastAltitude_ = altitude;
    ++points_;
    const std::string latText = util::FormatDecimal5(lat);
    const std::string lonText = util::FormatDecimal5(lon);
    const std::string altText = mode_ == TrackMode::Absolute ? util::FormatDecimal5(altitude) : "0";
    formats::KmlWriter(text_).Coordinate({latText, lonText, altText});
}

std::string TrackRecorder::Stop()
{
    // Flushing before closing puts every point in the recovery file, which stays until
    // DiscardRecovery.
    FlushRecovery();
    recovery_.close();
    mode_ = TrackMode::None;
    std::string kml = std::move(text_);
    // A moved-from string has an unspecified state, so it is cleared explicitly.
    text_.clear();
    flushed_ = 0;
    kml += TrackTail();
    return kml;
}

void TrackRecorder::FlushRecovery()
{
    // The time is taken even when nothing is written, so the interval restarts on every call.
    lastFlush_ = std::chrono::steady_clock::now();
    if (!recovery_.isOpen() || flushed_ >= text_.size())
        return;
    const qint64 written =
        recovery_.write(text_.data() + flushed_, static_cast<qint64>(text_.size() - flushed_));
    // After a partial write, flushed_ advances only by what was written, and the rest goes out on
    // a later flush.
    if (written > 0)
        flushed_ += static_cast<std::size_t>(written);
    recovery_.flush();
}

void TrackRecorder::DiscardRecovery()
{
    recovery_.close();
    QFile::remove(recoveryPath_);
}

std::optional<std::string> TrackRecorder::LeftBehind(const QString& recoveryPath)
{
    QFile file(recoveryPath);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    std::string text = file.readAll().toStdString();
    constexpr std::string_view open = "<coordinates>";
    const std::size_t start = text.find(open);
    if (start == std::string::npos)
        return std::nullopt;
    // Every entry ends with a line break; whatever follows the last one is
    // a point the program did not finish writing.
    const std::size_t lastBreak = text.rfind('\n');
    // A last break that comes before the end of "<coordinates>" leaves no complete entry, so
    // nothing is returned.
    if (lastBreak == std::string::npos || lastBreak < start + open.size())
        return std::nullopt;
    // For example, "…<coordinates>\nA\nB\n12.3" is cut after "B\n" before the tail is added.
    text.resize(lastBreak + 1);
    text += TrackTail();
    return text;
}

}  // namespace app
