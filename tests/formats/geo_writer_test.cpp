/*
 * Tests the GPX and KML writer in two ways: it checks fragments of the written text, and it reads
 * the files back with the program's own readers and with the external xmllint and gpsbabel tools.
 * The fixture files of every reader are gathered from their folders, and each one its reader
 * accepts is round-tripped. Hand-built documents cover escaping, time zones and rounding, empty
 * segments and routes, nested folders, out-of-range points and unusual coordinate texts. Further
 * tests write a selected node only, check that output reaches the stream in bounded pieces, check
 * argument errors and the path-to-format rule, and check that SaveGeoFile replaces its target only
 * after a complete write.
 */
#include "formats/geo_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "formats/format_table.h"
#include "formats/gpx_reader.h"
#include "formats/kml_reader.h"
#include "formats/round_trip.h"
#include "geodoc/date_time.h"
#include "geodoc/geo_document.h"
#include "geodoc/geo_time.h"

namespace formats {
namespace {

namespace fs = std::filesystem;
using geodoc::Element;
using geodoc::ElementName;
using testing::Digest;
using testing::DigestOf;
using testing::Occurrences;
using testing::Quoted;
using testing::RunCommand;

// A folder of its own for each test, removed afterwards.
class ScratchDir {
public:
    // mkdtemp replaces the trailing XXXXXX in place and creates the folder, so the name must be a
    // writable buffer ending in those six characters. If it fails, the constructor throws before
    // path_ is set and no destructor runs.
    ScratchDir()
    {
        std::string name = (fs::temp_directory_path() / "veltrano-writer-XXXXXX").string();
        if (!mkdtemp(name.data()))
            throw std::runtime_error("no temporary folder");
        path_ = name;
    }
    // remove_all deletes the folder and whatever the test left in it. Copying is deleted because
    // two copies would remove the same folder twice.
    ~ScratchDir() { fs::remove_all(path_); }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    const fs::path& Path() const { return path_; }

private:
    fs::path path_;
};

// With the default InvisibleRoot the whole tree is written. Collecting the output in a string lets
// tests compare writes directly.
std::string Written(const geodoc::ItemTree& tree, WriteFormat format,
                    geodoc::ItemTree::NodeId node = geodoc::ItemTree::InvisibleRoot)
{
    std::ostringstream out;
    WriteGeoDocument(tree, node, format, out);
    return out.str();
}

void WriteText(const fs::path& path, const std::string& text)
{
    // Binary mode keeps the bytes unchanged, with no newline translation. The temporary stream
    // flushes and closes at the end of the statement, before any reader opens the file.
    std::ofstream(path, std::ios::binary) << text;
}

geodoc::ReaderResult ReadBack(const fs::path& path, WriteFormat format, geodoc::ReadTarget& target)
{
    // Reads the file back with the reader that matches the format it was written in.
    return format == WriteFormat::Gpx ? ReadGpxFile(path.string(), target)
                                      : ReadKmlFile(path.string(), target);
}

// Writes `source` as GPX and KML into `dir`, checks that both files are
// well-formed, read back with our readers to the same items and that
// GPSBabel reads as many waypoints and line points from them.
void ExpectRoundTrip(const geodoc::ReadTarget& source, const fs::path& dir)
{
    // Missing tools fail the test rather than skip it, so a machine without them cannot pass
    // silently.
    ASSERT_TRUE(testing::ToolOnPath("xmllint"));
    ASSERT_TRUE(testing::ToolOnPath("gpsbabel"));
    // The digest of the source is the reference for both formats. The point totals are compared
    // later with what gpsbabel reports.
    const Digest expected = DigestOf(source.ItemTree);
    std::size_t routePoints = 0;
    std::size_t trackPoints = 0;
    for (const auto& route : expected.routes)
        routePoints += route.points.size();
    for (const auto& track : expected.tracks)
        trackPoints += track.points.size();

    for (const WriteFormat format : {WriteFormat::Gpx, WriteFormat::Kml}) {
        const bool gpx = format == WriteFormat::Gpx;
        SCOPED_TRACE(gpx ? "as GPX" : "as KML");
        const fs::path path = dir / (gpx ? "written.gpx" : "written.kml");
        WriteText(path, Written(source.ItemTree, format));
        // An exit status of 0 means the file is well-formed XML. The command runs a second time
        // only to show its output when the check fails.
        EXPECT_EQ(RunCommand("xmllint --noout " + Quoted(path) + " 2>&1").status, 0)
            << RunCommand("xmllint --noout " + Quoted(path) + " 2>&1").output;

        geodoc::ReadTarget back;
        ASSERT_EQ(ReadBack(path, format, back), geodoc::ReaderResult::Ok);
        const Digest actual = DigestOf(back.ItemTree);
        testing::ExpectSamePoints(expected.waypoints, actual.waypoints, true, true, "waypoints");
        if (gpx) {
            testing::ExpectSameLines(expected.routes, actual.routes, true, "routes");
            testing::ExpectSameLines(expected.tracks, actual.tracks, false, "tracks");
            // Segment counts are compared track by track, up to the shorter of the two lists, so a
            // missing track is reported by ExpectSameLines rather than by an index out of range.
            for (std::size_t i = 0; i < expected.tracks.size() && i < actual.tracks.size(); ++i)
                EXPECT_EQ(actual.tracks[i].segments, expected.tracks[i].segments) << expected.tracks[i].name;
        } else {
            // KML keeps no names of line points, and a line without points
            // is a placemark without geometry.
            testing::ExpectSameLines(testing::FilledLines(expected.lines), actual.lines, false, "lines");
        }

        // GPSBabel's own GPX output of what it read, counted.
        const auto babel = RunCommand("gpsbabel -i " + std::string(gpx ? "gpx" : "kml") + " -f " +
                                      Quoted(path) + " -o gpx -F -");
        // gpsbabel converts to GPX on standard output, so its elements can be counted the same way
        // for both input formats.
        ASSERT_EQ(babel.status, 0) << babel.output;
        EXPECT_EQ(Occurrences(babel.output, "<wpt "), expected.waypoints.size());
        if (gpx) {
            EXPECT_EQ(Occurrences(babel.output, "<rtept "), routePoints);
            EXPECT_EQ(Occurrences(babel.output, "<trkpt "), trackPoints);
        } else {
            // In KML routes and tracks are both lines, so gpsbabel may return either kind of
            // point. Only the sum must match.
            EXPECT_EQ(Occurrences(babel.output, "<rtept ") + Occurrences(babel.output, "<trkpt "),
                      routePoints + trackPoints);
        }
    }
}

// Every fixture of every reader, with the format entry that reads it.
struct Fixture {
    std::string path;  // below tests/fixtures
    // One-based index into the format table, as FormatAt expects.
    int format;
};

// Lets gtest print a fixture as its path and format instead of raw bytes.
void PrintTo(const Fixture& fixture, std::ostream* out)
{
    *out << fixture.path << " (format " << fixture.format << ")";
}

std::vector<Fixture> ReaderFixtures()
{
    const fs::path root = VELTRANO_FIXTURES;
    std::vector<Fixture> fixtures;
    for (const char* folder :
         {"aba", "csv", "gpi", "gpx", "itn", "kml", "kmz", "mapsend", "navigon", "nmea", "ov2", "sdf"}) {
        for (const auto& entry : fs::directory_iterator(root / folder)) {
            const std::string name = entry.path().filename().string();
            // An unclaimed extension gives 1, which the format > 1 check then skips. That leaves
            // files that no entry reads out of the list.
            int format = IndexForExtension(LowerExtension(name));
            // ".rte" has three readers: the fixture's name says which.
            if (LowerExtension(name) == ".rte")
                format = name.starts_with("mn4") ? 18 : name.starts_with("mn5") ? 17 : 15;
            if (format > 1)
                fixtures.push_back({std::string(folder) + "/" + name, format});
        }
    }
    // directory_iterator gives no fixed order. Sorting keeps the order and the names of the tests
    // stable between runs.
    std::sort(fixtures.begin(), fixtures.end(),
              [](const Fixture& a, const Fixture& b) { return a.path < b.path; });
    return fixtures;
}

class FixtureRoundTrip : public ::testing::TestWithParam<Fixture> {};

TEST_P(FixtureRoundTrip, GivesBackTheSameItemsAsGpxAndKml)
{
    const Fixture& fixture = GetParam();
    const FileFormat& format = *FormatAt(fixture.format);
    geodoc::ReadTarget source;
    const std::string path = std::string(VELTRANO_FIXTURES) + "/" + fixture.path;
    // Starts as a failure, so a reader that throws leaves a result that FailureMessage refuses.
    geodoc::ReaderResult result = geodoc::ReaderResult::Corrupt;
    try {
        result = ReaderOf(format.Reader)(path, source);
    } catch (const std::exception&) {
        // Drops whatever the reader built before it threw, so the empty-tree check below skips the
        // fixture.
        source.ItemTree.ClearItemTree();
    }
    // A message from FailureMessage means the reader failed for this extension. An empty tree
    // leaves nothing to compare. In either case the fixture is skipped, not failed.
    if (FailureMessage(format.Reader, result, LowerExtension(path)) || source.ItemTree.Empty())
        GTEST_SKIP() << "its reader refuses it: nothing to write";
    const ScratchDir dir;
    ExpectRoundTrip(source, dir.Path());
}

INSTANTIATE_TEST_SUITE_P(ReaderFixtures, FixtureRoundTrip, ::testing::ValuesIn(ReaderFixtures()),
                         [](const ::testing::TestParamInfo<Fixture>& info) {
                             // gtest names accept only letters, digits and underscores, so
                             // "gpx/full.gpx" becomes "gpx_full_gpx".
                             std::string name = info.param.path;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });

// Documents made directly, for what no fixture holds.
using Build = void (*)(geodoc::DocumentBuilder& mod, Element root);

// Starts a document with a named root item, lets build add the rest, and only then fills the item
// tree. Any item added after FillItemTree would not be in ItemTree.
void Read(geodoc::ReadTarget& target, Build build)
{
    geodoc::DocumentBuilder mod(target);
    const Element root = mod.NewGeoDocument();
    // The ampersand in this name checks escaping of the document name, which shows up in GPX
    // metadata and in KML.
    mod.NewItemFor(root).Name = "Made & written";
    build(mod, root);
    mod.FillItemTree();
}

geodoc::GeoItem& Waypoint(geodoc::DocumentBuilder& mod, Element parent, std::string_view name,
                          geodoc::Coord coord)
{
    geodoc::GeoItem& item = mod.AddItemElement(parent, ElementName::wpt, name).item;
    item.Coord = std::move(coord);
    return item;
}

// A route, or a track of `segments`, each point "lat lon" of `points`.
void Line(geodoc::DocumentBuilder& mod, Element parent, bool track, std::string_view name,
          const std::vector<std::vector<std::string>>& segments, const char* time = nullptr)
{
    // A route puts its points straight into the route item. A track gets one trkseg element and
    // item per segment, and the points go there, so an empty inner list gives an empty segment.
    auto line = mod.AddItemElement(parent, track ? ElementName::trk : ElementName::rte, name);
    for (std::size_t s = 0; s < segments.size(); ++s) {
        Element listElement = line.element;
        geodoc::GeoItem* list = &line.item;
        if (track) {
            auto segment =
                mod.AddItemElement(line.element, ElementName::trkseg, "Segment " + std::to_string(s + 1));
            line.item.AddChild(segment.item);
            listElement = segment.element;
            list = &segment.item;
        }
        for (std::size_t p = 0; p < segments[s].size(); ++p) {
            const std::string& latLon = segments[s][p];
            auto point = mod.AddItemElement(listElement, track ? ElementName::trkwpt : ElementName::rtewpt,
                                            "Point " + std::to_string(p + 1));
            // Splits "lat lon" at the first space and sets elevation to "0", so "1.1 2.1" gives
            // latitude "1.1" and longitude "2.1".
            point.item.Coord = {latLon.substr(0, latLon.find(' ')), latLon.substr(latLon.find(' ') + 1), "0"};
            if (time)
                point.item.Time = geodoc::ParseIsoTime(std::string(time) + std::to_string(10 + p) + "Z");
            list->AddChild(point.item);
        }
    }
}

// PrintTo is declared before the struct is complete so that gtest finds it for parameters of this
// type.
struct EdgeCase;
void PrintTo(const EdgeCase& edge, std::ostream* out);

struct EdgeCase {
    const char* name;
    Build build;
    // Each list holds substrings that must, or must not, appear in the written text.
    std::vector<std::string> gpxHas;  // fragments of the written GPX
    std::vector<std::string> kmlHas;
    std::vector<std::string> neither;  // in neither file
    // Names that come back otherwise, as (written, read back).
    std::vector<std::pair<std::string, std::string>> renamed;
};

const EdgeCase EdgeCases[] = {
    {"texts",
     [](geodoc::DocumentBuilder& mod, Element root) {
         const Element group = mod.EnsureGroup(ElementName::waypoints);
         // &, <, > and " are escaped in both formats. The carriage return survives as &#13; in
         // GPX, and inside KML's CDATA description as &#13;&#10;.
         Waypoint(mod, group, "A & B <C> \"D\"", {"1", "2", "0"}).Description = "line 1\r\nline 2";
         Waypoint(mod, group, "Z\xC3\xBCrich \xE6\x9D\xB1\xE4\xBA\xAC", {"1", "2", "0"}).Description =
             "  two  blanks and\ta tab  ";
         // Control characters are not written as they are. Each one is replaced by the sequence
         // that gpxHas and renamed give, and the neither list checks that neither raw byte
         // appears.
         Waypoint(mod, group, "bell\x01\x07 end", {"1", "2", "0"}).Description =
             "a <b>not a tag</b> & &amp; \"q\"";
         // An empty name is written as empty, with no placeholder such as "noname".
         Waypoint(mod, group, "", {"1", "2", "0"});
         (void)root;
     },
     {"<name>A &amp; B &lt;C&gt; &quot;D&quot;</name>", "<desc>line 1&#13;\nline 2</desc>",
      "<name>Z\xC3\xBCrich \xE6\x9D\xB1\xE4\xBA\xAC</name>", "<name>bell\xEF\xBF\xBD\xEF\xBF\xBD end</name>",
      "<metadata><name>Made &amp; written</name></metadata>"},
     {"<name>A &amp; B &lt;C&gt; &quot;D&quot;</name>", "<![CDATA[line 1&#13;&#10;line 2]]>",
      "<name>Made &amp; written</name>"},
     {"\x01", "\x07", "noname"},
     {{"bell\x01\x07 end", "bell\xEF\xBF\xBD\xEF\xBF\xBD end"}}},
    {"times",
     [](geodoc::DocumentBuilder& mod, Element) {
         const Element group = mod.EnsureGroup(ElementName::waypoints);
         Waypoint(mod, group, "no time", {"1", "2", "0"});
         // Times are written in UTC. 12:34:56+02:00 becomes 10:34:56Z, and 23:59:59.123-05:30
         // moves to the next day as 05:29:59.123Z, keeping its milliseconds.
         Waypoint(mod, group, "east", {"1", "2", "0"}).Time =
             geodoc::ParseIsoTime("2008-10-11T12:34:56+02:00");
         Waypoint(mod, group, "west", {"1", "2", "0"}).Time =
             geodoc::ParseIsoTime("2008-10-11T23:59:59.123-05:30");
         // Half a millisecond before midnight rounds up to the next day.
         geodoc::GeoTime late;
         // Value counts days, with the time of day as the fraction. This value sits 0.4 ms before
         // the end of 2008-12-31, so it must round to 2009-01-01T00:00:00Z and never print a ":60"
         // second.
         late.Value = *geodoc::EncodeDate(2008, 12, 31) + (86'400'000.0 - 0.4) / 86'400'000.0;
         late.Valid = 1;
         Waypoint(mod, group, "late", {"1", "2", "0"}).Time = late;
     },
     {"<time>2008-10-11T10:34:56Z</time>", "<time>2008-10-12T05:29:59.123Z</time>",
      "<time>2009-01-01T00:00:00Z</time>", "<wpt lat=\"1\" lon=\"2\"><name>no time</name></wpt>"},
     {"<when>2008-10-11T10:34:56Z</when>", "<when>2008-10-12T05:29:59.123Z</when>",
      "<when>2009-01-01T00:00:00Z</when>"},
     {":60", "+02:00"},
     {}},
    {"lines",
     [](geodoc::DocumentBuilder& mod, Element) {
         const Element tracks = mod.EnsureGroup(ElementName::tracks);
         // "timed" has an empty middle segment, which GPX keeps as an empty trkseg. KML writes
         // timed tracks as gx:MultiTrack with "lon lat ele" coordinates, untimed ones as
         // LineStrings of "lon,lat,ele", and the empty route as a Placemark without geometry.
         Line(mod, tracks, true, "timed", {{"1 2", "1.1 2.1"}, {}, {"3 4"}}, "2020-02-29T12:00:");
         Line(mod, tracks, true, "untimed", {{"5 6", "5.1 6.1"}, {"7 8"}});
         const Element routes = mod.EnsureGroup(ElementName::routes);
         Line(mod, routes, false, "empty", {{}});
         Line(mod, routes, false, "walk", {{"9 10", "9.5 10.5"}});
     },
     {"<trk><name>timed</name>\n<trkseg>\n", "<trkseg>\n</trkseg>", "<rte><name>empty</name>\n</rte>",
      "<rtept lat=\"9\" lon=\"10\"><name>Point 1</name></rtept>",
      "<trkpt lat=\"1\" lon=\"2\"><time>2020-02-29T12:00:10Z</time></trkpt>"},
     {"<gx:MultiTrack>\n<gx:Track>\n<when>2020-02-29T12:00:10Z</when>\n<when>2020-02-29T12:00:11Z</when>\n"
      "<gx:coord>2 1 0</gx:coord>",
      "<MultiGeometry>\n<LineString>\n<coordinates>6,5,0\n6.1,5.1,0\n</coordinates>",
      "<Placemark>\n<name>empty</name>\n</Placemark>"},
     {"<trkpt lat=\"1\" lon=\"2\"><time>2020-02-29T12:00:10Z</time><name>"},
     {}},
    {"folders",
     [](geodoc::DocumentBuilder& mod, Element root) {
         // GPX has no folders, so waypoints come out in tree order (top, deep, after) and the
         // route follows them. KML keeps the Folder and Document nesting, and Inner closes only
         // after its placemark.
         Waypoint(mod, root, "top", {"1", "2", "0"});
         const Element outer = mod.AddItemElement(root, ElementName::fol, "Outer").element;
         const Element inner = mod.AddItemElement(outer, ElementName::fol, "Inner").element;
         Waypoint(mod, inner, "deep", {"3", "4", "0"});
         const Element nested = mod.AddItemElement(outer, ElementName::document, "Nested").element;
         Line(mod, nested, false, "in nested", {{"5 6", "7 8"}});
         Waypoint(mod, outer, "after", {"9", "10", "0"});
     },
     {"<wpt lat=\"1\" lon=\"2\"><name>top</name></wpt>\n<wpt lat=\"3\" lon=\"4\"><name>deep</name></wpt>\n"
      "<wpt lat=\"9\" lon=\"10\"><name>after</name></wpt>\n<rte><name>in nested</name>"},
     {"<Folder>\n<name>Outer</name>\n<Folder>\n<name>Inner</name>\n<Placemark>\n<name>deep</name>",
      "</Folder>\n<Document>\n<name>Nested</name>\n<Placemark>\n<name>in nested</name>",
      "</Document>\n<Placemark>\n<name>after</name>"},
     {"<Folder>\n<name>Inner</name>\n</Folder>"},
     {}},
    {"invalid points",
     [](geodoc::DocumentBuilder& mod, Element) {
         const Element group = mod.EnsureGroup(ElementName::waypoints);
         // A latitude of 91.25 is beyond 90 and a longitude of 181.75 beyond 180. These points are
         // left out, while the route keeps its other points.
         Waypoint(mod, group, "too far north", {"91.25", "2", "0"});
         Waypoint(mod, group, "kept", {"1", "2", "0"});
         const Element routes = mod.EnsureGroup(ElementName::routes);
         Line(mod, routes, false, "route", {{"3 4", "5 181.75", "6 7"}});
     },
     {"<rtept lat=\"3\" lon=\"4\">", "<rtept lat=\"6\" lon=\"7\">"},
     {"<coordinates>4,3,0\n7,6,0\n</coordinates>"},
     {"91.25", "181.75", "too far north"},
     {}},
    {"coordinate texts",
     [](geodoc::DocumentBuilder& mod, Element) {
         const Element group = mod.EnsureGroup(ElementName::waypoints);
         // Exponents become plain decimals ("4.73e1" to 47.3, "1.5E3" to 1500), surrounding blanks
         // are trimmed, and "NAN" gives no elevation in GPX and 0 in KML. Long texts keep every
         // digit, and the sign of "+12.50" stays.
         Waypoint(mod, group, "exponents", {"4.73e1", " 8.5 ", "1.5E3"});
         Waypoint(mod, group, "tiny", {"+1E-6", "-2.5e-7", "NAN"});
         Waypoint(mod, group, "long", {"12.345678901234567890", "-0.10000000000000000555", "+12.50"});
     },
     {"<wpt lat=\"47.3\" lon=\"8.5\"><ele>1500</ele>", "<wpt lat=\"0.000001\" lon=\"-0.00000025\"><name>tiny",
      "<wpt lat=\"12.345678901234567890\" lon=\"-0.10000000000000000555\"><ele>+12.50</ele>"},
     {"<coordinates>8.5,47.3,1500</coordinates>", "<coordinates>-0.00000025,0.000001,0</coordinates>",
      "<coordinates>-0.10000000000000000555,12.345678901234567890,+12.50</coordinates>"},
     {"e1", "E-6", "NAN"},
     {}},
};

void PrintTo(const EdgeCase& edge, std::ostream* out)
{
    *out << edge.name;
}

class WriterEdgeCase : public ::testing::TestWithParam<EdgeCase> {};

TEST_P(WriterEdgeCase, WritesWhatReadsBack)
{
    const EdgeCase& edge = GetParam();
    geodoc::ReadTarget source;
    // Builds the document, writes it, and checks the fragment lists before any renaming changes
    // the tree.
    Read(source, edge.build);
    const std::string gpx = Written(source.ItemTree, WriteFormat::Gpx);
    const std::string kml = Written(source.ItemTree, WriteFormat::Kml);
    for (const std::string& fragment : edge.gpxHas)
        EXPECT_NE(gpx.find(fragment), std::string::npos) << fragment << "\nnot in\n" << gpx;
    for (const std::string& fragment : edge.kmlHas)
        EXPECT_NE(kml.find(fragment), std::string::npos) << fragment << "\nnot in\n" << kml;
    for (const std::string& fragment : edge.neither) {
        EXPECT_EQ(gpx.find(fragment), std::string::npos) << fragment << " in\n" << gpx;
        EXPECT_EQ(kml.find(fragment), std::string::npos) << fragment << " in\n" << kml;
    }
    // The names XML cannot hold come back as written; everything else as it was.
    for (const auto& [before, after] : edge.renamed) {
        const geodoc::ItemTree& tree = source.ItemTree;
        // Node ids run from 1 to NodeCount inclusive. Nodes without an item give null and are
        // skipped.
        for (geodoc::ItemTree::NodeId node = 1; node <= tree.NodeCount(); ++node)
            if (geodoc::GeoItem* item = tree.Item(node); item && item->Name == before)
                item->Name = after;
    }
    const ScratchDir dir;
    ExpectRoundTrip(source, dir.Path());
}

INSTANTIATE_TEST_SUITE_P(Writers, WriterEdgeCase, ::testing::ValuesIn(EdgeCases),
                         [](const ::testing::TestParamInfo<EdgeCase>& info) {
                             // Spaces become underscores, so "invalid points" is named
                             // "invalid_points".
                             std::string name = info.param.name;
                             for (char& c : name)
                                 if (c == ' ')
                                     c = '_';
                             return name;
                         });

// The node of the first item named `name`.
geodoc::ItemTree::NodeId NodeNamed(const geodoc::ItemTree& tree, std::string_view name)
{
    for (geodoc::ItemTree::NodeId node = 1; node <= tree.NodeCount(); ++node)
        if (const geodoc::GeoItem* item = tree.Item(node); item && item->Name == name)
            return node;
    // Throws rather than returning a node id, so a fixture without that name fails the test at
    // once.
    throw std::runtime_error("no node named " + std::string(name));
}

TEST(WriteGeoDocument, WritesTheSelectedNodeAndWhatIsBelowIt)
{
    geodoc::ReadTarget source;
    ASSERT_EQ(ReadGpxFile(VELTRANO_FIXTURES "/gpx/full.gpx", source), geodoc::ReaderResult::Ok);
    const geodoc::ItemTree& tree = source.ItemTree;
    const std::string whole = Written(tree, WriteFormat::Gpx);
    // Selecting the first node writes the same text as the whole tree.
    EXPECT_EQ(Written(tree, WriteFormat::Gpx, tree.FirstNode()), whole);
    // "File information" and its lines have no item: the whole document.
    const geodoc::ItemTree::NodeId info = tree.Child(tree.FirstNode(), tree.ChildCount(tree.FirstNode()) - 1);
    ASSERT_EQ(tree.Label(info), "File information");
    EXPECT_EQ(Written(tree, WriteFormat::Gpx, info), whole);
    EXPECT_EQ(Written(tree, WriteFormat::Gpx, tree.Child(info, 0)), whole);

    const geodoc::ItemTree::NodeId run = NodeNamed(tree, "Morning run");
    const struct {
        const char* what;
        geodoc::ItemTree::NodeId node;
        WriteFormat format;
        const char* has;      // a fragment of the written file
        const char* counted;  // a tag, and how often it occurs
        std::size_t count;
    } cases[] = {
        // A segment: a track of that one segment, named after its track.
        {"segment", tree.Child(run, 2), WriteFormat::Gpx,
         "<trk><name>Morning run</name>\n<trkseg>\n<trkpt lat=\"12\" lon=\"22\"/>\n</trkseg>\n</trk>\n</gpx>",
         "<trkseg>", 1},
        {"segment", tree.Child(run, 0), WriteFormat::Kml, "<name>Morning run</name>\n<gx:Track>",
         "<gx:coord>", 2},
        // A route point: a waypoint of its own.
        {"route point", NodeNamed(tree, "First"), WriteFormat::Gpx,
         "<gpx version=\"1.1\" creator=\"Veltrano\"",
         "<wpt lat=\"1\" lon=\"2\"><time>2008-10-11T10:00:00Z</time><name>First</name></wpt>\n</gpx>", 1},
        {"route point", NodeNamed(tree, "First"), WriteFormat::Kml, "<Placemark>\n<name>First</name>",
         "<Placemark>", 1},
        // A group: only what is in it, as a folder in KML.
        {"group", NodeNamed(tree, "Routes"), WriteFormat::Kml,
         "<Document>\n<name>GPS device</name>\n<Folder>\n<name>Routes</name>", "<Placemark>", 2},
        {"group", NodeNamed(tree, "Routes"), WriteFormat::Gpx, "<rte><name>Route A</name>\n<rtept lat=\"1\"",
         "<rte>", 2},
    };
    for (const auto& c : cases) {
        const std::string written = Written(tree, c.format, c.node);
        EXPECT_NE(written.find(c.has), std::string::npos) << c.what << ":\n" << written;
        EXPECT_EQ(Occurrences(written, c.counted), c.count) << c.what << ":\n" << written;
        // Nothing else: the counted tag as often as said, others once at the most.
        for (const char* kind : {"<wpt", "<rte>", "<trk>", "<Folder>", "<Placemark>"})
            EXPECT_LE(Occurrences(written, kind), kind == std::string_view(c.counted) ? c.count : 1u)
                << c.what << ": " << kind;
    }
}

// Counts what reaches the stream and remembers the largest single write.
class WriteSizes : public std::streambuf {
public:
    std::size_t total = 0;
    std::size_t largest = 0;

protected:
    std::streamsize xsputn(const char*, std::streamsize count) override
    {
        total += static_cast<std::size_t>(count);
        largest = std::max(largest, static_cast<std::size_t>(count));
        // Returning the full count accepts everything, so the stream never sees a failure.
        return count;
    }
    int_type overflow(int_type c) override
    {
        ++total;
        largest = std::max<std::size_t>(largest, 1);
        // not_eof keeps an EOF argument from being returned as EOF, which the stream would treat
        // as a failed write.
        return traits_type::not_eof(c);
    }
};

TEST(WriteGeoDocument, StreamsInBlocks)
{
    // A timed track of 200000 points: several megabytes in either format.
    geodoc::ReadTarget source;
    Read(source, [](geodoc::DocumentBuilder& mod, Element) {
        auto track = mod.AddItemElement(mod.EnsureGroup(ElementName::tracks), ElementName::trk, "long");
        auto segment = mod.AddItemElement(track.element, ElementName::trkseg, "Segment 1");
        track.item.AddChild(segment.item);
        // Each point writes well over 50 bytes, so 200000 points give more than the 10 MB checked
        // below.
        for (int i = 0; i < 200'000; ++i) {
            auto point = mod.AddItemElement(segment.element, ElementName::trkwpt, "Point");
            point.item.Coord = {"47.123456", "8.654321", "432.1"};
            point.item.Time = geodoc::ParseIsoTime("2020-01-01T12:00:00Z");
            segment.item.AddChild(point.item);
        }
    });
    for (const WriteFormat format : {WriteFormat::Gpx, WriteFormat::Kml}) {
        WriteSizes sizes;
        std::ostream out(&sizes);
        WriteGeoDocument(source.ItemTree, geodoc::ItemTree::InvisibleRoot, format, out);
        EXPECT_GT(sizes.total, 10'000'000u);
        // No single write may reach 256 KiB, so the writer must send its output in blocks rather
        // than as one large string.
        EXPECT_LT(sizes.largest, 256u * 1024) << (format == WriteFormat::Gpx ? "GPX" : "KML");
    }
}

TEST(WriteGeoDocument, RefusesATreeWithoutDocument)
{
    // An empty tree holds no document and throws invalid_argument. Node 1000 lies beyond the tree
    // of full.gpx and throws out_of_range.
    const geodoc::ItemTree empty;
    std::ostringstream out;
    EXPECT_THROW(WriteGeoDocument(empty, geodoc::ItemTree::InvisibleRoot, WriteFormat::Kml, out),
                 std::invalid_argument);
    geodoc::ReadTarget source;
    ASSERT_EQ(ReadGpxFile(VELTRANO_FIXTURES "/gpx/full.gpx", source), geodoc::ReaderResult::Ok);
    EXPECT_THROW(WriteGeoDocument(source.ItemTree, 1000, WriteFormat::Gpx, out), std::out_of_range);
}

TEST(WriteFormatForPath, GoesByTheExtensionInAnyCase)
{
    // Only the extension of the last name component counts, in any case. A ".kml" folder, ".kmz",
    // a second extension after ".gpx", a bare "gpx" and an empty path all give no format.
    const std::pair<const char*, std::optional<WriteFormat>> cases[] = {
        {"/home/a/walk.gpx", WriteFormat::Gpx},
        {"WALK.GPX", WriteFormat::Gpx},
        {"x.Kml", WriteFormat::Kml},
        {"dir.kml/walk", std::nullopt},
        {"walk.kmz", std::nullopt},
        {"walk.gpx.bak", std::nullopt},
        {"gpx", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [path, format] : cases)
        EXPECT_EQ(WriteFormatForPath(path), format) << path;
}

TEST(SaveGeoFile, ReplacesTheFileOnlyWhenAllIsWritten)
{
    const ScratchDir dir;
    geodoc::ReadTarget source;
    ASSERT_EQ(ReadGpxFile(VELTRANO_FIXTURES "/gpx/full.gpx", source), geodoc::ReaderResult::Ok);
    const fs::path target = dir.Path() / "saved.kml";
    WriteText(target, "old");

    // An empty string means the save succeeded. The saved bytes must then equal a direct write of
    // the whole tree.
    EXPECT_EQ(SaveGeoFile(source.ItemTree, source.ItemTree.FirstNode(), WriteFormat::Kml, target.string()),
              "");
    std::ifstream in(target, std::ios::binary);
    const std::string saved((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(saved, Written(source.ItemTree, WriteFormat::Kml));

    // A failed write leaves the file as it was, and no temporary file.
    const geodoc::ItemTree empty;
    const std::string error =
        SaveGeoFile(empty, geodoc::ItemTree::InvisibleRoot, WriteFormat::Kml, target.string());
    EXPECT_NE(error.find("Cannot save " + target.string()), std::string::npos) << error;
    std::ifstream again(target, std::ios::binary);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(again)), {}), saved);
    // Only saved.kml is left in the folder, so the failed save removed its temporary file.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()), 1);

    const std::string missing = (dir.Path() / "no" / "folder.gpx").string();
    // A target in a folder that does not exist gives an error and creates no file.
    EXPECT_NE(SaveGeoFile(source.ItemTree, 0, WriteFormat::Gpx, missing), "");
    EXPECT_FALSE(fs::exists(missing));
}

}  // namespace
}  // namespace formats
