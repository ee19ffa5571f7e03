// veltrano-tiles with raster files in the user's folders: the sources list
// them with their kind and bounds, bad ones are told about once, and the
// program's chain takes their heights and colours over the built-in world.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "raster_fixtures.h"
#include "tiles_tool_run.h"

namespace tiles {
namespace {

TEST(TilesTool, RasterFilesAreListedAndUsed)
{
    QTemporaryDir home;
    const QString imagery = home.path() + "/pictures";
    const QString elevation = home.path() + "/heights";
    QDir().mkpath(imagery);
    QDir().mkpath(elevation);
    ASSERT_TRUE(MakeRampTiff(elevation, "ramp.tif"));
    ASSERT_TRUE(MakeCheckerTiff(
        imagery + "/checker.tif", 300, 20, 7.0, 46.0, 0.001, [](int, int) { return false; }, false));
    QFile junk(imagery + "/junk.jp2");
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not an image");
    junk.close();
    QFile notes(elevation + "/notes.txt");
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.write("where the heights came from");
    notes.close();

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("HOME", home.path());
    environment.insert("XDG_CONFIG_HOME", home.path() + "/config");
    environment.insert("XDG_CACHE_HOME", home.path() + "/cache");
    environment.remove("VELTRANO_IMAGERY_URL");
    environment.remove("VELTRANO_ELEVATION_URL");
    environment.insert("VELTRANO_IMAGERY_DIR", imagery);
    environment.insert("VELTRANO_ELEVATION_DIR", elevation);

    const ToolRun sources = RunTilesTool({"sources"}, environment);
    ASSERT_EQ(sources.ExitCode, 0) << sources.Err.toStdString();
    const QStringList lines = sources.Out.split('\n', Qt::SkipEmptyParts);
    ASSERT_GE(lines.size(), 7) << sources.Out.toStdString();
    EXPECT_EQ(lines[0], "1. raster files (2 used)");
    EXPECT_EQ(lines[1], "   imagery folder: " + imagery);
    EXPECT_EQ(lines[2], "   elevation folder: " + elevation);
    // The finer image first.
    EXPECT_TRUE(
        lines[3].startsWith("   checker.tif\timagery\t45.7000 N .. 46.0000 N, 7.0000 E .. 7.3000 E\tGTiff "
                            "300x300, WGS 84, 3.60\" pixels"))
        << lines[3].toStdString();
    EXPECT_TRUE(lines[4].startsWith(
        "   ramp.tif\televation\t45.5000 N .. 46.0000 N, 7.0000 E .. 7.5000 E\tGTiff 50x50"))
        << lines[4].toStdString();
    EXPECT_TRUE(lines[5].startsWith("   junk.jp2\tskipped: GDAL cannot read it")) << lines[5].toStdString();
    EXPECT_TRUE(lines[6].startsWith("2. SRTM height files: " + elevation + " (0 files)"))
        << lines[6].toStdString();
    EXPECT_EQ(sources.Err.count("junk.jp2 skipped: "), 1) << sources.Err.toStdString();

    // The notes are the SRTM folder's to tell about; the model is not.
    const ToolRun heights = RunTilesTool({"elevation"}, environment);
    EXPECT_TRUE(heights.Out.contains("notes.txt\tskipped: the name is no SRTM name"))
        << heights.Out.toStdString();
    EXPECT_FALSE(heights.Out.contains("ramp.tif")) << heights.Out.toStdString();

    // Elevation tile 23, 94 (44..46 N, 6..8 E) holds the model's 121 x 121
    // samples, accurate over the built-in relief.
    const ToolRun info = RunTilesTool({"info", "DEM023094"}, environment);
    ASSERT_EQ(info.ExitCode, 0) << info.Err.toStdString();
    const auto accurate = QRegularExpression("\naccurate: (\\d+)\n").match(info.Out);
    ASSERT_TRUE(accurate.hasMatch()) << info.Out.toStdString();
    EXPECT_NEAR(accurate.captured(1).toInt(), 121 * 121, 2 * 121) << info.Out.toStdString();

    // Imagery tile 15, 63 (45..48 N, 6..9 E) shows the checkerboard.
    const QString png = home.path() + "/sat.png";
    const ToolRun picture = RunTilesTool({"png", "SAT015063", png}, environment);
    ASSERT_EQ(picture.ExitCode, 0) << picture.Err.toStdString();
    const QImage image(png);
    ASSERT_EQ(image.width(), 720);
    EXPECT_EQ(image.pixelColor(241, 481), QColor(255, 0, 0));
    EXPECT_EQ(image.pixelColor(246, 481), QColor(0, 0, 255));
}

}  // namespace
}  // namespace tiles
