// veltrano-tiles run as a user runs it, on the built-in tiles.
#include <gtest/gtest.h>

#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "tiles_tool_run.h"

namespace {

using tiles::ToolRun;

// Runs the info command on one built-in tile and matches whole output lines; the expected byte
// count 462722 is exactly twice the filled count 231361.
TEST(TilesTool, InfoCountsTheSampleKinds)
{
    const ToolRun run = tiles::RunTilesTool({"info", "DEM054056"});
    ASSERT_EQ(run.ExitCode, 0) << run.Err.toStdString();
    // SkipEmptyParts drops blank lines, so contains() below compares whole lines: "void: 0" must
    // be an entire line, and a line such as "void: 07" would not match.
    const QStringList lines = run.Out.split('\n', Qt::SkipEmptyParts);
    EXPECT_TRUE(lines.contains("bytes: 462722"));
    EXPECT_TRUE(lines.contains("void: 0"));
    EXPECT_TRUE(lines.contains("filled: 231361"));
    EXPECT_TRUE(lines.contains("accurate: 0"));
    // Anchored at both ends, so the heights line must be exactly "heights: LOW .. HIGH m", with an
    // optional minus sign on either number.
    const QRegularExpression heights("^heights: (-?\\d+) \\.\\. (-?\\d+) m$");
    // filter() keeps lines that contain "heights"; value(0) gives an empty string when no line
    // does, so the match fails and the ASSERT below ends the test instead of reading a missing
    // element.
    const auto match = heights.match(lines.filter("heights").value(0));
    ASSERT_TRUE(match.hasMatch()) << run.Out.toStdString();
    EXPECT_GT(match.captured(1).toInt(), 1000);  // lowest: the Yungas valleys
    EXPECT_LT(match.captured(2).toInt(), 6500);  // highest: the Cordillera Real
    // Besides the two bounds, the lowest height must be below the highest, which catches swapped
    // output.
    EXPECT_LT(match.captured(1).toInt(), match.captured(2).toInt());
}

// Runs the sources command twice from an isolated home: first with no online source, then with one
// imagery address, and checks the numbered order of the list.
TEST(TilesTool, SourcesInTheOrderAsked)
{
    // A fresh home: no settings file, an empty tile cache.
    QTemporaryDir home;
    // Starts from the caller's environment but points HOME and both XDG folders at the temporary
    // directory, so the settings and cache paths are predictable and start out empty.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("HOME", home.path());
    environment.insert("XDG_CONFIG_HOME", home.path() + "/config");
    environment.insert("XDG_CACHE_HOME", home.path() + "/cache");
    // Removing all four VELTRANO_ variables keeps an address or folder set in the developer's
    // shell from adding or moving entries in the list.
    environment.remove("VELTRANO_IMAGERY_URL");
    environment.remove("VELTRANO_ELEVATION_URL");
    environment.remove("VELTRANO_IMAGERY_DIR");
    environment.remove("VELTRANO_ELEVATION_DIR");
    const ToolRun none = tiles::RunTilesTool({"sources"}, environment);
    ASSERT_EQ(none.ExitCode, 0) << none.Err.toStdString();
    EXPECT_TRUE(none.Out.contains("no online source is configured")) << none.Out.toStdString();
    EXPECT_TRUE(none.Out.startsWith("1. raster files (0 used)\n")) << none.Out.toStdString();
    // The default imagery folder is expected under the temporary HOME's .local/share.
    EXPECT_TRUE(
        none.Out.contains("\n   imagery folder: " + home.path() + "/.local/share/Veltrano/Veltrano/imagery"))
        << none.Out.toStdString();
    EXPECT_TRUE(none.Out.contains("\n2. SRTM height files: ")) << none.Out.toStdString();

    // Listing asks no service: the address is one nobody answers at.
    environment.insert("VELTRANO_IMAGERY_URL", "http://127.0.0.1:9/{z}/{x}/{y}.png");
    // Once VELTRANO_IMAGERY_URL is set, env-imagery becomes entry 1 and every other source moves
    // down one place.
    const ToolRun one = tiles::RunTilesTool({"sources"}, environment);
    ASSERT_EQ(one.ExitCode, 0) << one.Err.toStdString();
    const QStringList lines = one.Out.split('\n', Qt::SkipEmptyParts);
    // The lines[0..9] indexing below needs ten lines, and the ASSERT stops the test before any
    // out-of-range access.
    ASSERT_GE(lines.size(), 10) << one.Out.toStdString();
    EXPECT_EQ(lines[0], "1. env-imagery: online imagery");
    EXPECT_EQ(lines[1], "   address: http://127.0.0.1:9/{z}/{x}/{y}.png");
    EXPECT_TRUE(lines[2].contains("zoom 9 used (highest 18)")) << lines[2].toStdString();
    // Zero cached tiles show that listing the sources fetched nothing from the unanswered port 9.
    EXPECT_EQ(lines[3], "   cached: 0 tiles, 0.0 MiB");
    EXPECT_EQ(lines[4], "2. raster files (0 used)");
    EXPECT_TRUE(lines[5].startsWith("   imagery folder: "));
    EXPECT_TRUE(lines[6].startsWith("   elevation folder: "));
    EXPECT_TRUE(lines[7].startsWith("3. SRTM height files: "));
    EXPECT_TRUE(lines[8].startsWith("4. built-in world"));
    // The built-in world entry names the tile cache under XDG_CACHE_HOME and ends with the used
    // size against the 2048 MiB limit.
    EXPECT_TRUE(lines[9].contains(home.path() + "/cache/Veltrano/Veltrano/tiles")) << lines[9].toStdString();
    EXPECT_TRUE(lines[9].endsWith("0.0 MiB of 2048.0 MiB used")) << lines[9].toStdString();
}

// The places command prints a tab-separated table with a header row; the La Paz row is checked
// field by field.
TEST(TilesTool, PlacesListEveryField)
{
    const ToolRun run = tiles::RunTilesTool({"places", "cit054056"});
    ASSERT_EQ(run.ExitCode, 0) << run.Err.toStdString();
    const QStringList lines = run.Out.split('\n', Qt::SkipEmptyParts);
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines[0],
              "country\tregion\tname\tlatitude\tlongitude\tclass\tcode\tpopulation\televation\ttimezone");
    // The tabs on both sides match only a name field that is exactly "La Paz", not a longer name
    // that contains it.
    const QStringList laPaz = lines.filter("\tLa Paz\t");
    ASSERT_EQ(laPaz.size(), 1) << run.Out.toStdString();
    const QStringList fields = laPaz[0].split('\t');
    // split() keeps empty fields, so a row always has ten parts even when a column such as
    // elevation is empty.
    ASSERT_EQ(fields.size(), 10);
    EXPECT_EQ(fields[0], "BO");
    EXPECT_EQ(fields[1], "04");
    EXPECT_EQ(fields[3], "-16.5");
    EXPECT_EQ(fields[4], "-68.15");
    EXPECT_EQ(fields[5], "P");
    EXPECT_GT(fields[7].toInt(), 700000);
    // The timezone column holds the offset as plain text, here "-4".
    EXPECT_EQ(fields[9], "-4");
}

