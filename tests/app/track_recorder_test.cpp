// The track recorder alone: which positions become points, the KML it
// writes as an independent parser and the program's own reader see it, and
// the recovery file that outlives a crash.
#include "app/track_recorder.h"

#include "formats/kml_reader.h"
#include "geodoc/geo_document.h"
#include "util/coord_text.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Degrees of latitude per metre along a meridian on the sphere the distance
// functions use.
constexpr double DegreesPerMetre = 180.0 / (M_PI * 6378137.0);

struct Tuple {
    double lon, lat, alt;
};

std::vector<Tuple> Tuples(const std::string& coordinates)
{
    std::vector<Tuple> tuples;
    std::istringstream in(coordinates);
    std::string entry;
    while (in >> entry) {
        Tuple t{};
        EXPECT_EQ(std::sscanf(entry.c_str(), "%lf,%lf,%lf", &t.lon, &t.lat, &t.alt), 3) << entry;
        tuples.push_back(t);
    }
    return tuples;
}

// The coordinates of a KML text as pugixml reads it; fails the test when
// the text is not the expected document.
std::vector<Tuple> ParseKml(const std::string& kml, bool absolute)
{
    pugi::xml_document doc;
    const pugi::xml_parse_result parsed = doc.load_buffer(kml.data(), kml.size());
    EXPECT_TRUE(parsed) << parsed.description();
    const pugi::xml_node root = doc.child("kml");
    EXPECT_STREQ(root.attribute("xmlns").value(), "http://www.opengis.net/kml/2.2");
    const pugi::xml_node document = root.child("Document");
    EXPECT_STREQ(document.child_value("name"), "Veltrano");
    EXPECT_STREQ(document.child("Snippet").attribute("maxLines").value(), "2");
    EXPECT_STREQ(document.child_value("open"), "1");
    const pugi::xml_node placemark = document.child("Placemark");
    EXPECT_STREQ(placemark.child_value("name"), "Realtime track");
    const pugi::xml_node line = placemark.child("LineString");
    EXPECT_EQ(std::string(line.child_value("altitudeMode")), absolute ? "absolute" : "");
    return Tuples(line.child_value("coordinates"));
}

