// Runs the veltrano-dump program itself.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include <sys/wait.h>

#include "formats/format_table.h"

namespace {

struct Output {
    int status = -1;
    std::string out;
};

Output RunTool(const std::string& args)
{
    Output result;
    const std::string command = std::string("'") + VELTRANO_DUMP_EXE + "' " + args + " 2>/dev/null";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return result;
    char buffer[4096];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        result.out.append(buffer, n);
    const int status = ::pclose(pipe);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

QJsonObject Parse(const std::string& text)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(text), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << text;
    return doc.object();
}

const std::string Dir = VELTRANO_FIXTURES "/geodoc/dump/";

// Usage errors (no arguments, or the unlisted format 99) are expected to exit 1. A file the tool
// refuses exits 2 and still prints a JSON object, with the reason in "message" and a null "tree".
TEST(VeltranoDump, ExitStatusesAndTheDirectOpenNotice)
{
    EXPECT_EQ(RunTool("").status, 1);
    EXPECT_EQ(RunTool("--format 99 '" + Dir + "TRACK.GPX'").status, 1);
    const Output notice = RunTool("'" + Dir + "notes.txt'");
    EXPECT_EQ(notice.status, 2);
    const QJsonObject json = Parse(notice.out);
    EXPECT_EQ(json["message"].toString().toStdString(), "Direct Open is not supported for \".txt\" files");
    EXPECT_TRUE(json["tree"].isNull());
}

// Scripts name the reader; the file's name does not matter then, and a
// refused file never exits 0.
TEST(VeltranoDump, FormatGivenReadsAnyFileName)
{
    // The copy has no extension, so the tool cannot choose a reader from the name. Only the
    // explicit --format can make it readable.
    const std::string copy = (std::filesystem::temp_directory_path() / "veltrano_dump_no_extension").string();
    std::filesystem::copy_file(VELTRANO_FIXTURES "/nmea/gn_talkers.nmea", copy,
                               std::filesystem::copy_options::overwrite_existing);
    // Status 0 together with "result" 1 is the expected pair for a file that was read.
    const Output read = RunTool("--format 13 '" + copy + "'");
    EXPECT_EQ(read.status, 0) << read.out;
    EXPECT_EQ(Parse(read.out)["result"].toInt(), 1);
    EXPECT_EQ(RunTool("'" + copy + "'").status, 1);  // no extension, no format: usage
    // When a reader is named but does not take the content, the expected status is 2 with "Unknown
    // file format", never 0.
    const Output refused = RunTool("--format 11 '" + copy + "'");
    EXPECT_EQ(refused.status, 2);
    EXPECT_EQ(Parse(refused.out)["message"].toString(), "Unknown file format");
    std::filesystem::remove(copy);
}

TEST(VeltranoDump, DumpsAKmlFile)
{
    // When ReaderOf yields nothing for the KML id, the test is reported as skipped rather than
    // failed.
    if (!formats::ReaderOf(formats::ReaderId::Kml))
        GTEST_SKIP() << "the KML reader is not in the format table yet";
    const Output run = RunTool("'" + Dir + "sample.kml'");
    ASSERT_EQ(run.status, 0) << run.out;
    const QJsonObject json = Parse(run.out);
    EXPECT_EQ(json["result"].toInt(), 1);
    EXPECT_TRUE(json["message"].isNull());
    const QJsonObject info = json["fileInfo"].toObject();
    EXPECT_EQ(info["format"].toString(), "Keyhole Markup Language");
    EXPECT_EQ(info["internalType"].toString(), "XML ANSI");
    EXPECT_EQ(info["name"].toString(), "sample.kml");

    // The tree holds one root node from the document, with three children: the placemark, the
    // line, and a trailing "File information" node.
    const QJsonObject root = json["tree"].toObject();
    EXPECT_EQ(root["label"].toString(), "Dump sample");
    EXPECT_EQ(root["icon"].toInt(), 10);
    const QJsonArray children = root["children"].toArray();
    ASSERT_EQ(children.size(), 3);
    const QJsonObject pin = children[0].toObject();
    // The quotes and the non-ASCII letter must survive the tool's JSON output and Qt's parse
    // unchanged.
    EXPECT_EQ(pin["label"].toString(), QString::fromUtf8("Zürich \"HB\""));
    EXPECT_EQ(pin["icon"].toInt(), 1);
    const QJsonObject item = pin["item"].toObject();
    EXPECT_EQ(item["description"].toString(), "Main station & hall");
    // Coordinates and altitude come out as strings, so the exact digits written by the tool are
    // compared, not the values.
    EXPECT_EQ(item["lat"].toString(), "47.3782");
    EXPECT_EQ(item["lon"].toString(), "8.5402");
    EXPECT_EQ(item["alt"].toString(), "408");
    EXPECT_EQ(item["time"].toString(), "2008-10-11T12:34:56.789");
    EXPECT_EQ(item["zoneMinutes"].toInt(), 120);
    const QJsonObject walk = children[1].toObject();
    EXPECT_EQ(walk["label"].toString(), "Walk (2 points)");
    EXPECT_EQ(walk["icon"].toInt(), 2);
    const QJsonArray points = walk["children"].toArray();
    ASSERT_EQ(points.size(), 2);
    EXPECT_EQ(points[1].toObject()["label"].toString(), "Point 2");
    EXPECT_EQ(points[1].toObject()["icon"].toInt(), 4);
    // A point without its own altitude is expected to report "0" rather than leave the field out.
    EXPECT_EQ(points[1].toObject()["item"].toObject()["alt"].toString(), "0");
    EXPECT_EQ(children[2].toObject()["label"].toString(), "File information");
}

// Every node below `node` (itself included) by its item's name; the first
// of equal names.
void CollectNodes(const QJsonObject& node, std::map<std::string, QJsonObject>& byName)
{
    // emplace never overwrites, so the first node met depth-first keeps a name. Nodes without an
    // item are not indexed, but their children are still searched.
    const QJsonObject item = node["item"].toObject();
    if (!item.isEmpty())
        byName.emplace(item["name"].toString().toStdString(), node);
    for (const QJsonValue& child : node["children"].toArray())
        CollectNodes(child.toObject(), byName);
}

TEST(VeltranoDump, StatisticsOfRoutesTracksAndSegments)
{
    // The macro is a string literal, so the quotes and path join at compile time into one
    // shell-quoted argument.
    const std::string file = "'" VELTRANO_FIXTURES "/gpx/statistics.gpx'";
    const Output plain = RunTool(file);
    ASSERT_EQ(plain.status, 0);
    // Without --stats the key must be absent everywhere, so a plain search of the raw text is
    // enough.
    EXPECT_EQ(plain.out.find("\"statistics\""), std::string::npos);
    const Output withStats = RunTool("--stats " + file);
    ASSERT_EQ(withStats.status, 0);
    std::map<std::string, QJsonObject> nodes;
    // If the output fails to parse, the tree is empty and nodes stays empty. Each case then fails
    // at the ASSERT on the node's name.
    CollectNodes(Parse(withStats.out)["tree"].toObject(), nodes);

    // All points lie on the equator, where a thousandth of a degree of
    // longitude is 111.319 m of the ellipsoid's equatorial circle.
    const double milliDegree = 6378137.0 * 3.14159265358979323846 / 180 / 1000;
    // One expected statistic. When value is empty, the field must be absent from the node's
    // statistics object.
    struct Case {
        const char* node;
        const char* field;
        std::optional<double> value;  // none: the field is left out
    };
    // The walk's values are Segment 1 plus a second segment of 3 points: 7 points, duration 180 +
    // 100 + 60 = 340 s, moving 180 + 60 = 240 s with the stop left out. Length 3 + 1 milliDegree,
    // and ascent 35 + 10.
    const Case cases[] = {
        {"Along the equator", "points", 3},
        {"Along the equator", "length_m", 20 * milliDegree},
        {"Along the equator", "duration_s", std::nullopt},
        {"Along the equator", "ascent_m", std::nullopt},
        {"Along the equator", "max_speed_mps", std::nullopt},
        // Four fixes a minute apart, then (in another zone's clock) a stop
        // of 100 s and one more minute; the hour between the segments is
        // no time on the track.
        {"Segment 1", "points", 4},
        {"Segment 1", "length_m", 3 * milliDegree},
        {"Segment 1", "duration_s", 180},
        {"Segment 1", "moving_s", 180},
        {"Segment 1", "ascent_m", 35},
        {"Segment 1", "descent_m", 5},
        {"Walk with a stop", "points", 7},
        {"Walk with a stop", "length_m", 4 * milliDegree},
        {"Walk with a stop", "duration_s", 340},
        {"Walk with a stop", "moving_s", 240},
        {"Walk with a stop", "ascent_m", 45},
        {"Walk with a stop", "descent_m", 5},
        {"Walk with a stop", "min_ele_m", 100},
        {"Walk with a stop", "max_ele_m", 140},
        {"Walk with a stop", "max_speed_mps", milliDegree / 60},
        // No <ele>: the readers' "0" is no elevation.
        {"No elevations", "duration_s", 50},
        {"No elevations", "min_ele_m", std::nullopt},
        {"No elevations", "ascent_m", std::nullopt},
    };
    // Presence is asserted first, because nodes[c.node] would otherwise insert an empty object.
    // Every listed node must carry a non-empty statistics object, even in the cases that only
    // check an absent field.
    for (const Case& c : cases) {
        ASSERT_TRUE(nodes.count(c.node)) << c.node;
        const QJsonObject stats = nodes[c.node]["statistics"].toObject();
        ASSERT_FALSE(stats.isEmpty()) << c.node;
        if (!c.value) {
            EXPECT_FALSE(stats.contains(c.field)) << c.node << " " << c.field;
            continue;
        }
        // Qt stores every JSON number as a double, so the point counts pass isDouble too. The
        // tolerance of 0.001 is absolute.
        ASSERT_TRUE(stats[c.field].isDouble()) << c.node << " " << c.field;
        EXPECT_NEAR(stats[c.field].toDouble(), *c.value, 0.001) << c.node << " " << c.field;
    }
    // Waypoints, points and folders have none.
    for (const char* name : {"Start", "Point 1", "Tracks"})
        EXPECT_FALSE(nodes[name].contains("statistics")) << name;
}

}  // namespace
