#pragma once
// What a GPX or KML file written from a read must give back: the read's
// waypoints and line points with their names, positions and times, as a
// digest of the item tree (its nodes and the items' Children lists, not the
// outline the writers walk), and the tools that check the written files
// from outside (xmllint, GPSBabel).
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "geodoc/date_time.h"
#include "geodoc/geo_document.h"
#include "util/number_text.h"

namespace formats::testing {

struct PointDigest {
    std::string name;
    double lat = 0;
    double lon = 0;
    double alt = 0;
    std::optional<long long> utcMs;  // the instant, whatever the zone
    std::string description;
};

struct LineDigest {
    std::string name;
    std::size_t segments = 0;
    std::vector<PointDigest> points;  // of all segments
};

struct Digest {
    std::vector<PointDigest> waypoints;
    std::vector<LineDigest> routes;
    std::vector<LineDigest> tracks;
    std::vector<LineDigest> lines;  // routes and tracks in document order
};

inline std::optional<long long> UtcMilliseconds(const geodoc::GeoTime& time)
{
    if (!time.Valid)
        return std::nullopt;
    const geodoc::DateTimeParts p = geodoc::DecodeDateTime(time.Value);
    const long long days = geodoc::EncodeDate(p.Year, p.Month, p.Day).value_or(0);
    return days * 86'400'000LL + ((p.Hour * 60LL + p.Minute) * 60 + p.Second) * 1000 + p.Millisecond -
           time.ZoneMinutes * 60'000LL;
}

// "noname" is what readers give an item whose file names it with nothing.
inline std::string NameOf(const geodoc::GeoItem& item)
{
    return item.Name.empty() ? std::string("noname") : item.Name.str();
}

inline PointDigest PointOf(const geodoc::GeoItem& item)
{
    PointDigest point;
    point.name = NameOf(item);
    point.lat = util::ParseDouble(item.Coord.Lat.view()).value_or(NAN);
    point.lon = util::ParseDouble(item.Coord.Lon.view()).value_or(NAN);
    point.alt = util::ParseDouble(item.Coord.Alt.view()).value_or(0);
    point.utcMs = UtcMilliseconds(item.Time);
    point.description = item.Description.str();
    return point;
}

inline void DigestNode(const geodoc::ItemTree& tree, geodoc::ItemTree::NodeId node, Digest& digest)
{
    const geodoc::GeoItem* item = tree.Item(node);
    if (item && item->Kind == geodoc::ItemKind::Point && item->ItemType == geodoc::ItemType::Waypoint) {
        digest.waypoints.push_back(PointOf(*item));
    } else if (item && item->Kind == geodoc::ItemKind::Container &&
               (item->ItemType == geodoc::ItemType::Route || item->ItemType == geodoc::ItemType::Track)) {
        const bool track = item->ItemType == geodoc::ItemType::Track;
        LineDigest line{NameOf(*item), track ? item->ChildCount() : 1, {}};
        for (const geodoc::GeoItem* child :
             item->Children ? *item->Children : std::vector<geodoc::GeoItem*>{}) {
            if (!track) {
                line.points.push_back(PointOf(*child));
                continue;
            }
            for (const geodoc::GeoItem* point :
                 child->Children ? *child->Children : std::vector<geodoc::GeoItem*>{})
                line.points.push_back(PointOf(*point));
        }
        (track ? digest.tracks : digest.routes).push_back(line);
        digest.lines.push_back(line);
        return;
    }
    for (std::size_t row = 0; row < tree.ChildCount(node); ++row)
        DigestNode(tree, tree.Child(node, row), digest);
}

inline Digest DigestOf(const geodoc::ItemTree& tree)
{
    Digest digest;
    for (std::size_t row = 0; row < tree.ChildCount(geodoc::ItemTree::InvisibleRoot); ++row)
        DigestNode(tree, tree.Child(geodoc::ItemTree::InvisibleRoot, row), digest);
    return digest;
}

inline void ExpectSamePoints(const std::vector<PointDigest>& expected, const std::vector<PointDigest>& actual,
                             bool names, bool descriptions, const std::string& where)
{
    ASSERT_EQ(actual.size(), expected.size()) << where;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const std::string at = where + " point " + std::to_string(i + 1);
        if (names) {
            EXPECT_EQ(actual[i].name, expected[i].name) << at;
        }
        EXPECT_NEAR(actual[i].lat, expected[i].lat, 1e-7) << at;
        EXPECT_NEAR(actual[i].lon, expected[i].lon, 1e-7) << at;
        EXPECT_NEAR(actual[i].alt, expected[i].alt, 1e-7 * std::max(1.0, std::fabs(expected[i].alt))) << at;
        EXPECT_EQ(actual[i].utcMs, expected[i].utcMs) << at;
        if (descriptions) {
            EXPECT_EQ(actual[i].description, expected[i].description) << at;
        }
    }
}

inline void ExpectSameLines(const std::vector<LineDigest>& expected, const std::vector<LineDigest>& actual,
                            bool pointNames, const std::string& where)
{
    ASSERT_EQ(actual.size(), expected.size()) << where;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const std::string at = where + " line " + std::to_string(i + 1) + " \"" + expected[i].name + "\"";
        EXPECT_EQ(actual[i].name, expected[i].name) << at;
        ExpectSamePoints(expected[i].points, actual[i].points, pointNames, false, at);
    }
}

// The lines that have points: KML has no empty line.
inline std::vector<LineDigest> FilledLines(const std::vector<LineDigest>& lines)
{
    std::vector<LineDigest> filled;
    for (const LineDigest& line : lines)
        if (!line.points.empty())
            filled.push_back(line);
    return filled;
}

struct CommandResult {
    int status = -1;
    std::string output;
};

// Runs a shell command line; its standard output.
inline CommandResult RunCommand(const std::string& command)
{
    CommandResult result;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return result;
    std::array<char, 4096> buffer{};
    std::size_t n = 0;
    while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
        result.output.append(buffer.data(), n);
    const int status = pclose(pipe);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

// Whether a program the test runs is on PATH; a failure that says how to
// install it when it is not.
inline ::testing::AssertionResult ToolOnPath(const std::string& tool)
{
    if (RunCommand("command -v " + tool + " >/dev/null 2>&1").status == 0)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << tool << " is not on PATH: run scripts/setup.sh, which installs it";
}

inline std::string Quoted(const std::filesystem::path& path)
{
    return "'" + path.string() + "'";
}

// How many times `word` occurs in `text`.
inline std::size_t Occurrences(const std::string& text, const std::string& word)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + word.size()))
        ++count;
    return count;
}

}  // namespace formats::testing