class TrackRecorderTest : public testing::Test {
protected:
    QTemporaryDir dir;
    QString RecoveryPath() const { return dir.filePath(QStringLiteral("data/track-recovery.kml")); }
    std::string RecoveryText() const
    {
        QFile file(RecoveryPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string("<missing>");
    }
};

TEST_F(TrackRecorderTest, PointsTakenAlongTheWay)
{
    struct Case {
        const char* name;
        app::TrackMode mode;
        double northPerFrame;  // metres
        double climbPerFrame;  // metres
        int frames;
        int points;
    };
    const Case cases[] = {
        // 30 m a frame: every fourth frame, 120 m apart.
        {"slow straight flight", app::TrackMode::Absolute, 30, 0, 100, 25},
        {"slow straight flight on the ground", app::TrackMode::Clamped, 30, 0, 100, 25},
        {"fast flight", app::TrackMode::Absolute, 150, 0, 40, 40},
        {"climbing on the spot on the ground", app::TrackMode::Clamped, 0, 10, 200, 0},
        {"descending on the spot on the ground", app::TrackMode::Clamped, 0, -10, 200, 0},
        // One metre a frame: the point comes once the height differs by more
        // than 100 m, and 150 m hold only one such step.
        {"climbing 150 m on the spot", app::TrackMode::Absolute, 0, 1, 150, 1},
        {"descending 150 m on the spot", app::TrackMode::Absolute, 0, -1, 150, 1},
        {"climbing 250 m on the spot", app::TrackMode::Absolute, 0, 1, 250, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        app::TrackRecorder recorder(RecoveryPath());
        const double lat0 = -18.1, lon0 = -69.5, alt0 = 4000;
        recorder.Start(c.mode, lat0, lon0, alt0);
        EXPECT_TRUE(recorder.Recording());
        std::vector<int> pointFrames;
        for (int frame = 1; frame <= c.frames; ++frame) {
            const double lat = lat0 + frame * c.northPerFrame * DegreesPerMetre;
            if (recorder.RecordTrackPoint(lat, lon0, alt0 + frame * c.climbPerFrame))
                pointFrames.push_back(frame);
        }
        EXPECT_EQ(recorder.PointCount(), c.points);
        const std::string kml = recorder.Stop();
        EXPECT_FALSE(recorder.Recording());
        const bool absolute = c.mode == app::TrackMode::Absolute;
        const std::vector<Tuple> tuples = ParseKml(kml, absolute);
        ASSERT_EQ(tuples.size(), static_cast<std::size_t>(c.points));
        double lastLat = lat0, lastAlt = absolute ? alt0 : 0;
        for (std::size_t i = 0; i < tuples.size(); ++i) {
            const int frame = pointFrames[i];
            EXPECT_NEAR(tuples[i].lat, lat0 + frame * c.northPerFrame * DegreesPerMetre, 0.000005);
            EXPECT_DOUBLE_EQ(tuples[i].lon, lon0);
            EXPECT_NEAR(tuples[i].alt, absolute ? alt0 + frame * c.climbPerFrame : 0, 0.000005);
            const double step =
                util::SlantDistance(tuples[i].lat, tuples[i].lon, tuples[i].alt, lastLat, lon0, lastAlt);
            // A little over 100 m: never at or below it, never a frame late.
            EXPECT_GT(step, 99.99);
            EXPECT_LT(step, 100 + std::max(std::abs(c.northPerFrame), std::abs(c.climbPerFrame)) + 1);
            lastLat = tuples[i].lat;
            lastAlt = tuples[i].alt;
        }
        recorder.DiscardRecovery();
    }
}

TEST_F(TrackRecorderTest, TextAsWritten)
{
    app::TrackRecorder recorder(RecoveryPath());
    recorder.Start(app::TrackMode::Absolute, 0, 0, 10);
    recorder.RecordTrackPoint(0.002, 0.25, 4321.123456);
    recorder.RecordTrackPoint(-0.5, -70.000001, 12);
    const std::string kml = recorder.Stop();
    // The five-decimal numbers, one entry a line.
    EXPECT_EQ(
        kml.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<kml xmlns=\"http://www.opengis.net/kml/2.2\""
                  " xmlns:gx=\"http://www.google.com/kml/ext/2.2\">\n<Document>\n<name>Veltrano</name>\n"
                  "<open>1</open>\n<Snippet maxLines=\"2\">",
                  0),
        0U);
    const std::string body =
        "<LineString>\n<altitudeMode>absolute</altitudeMode>\n<coordinates>"
        "0.25,0.002,4321.12346\n-70.0,-0.5,12.0\n</coordinates>\n</LineString>\n"
        "</Placemark>\n</Document>\n</kml>\n";
    ASSERT_GE(kml.size(), body.size());
    EXPECT_EQ(kml.substr(kml.size() - body.size()), body);

    recorder.Start(app::TrackMode::Clamped, 0, 0, 10);
    recorder.RecordTrackPoint(0.002, 0.25, 4321);
    const std::string ground = recorder.Stop();
    EXPECT_EQ(ground.find("altitudeMode"), std::string::npos);
    EXPECT_NE(ground.find("<LineString>\n<coordinates>0.25,0.002,0\n</coordinates>"), std::string::npos);
}

TEST_F(TrackRecorderTest, OwnKmlReaderReadsTheTrack)
{
    app::TrackRecorder recorder(RecoveryPath());
    recorder.Start(app::TrackMode::Absolute, 45.5, 10.5, 800);
    std::vector<Tuple> flown;
    for (int frame = 1; frame <= 60; ++frame) {
        const double lat = 45.5 + frame * 0.002, lon = 10.5 + frame * 0.001, alt = 800 + frame * 7.5;
        if (recorder.RecordTrackPoint(lat, lon, alt))
            flown.push_back({lon, lat, alt});
    }
    ASSERT_EQ(flown.size(), 60U);
    const std::string kml = recorder.Stop();
    const QString path = dir.filePath(QStringLiteral("flight.kml"));
    {
        std::ofstream out(path.toStdString(), std::ios::binary);
        out << kml;
    }
    geodoc::ReadTarget target;
    ASSERT_EQ(formats::ReadKmlFile(path.toStdString(), target), geodoc::ReaderResult::Ok);
    // The line string is the one item with children; its points are the
    // recorded ones in order.
    const geodoc::GeoItem* line = nullptr;
    std::function<void(geodoc::ItemTree::NodeId)> find = [&](geodoc::ItemTree::NodeId node) {
        for (std::size_t row = 0; row < target.ItemTree.ChildCount(node); ++row) {
            const auto child = target.ItemTree.Child(node, row);
            const geodoc::GeoItem* item = target.ItemTree.Item(child);
            if (item && item->ChildCount() > 0)
                line = item;
            find(child);
        }
    };
    find(geodoc::ItemTree::InvisibleRoot);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->Name.str(), "Realtime track");
    ASSERT_EQ(line->ChildCount(), flown.size());
    for (std::size_t i = 0; i < flown.size(); ++i) {
        const geodoc::GeoItem& point = *(*line->Children)[i];
        EXPECT_NEAR(std::stod(point.Coord.Lat.str()), flown[i].lat, 0.000005) << i;
        EXPECT_NEAR(std::stod(point.Coord.Lon.str()), flown[i].lon, 0.000005) << i;
        EXPECT_NEAR(std::stod(point.Coord.Alt.str()), flown[i].alt, 0.000005) << i;
    }
}

