/*
 * Exercises RunDump, which reads its arguments, picks a reader id, asks a lookup callback for the
 * reader function, and then prints either a JSON dump of the read or GPX or KML, with errors on
 * the error stream. Status 0 means a document was written, 1 means the arguments or the file were
 * refused before any reader was asked, and 2 means a reader was chosen but nothing could be shown.
 * Stub readers below build a small document, cut one short, or fail in different ways. RunWith
 * captures both streams, records every reader id asked for and parses JSON output, so each test
 * checks the status, the output and the reader choice together.
 */
#include "dump_run.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "geodoc/geo_document.h"
#include "geodoc/geo_time.h"
#include "geodoc/html_text.h"

namespace dump {
namespace {

using formats::ReaderFn;
using formats::ReaderId;

// The fixture sizes matter: TRACK.GPX is expected to be 29 bytes.
const std::string Dir = VELTRANO_FIXTURES "/geodoc/dump/";

// A reader that builds a small document with the texts a JSON writer must
// take care of.
geodoc::ReaderResult BuildingReader(const std::string& path, geodoc::ReadTarget& target)
{
    // The builder writes into the caller's target, so RunDump sees whatever the reader left there
    // after it returns.
    geodoc::DocumentBuilder mod(target);
    mod.SetFileInfo(path);
    mod.FileInfo().FormatName = "Test format";
    mod.FileInfo().InternalType = "v1";
    const geodoc::Element root = mod.NewGeoDocument();
    mod.NewItemFor(root).Name = "GPS device";
    const geodoc::Element wpts = mod.EnsureGroup(geodoc::ElementName::waypoints);
    // The quotes and the non-ASCII letters in the name check the escaping done by the JSON and XML
    // writers.
    auto [wpt, point] = mod.AddItemElement(wpts, geodoc::ElementName::wpt, "Zürich \"HB\"");
    // CR LF, a tab and control character 0x01 must come back unchanged after JSON escaping.
    point.Description = "line 1\r\nline 2\ttab\x01";
    point.Coord = {"47.3782", "8.5402", "408"};
    // The +02:00 offset is kept apart from the time: the JSON shows 12:34:56.789 with zoneMinutes
    // 120, and GPX shows 10:34:56.789Z.
    point.Time = geodoc::ParseIsoTime("2008-10-11T12:34:56.789+02:00");
    const geodoc::Element rtes = mod.EnsureGroup(geodoc::ElementName::routes);
    auto [rte, route] = mod.AddItemElement(rtes, geodoc::ElementName::rte, "Walk");
    auto [rtewpt, routePoint] = mod.AddItemElement(rte, geodoc::ElementName::rtewpt, "");
    routePoint.Coord = {"47.3", "8.5", "0"};
    // Linking the point into the route is what gives the route its label "Walk (1 point)".
    route.AddChild(routePoint);
    // Builds the item tree from the elements added above; the dump prints this tree.
    mod.FillItemTree();
    return geodoc::ReaderResult::Ok;
}

// A file that ended after one sound and one unreadable waypoint.
geodoc::ReaderResult CutReader(const std::string& path, geodoc::ReadTarget& target)
{
    geodoc::DocumentBuilder mod(target);
    mod.SetFileInfo(path);
    const geodoc::Element root = mod.NewGeoDocument();
    mod.NewItemFor(root).Name = "GPS device";
    const geodoc::Element wpts = mod.EnsureGroup(geodoc::ElementName::waypoints);
    mod.AddItemElement(wpts, geodoc::ElementName::wpt, "whole").item.Coord = {"47.3", "8.5", "0"};
    // This waypoint has an incomplete latitude and an empty longitude, so the tree leaves it out
    // and a skipped-points warning is added.
    mod.AddItemElement(wpts, geodoc::ElementName::wpt, "cut").item.Coord = {"47.", "", "0"};
    mod.AddWarning(geodoc::WarningEndedEarly);
    mod.FillItemTree();
    return geodoc::ReaderResult::Ok;
}

// Returns Corrupt after setting only the file info, so the dump still reports the format name but
// has no tree.
geodoc::ReaderResult CorruptReader(const std::string& path, geodoc::ReadTarget& target)
{
    geodoc::DocumentBuilder mod(target);
    mod.SetFileInfo(path);
    mod.FileInfo().FormatName = "Test format";
    return geodoc::ReaderResult::Corrupt;
}

geodoc::ReaderResult TypeMismatchReader(const std::string&, geodoc::ReadTarget&)
{
    return geodoc::ReaderResult::TypeMismatch;
}

// Reports success without building anything; RunDump must still refuse the result.
geodoc::ReaderResult EmptyReader(const std::string&, geodoc::ReadTarget&)
{
    return geodoc::ReaderResult::Ok;
}

geodoc::ReaderResult ThrowingReader(const std::string&, geodoc::ReadTarget&)
{
    // The tests expect this call to throw, which exercises how RunDump turns a parser exception
    // into a failure result.
    geodoc::HtmlToPlainText("&#X41;");
    return geodoc::ReaderResult::Ok;
}

struct DumpRun {
    int status = -1;
    std::string out;
    std::string err;
    QJsonObject json;
    // The lookup callback appends here, so an empty list means RunDump refused the run before
    // choosing a reader.
    std::vector<ReaderId> looked;  // readers asked for
};

// The lookup returns the same reader for every id; tests learn the choice from looked, while the
// stub decides the outcome.
DumpRun RunWith(const std::vector<std::string>& args, ReaderFn reader)
{
    DumpRun run;
    std::ostringstream out;
    std::ostringstream err;
    run.status = RunDump(args, out, err, [&](ReaderId id) {
        run.looked.push_back(id);
        return reader;
    });
    run.out = out.str();
    run.err = err.str();
    // GPX and KML (--to) are no JSON.
    if (!run.out.empty() && !run.out.starts_with("<?xml")) {
        QJsonParseError error{};
        run.json = QJsonDocument::fromJson(QByteArray::fromStdString(run.out), &error).object();
        EXPECT_EQ(error.error, QJsonParseError::NoError) << run.out;
    }
    return run;
}

std::string Text(const QJsonValue& value)
{
    // A value that is not a string gives an empty string.
    return value.toString().toStdString();
}

TEST(RunDump, PrintsTheTreeOfASuccessfulRead)
{
    // Format entry 5 selects the GPX reader, as the KML case below also shows.
    const DumpRun run = RunWith({"--format", "5", Dir + "TRACK.GPX"}, BuildingReader);
    ASSERT_EQ(run.status, 0) << run.err;
    // The JSON document ends with a newline.
    EXPECT_EQ(run.out.back(), '\n');
    const QJsonObject& json = run.json;
    EXPECT_EQ(json["result"].toInt(), 1);
    EXPECT_TRUE(json["message"].isNull());
    const QJsonObject info = json["fileInfo"].toObject();
    EXPECT_EQ(Text(info["format"]), "Test format");
    EXPECT_EQ(Text(info["internalType"]), "v1");
    EXPECT_EQ(Text(info["name"]), "TRACK.GPX");
    // The size is the fixture's byte count; it appears again in the "Size: 29Bytes" line below.
    EXPECT_EQ(info["size"].toInt(), 29);

    const QJsonObject root = json["tree"].toObject();
    EXPECT_EQ(Text(root["label"]), "GPS device");
    EXPECT_EQ(root["icon"].toInt(), 11);
    EXPECT_EQ(root["item"].toObject()["kind"].toInt(), 1);
    EXPECT_EQ(root["item"].toObject()["itemType"].toInt(), 4);
    const QJsonArray top = root["children"].toArray();
    // The three top-level nodes are the waypoint group, the route group and the file information
    // node.
    ASSERT_EQ(top.size(), 3);

    const QJsonObject wpt = top[0].toObject()["children"].toArray()[0].toObject();
    EXPECT_EQ(Text(wpt["label"]), "Zürich \"HB\"");
    EXPECT_EQ(wpt["icon"].toInt(), 1);
    EXPECT_TRUE(wpt["children"].toArray().isEmpty());
    const QJsonObject item = wpt["item"].toObject();
    EXPECT_EQ(Text(item["name"]), "Zürich \"HB\"");
    EXPECT_EQ(Text(item["description"]), "line 1\r\nline 2\ttab\x01");
    EXPECT_EQ(item["kind"].toInt(), 0);
    EXPECT_EQ(item["itemType"].toInt(), 0);
    EXPECT_EQ(Text(item["lat"]), "47.3782");
    EXPECT_EQ(Text(item["lon"]), "8.5402");
    EXPECT_EQ(Text(item["alt"]), "408");
    // The time is printed as local time without a zone suffix; zoneMinutes carries the offset
    // separately.
    EXPECT_EQ(Text(item["time"]), "2008-10-11T12:34:56.789");
    EXPECT_EQ(item["zoneMinutes"].toInt(), 120);

    const QJsonObject route = top[1].toObject()["children"].toArray()[0].toObject();
    EXPECT_EQ(Text(route["label"]), "Walk (1 point)");
    EXPECT_EQ(route["icon"].toInt(), 2);
    const QJsonObject routePoint = route["children"].toArray()[0].toObject();
    // An empty name is shown as "<noname>" in the label, while the item's own name stays empty.
    EXPECT_EQ(Text(routePoint["label"]), "<noname>");
    EXPECT_EQ(Text(routePoint["item"].toObject()["name"]), "");
    // A point without a time has null in both time and zoneMinutes, not zero.
    EXPECT_TRUE(routePoint["item"].toObject()["time"].isNull());
    EXPECT_TRUE(routePoint["item"].toObject()["zoneMinutes"].isNull());

    const QJsonObject fileInfo = top[2].toObject();
    EXPECT_EQ(Text(fileInfo["label"]), "File information");
    EXPECT_EQ(fileInfo["icon"].toInt(), 9);
    EXPECT_TRUE(fileInfo["item"].isNull());
    const QJsonArray lines = fileInfo["children"].toArray();
    // Only the first, fourth and fifth of the five file-information lines are checked.
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(Text(lines[0].toObject()["label"]), "Format: Test format");
    EXPECT_EQ(Text(lines[3].toObject()["label"]), "Size: 29Bytes");
    EXPECT_EQ(lines[4].toObject()["icon"].toInt(), 8);
    EXPECT_FALSE(json.contains("otherTopLevelNodes"));
}

// Warnings come with a read that succeeded; a read without any has no list.
TEST(RunDump, ListsTheWarningsOfARead)
{
    const DumpRun cut = RunWith({"--format", "5", Dir + "TRACK.GPX"}, CutReader);
    ASSERT_EQ(cut.status, 0) << cut.err;
    // The reader's own warning comes first, then one that counts the single dropped point.
    const QJsonArray warnings = cut.json["warnings"].toArray();
    ASSERT_EQ(warnings.size(), 2);
    EXPECT_EQ(Text(warnings[0]), geodoc::WarningEndedEarly);
    EXPECT_EQ(Text(warnings[1]), geodoc::SkippedPointsWarning(1));
    EXPECT_EQ(cut.json["tree"].toObject()["children"].toArray()[0].toObject()["children"].toArray().size(),
              1);
    // QJsonObject sorts its keys, so the raw text is checked to confirm that warnings are printed
    // before tree.
    EXPECT_LT(cut.out.find("\"warnings\":"), cut.out.find("\"tree\":"));

    const DumpRun sound = RunWith({"--format", "5", Dir + "TRACK.GPX"}, BuildingReader);
    ASSERT_EQ(sound.status, 0) << sound.err;
    EXPECT_FALSE(sound.json.contains("warnings"));
}

// The extension is compared in lower case and picks the reader, unless a format entry is given;
// "--format N" and "--format=N" work before or after the file.
TEST(RunDump, ChoosesTheReaderLikeTheOpenFileWindow)
{
    struct Case {
        std::vector<std::string> args;
        ReaderId reader;
    };
    const Case cases[] = {
        {{Dir + "TRACK.GPX"}, ReaderId::Gpx},  // extension compared in lower case
        {{Dir + "points.wpt"}, ReaderId::MapSend},
        {{"--format", "17", Dir + "route.rte"}, ReaderId::NavigonMN5},
        {{Dir + "route.rte", "--format=15"}, ReaderId::NavigonMN6},
        {{"--format", "3", Dir + "notes.txt"}, ReaderId::Kml},  // the extension is not checked
    };
    for (const Case& c : cases) {
        const DumpRun run = RunWith(c.args, BuildingReader);
        EXPECT_EQ(run.status, 0) << c.args[0] << run.err;
        // Exactly one lookup must happen for each run.
        EXPECT_EQ(run.looked, std::vector<ReaderId>{c.reader}) << c.args[0];
    }
}

// Without a format entry, .rte and .txt files are refused with status 2 before any reader is
// asked.
TEST(RunDump, ShowsTheDirectOpenNoticeWithoutReading)
{
    for (const char* file : {"route.rte", "notes.txt"}) {
        const DumpRun run = RunWith({Dir + file}, BuildingReader);
        EXPECT_EQ(run.status, 2);
        EXPECT_TRUE(run.looked.empty());
        // The extension starts at the first dot of the file name, for example ".rte".
        const std::string extension = std::string(file).substr(std::string(file).find('.'));
        EXPECT_EQ(Text(run.json["message"]), "Direct Open is not supported for \"" + extension + "\" files");
        EXPECT_TRUE(run.json["result"].isNull());
        EXPECT_TRUE(run.json["tree"].isNull());
        EXPECT_EQ(Text(run.json["fileInfo"].toObject()["format"]), "unknown");
        EXPECT_EQ(run.json["fileInfo"].toObject()["size"].toInt(), -1);
    }
}

TEST(RunDump, ReportsFailuresWithTheWindowsMessages)
{
    const DumpRun corrupt = RunWith({Dir + "TRACK.GPX"}, CorruptReader);
    EXPECT_EQ(corrupt.status, 2);
    EXPECT_EQ(corrupt.json["result"].toInt(), -2);
    EXPECT_EQ(Text(corrupt.json["message"]), "File invalid or corrupt");
    // The failing reader's FormatName still reaches fileInfo, even though the tree stays null.
    EXPECT_TRUE(corrupt.json["tree"].isNull());  // the reader left the tree alone
    EXPECT_EQ(Text(corrupt.json["fileInfo"].toObject()["format"]), "Test format");

    // MapSend's -21 names the expected type by extension; for other
    // extensions it has no message of its own, and as it left no tree the
    // file is refused as one that loaded nothing, never exit 0 and no tree.
    const DumpRun wpt = RunWith({"--format", "8", Dir + "points.wpt"}, TypeMismatchReader);
    EXPECT_EQ(wpt.status, 2);
    EXPECT_EQ(Text(wpt.json["message"]), "File type mismatch (Waypoint/Route expected)");
    const DumpRun dat = RunWith({"--format", "8", Dir + "points.dat"}, TypeMismatchReader);
    EXPECT_EQ(dat.status, 2);
    // The result field keeps the reader's own code, while the message comes from the fallback.
    EXPECT_EQ(dat.json["result"].toInt(), -21);
    EXPECT_EQ(Text(dat.json["message"]), "Cannot load file");

    // A parser's exception never reaches the output as raw text.
    const DumpRun thrown = RunWith({Dir + "TRACK.GPX"}, ThrowingReader);
    EXPECT_EQ(thrown.status, 2);
    // The exception is reported as -2 with the corrupt-file message.
    EXPECT_EQ(thrown.json["result"].toInt(), -2);
    EXPECT_EQ(Text(thrown.json["message"]), "File invalid or corrupt");

    // A read that counts as success but leaves no tree is refused too.
    const DumpRun empty = RunWith({Dir + "TRACK.GPX"}, EmptyReader);
    EXPECT_EQ(empty.status, 2);
    // The result 1 shows that the reader claimed success; status 2 comes from the missing tree.
    EXPECT_EQ(empty.json["result"].toInt(), 1);
    EXPECT_EQ(Text(empty.json["message"]), "Cannot load file");
}

TEST(RunDump, WritesGpxOrKmlWhenAsked)
{
    const DumpRun gpx = RunWith({"--to", "gpx", Dir + "TRACK.GPX"}, BuildingReader);
    EXPECT_EQ(gpx.status, 0);
    // On success, nothing is written to standard error.
    EXPECT_EQ(gpx.err, "");
    EXPECT_TRUE(gpx.out.starts_with("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<gpx version=\"1.1\""))
        << gpx.out;
    EXPECT_NE(gpx.out.find("<wpt lat=\"47.3782\" lon=\"8.5402\"><ele>408</ele>"
                           "<time>2008-10-11T10:34:56.789Z</time><name>Zürich &quot;HB&quot;</name>"),
              std::string::npos)
        << gpx.out;
    EXPECT_NE(gpx.out.find("<rte><name>Walk</name>\n<rtept lat=\"47.3\" lon=\"8.5\"/>\n</rte>"),
              std::string::npos);
    EXPECT_TRUE(gpx.out.ends_with("</gpx>\n"));

    // With a format entry, in either order and spelling.
    const DumpRun kml = RunWith({"--to=kml", "--format", "5", Dir + "route.rte"}, BuildingReader);
    EXPECT_EQ(kml.status, 0);
    EXPECT_EQ(kml.looked, std::vector<ReaderId>{ReaderId::Gpx});
    EXPECT_NE(kml.out.find("<kml xmlns=\"http://www.opengis.net/kml/2.2\""), std::string::npos) << kml.out;
    EXPECT_NE(kml.out.find("<name>Zürich &quot;HB&quot;</name>"), std::string::npos);
    EXPECT_TRUE(kml.out.ends_with("</kml>\n"));

    // The read's warnings go to standard error; a point the tree drops is
    // not written.
    const DumpRun cut = RunWith({"--to", "gpx", Dir + "TRACK.GPX"}, CutReader);
    EXPECT_EQ(cut.status, 0);
    EXPECT_NE(cut.err.find(geodoc::WarningEndedEarly), std::string::npos) << cut.err;
    EXPECT_NE(cut.err.find(geodoc::SkippedPointsWarning(1)), std::string::npos) << cut.err;
    EXPECT_NE(cut.out.find("<name>whole</name>"), std::string::npos);
    // The waypoint the tree dropped is not written either.
    EXPECT_EQ(cut.out.find("<name>cut</name>"), std::string::npos);

    // A refused file gives its JSON and status 2 as without --to.
    const DumpRun corrupt = RunWith({"--to", "kml", Dir + "TRACK.GPX"}, CorruptReader);
    EXPECT_EQ(corrupt.status, 2);
    EXPECT_EQ(Text(corrupt.json["message"]), "File invalid or corrupt");
}

TEST(RunDump, RefusesBadArguments)
{
    // Each case must end with status 1, no output, an error message and no reader asked;
    // upper-case "GPX" after --to is refused, as are two files or a folder.
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"--format"},
        {"--format", "0", Dir + "TRACK.GPX"},
        {"--format", "21", Dir + "TRACK.GPX"},
        {"--format", "5x", Dir + "TRACK.GPX"},
        {"--format=", Dir + "TRACK.GPX"},
        {"--verbose", Dir + "TRACK.GPX"},
        {"--to"},
        {"--to", "csv", Dir + "TRACK.GPX"},
        {"--to=GPX", Dir + "TRACK.GPX"},
        {Dir + "TRACK.GPX", "--to"},
        {Dir + "TRACK.GPX", Dir + "route.rte"},
        {Dir + "no_such_file.gpx"},
        {Dir},                                    // a folder
        {VELTRANO_FIXTURES "/geodoc/ten_bytes"},  // no such file either
    };
    for (const auto& args : cases) {
        const DumpRun run = RunWith(args, BuildingReader);
        EXPECT_EQ(run.status, 1) << (args.empty() ? "" : args.back());
        EXPECT_EQ(run.out, "");
        EXPECT_FALSE(run.err.empty());
        EXPECT_TRUE(run.looked.empty());
    }
    // A reader that is not built in cannot run.
    const DumpRun missing = RunWith({Dir + "TRACK.GPX"}, nullptr);
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("ReadGpxFile"), std::string::npos) << missing.err;
}

}  // namespace
}  // namespace dump