// Exports an imagery tile to PNG and checks that north is at the top by comparing the colours in
// the western corners.
TEST(TilesTool, PngIsNorthUp)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString out = dir.filePath("sat.png");
    const ToolRun run = tiles::RunTilesTool({"png", "SAT036037", out});
    ASSERT_EQ(run.ExitCode, 0) << run.Err.toStdString();
    // QImage is null when the tool wrote no file, so the size check also fails in that case.
    const QImage image(out);
    ASSERT_EQ(image.size(), QSize(720, 720));
    // 15..18 S, 72..69 W: the Pacific off Peru fills the south-west corner,
    // the Altiplano the north-west.
    const QColor southWest = image.pixelColor(20, 700);
    const QColor northWest = image.pixelColor(20, 20);
    // Sea pixels must be clearly blue, with blue more than 30 above red; the land in the
    // north-west only needs red above blue.
    EXPECT_GT(southWest.blue(), southWest.red() + 30);
    EXPECT_GT(northWest.red(), northWest.blue());
}

// Each bad invocation must end with its listed exit code and write something to standard error;
// only the place tile with nothing in it gives 1, and the others give 2.
TEST(TilesTool, ErrorsHaveTheirOwnExitCodes)
{
    struct Case {
        QStringList Args;
        int ExitCode;
    };
    const Case cases[] = {
        {{"info", "CIT061026"}, 1},          // no cities in the open Pacific
        {{"info", "DEM091001"}, 2},          // no such tile
        {{"places", "DEM054056"}, 2},        // not a place tile
        {{"png", "DEM054056", "x.png"}, 2},  // not an imagery tile
        {{"png", "SAT036037"}, 2},           // no output file
        {{"frobnicate", "DEM054056"}, 2},   {{}, 2},
    };
    // Every case starts a separate tool process.
    for (const auto& c : cases) {
        const ToolRun run = tiles::RunTilesTool(c.Args);
        EXPECT_EQ(run.ExitCode, c.ExitCode) << c.Args.join(' ').toStdString();
        EXPECT_FALSE(run.Err.isEmpty()) << c.Args.join(' ').toStdString();
    }
}

}  // namespace