TEST_F(TrackRecorderTest, RecoveryFileHoldsTheRecordingSoFar)
{
    app::TrackRecorder recorder(RecoveryPath());
    recorder.Start(app::TrackMode::Clamped, 10, 20, 0);
    // The head is there at once, in a folder made for it.
    EXPECT_EQ(RecoveryText(), app::TrackHead(app::TrackMode::Clamped));
    EXPECT_EQ(app::TrackRecorder::LeftBehind(RecoveryPath()), std::nullopt) << "no point yet";
    for (int i = 1; i <= 5; ++i)
        recorder.RecordTrackPoint(10 + i * 0.01, 20, 0);
    // Points reach the file in batches, not one write a frame.
    EXPECT_EQ(RecoveryText(), app::TrackHead(app::TrackMode::Clamped));
    recorder.FlushRecovery();
    const std::optional<std::string> left = app::TrackRecorder::LeftBehind(RecoveryPath());
    ASSERT_TRUE(left.has_value());
    EXPECT_EQ(ParseKml(*left, false).size(), 5U);

    // What Stop returns is what the recovery file gives back.
    const std::string kml = recorder.Stop();
    EXPECT_EQ(app::TrackRecorder::LeftBehind(RecoveryPath()), kml);
    // Stopping alone keeps the file: the track is not saved yet.
    EXPECT_TRUE(QFile::exists(RecoveryPath()));
    recorder.DiscardRecovery();
    EXPECT_FALSE(QFile::exists(RecoveryPath()));
    EXPECT_EQ(app::TrackRecorder::LeftBehind(RecoveryPath()), std::nullopt);
}

TEST_F(TrackRecorderTest, RecoveryOfAFileCutShort)
{
    {
        app::TrackRecorder recorder(RecoveryPath());
        recorder.Start(app::TrackMode::Absolute, 10, 20, 0);
        for (int i = 1; i <= 3; ++i)
            recorder.RecordTrackPoint(10 + i * 0.01, 20, 100);
        // The program ends without stopping: the destructor writes what is due.
    }
    const std::string whole = RecoveryText();
    ASSERT_EQ(ParseKml(*app::TrackRecorder::LeftBehind(RecoveryPath()), true).size(), 3U);
    // A write cut off inside the last entry loses that entry only.
    {
        QFile file(RecoveryPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QByteArray::fromStdString(whole.substr(0, whole.size() - 5)));
    }
    const std::optional<std::string> cut = app::TrackRecorder::LeftBehind(RecoveryPath());
    ASSERT_TRUE(cut.has_value());
    const std::vector<Tuple> tuples = ParseKml(*cut, true);
    ASSERT_EQ(tuples.size(), 2U);
    EXPECT_NEAR(tuples[1].lat, 10.02, 0.000005);
    // A file cut inside the head holds no track.
    {
        QFile file(RecoveryPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QByteArray::fromStdString(whole.substr(0, 60)));
    }
    EXPECT_EQ(app::TrackRecorder::LeftBehind(RecoveryPath()), std::nullopt);
}

TEST_F(TrackRecorderTest, NotRecordingTakesNothing)
{
    app::TrackRecorder recorder(RecoveryPath());
    EXPECT_FALSE(recorder.Recording());
    EXPECT_FALSE(recorder.RecordTrackPoint(50, 50, 50));
    EXPECT_FALSE(QFile::exists(RecoveryPath()));
}

}  // namespace
