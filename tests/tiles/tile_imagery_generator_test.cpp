#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <cmath>

#include "tiles/tile_imagery.h"
#include "tiles/tile_imagery_generator.h"

namespace tiles {
namespace {

const std::uint8_t* PixelAt(const QByteArray& tile, int storedRow, int col)
{
    return reinterpret_cast<const std::uint8_t*>(tile.constData()) + (storedRow * SatSide + col) * 3;
}

// A 512 x 256 world whose red rises eastwards (x / 2), green southwards (y)
// and blue is fixed: bilinear sampling reproduces it away from the seam.
QImage GradientWorld()
{
    QImage image(512, 256, QImage::Format_RGB888);
    for (int y = 0; y < image.height(); ++y) {
        uchar* line = image.scanLine(y);
        for (int x = 0; x < image.width(); ++x) {
            line[3 * x] = static_cast<uchar>(x / 2);
            line[3 * x + 1] = static_cast<uchar>(y);
            line[3 * x + 2] = 77;
        }
    }
    return image;
}

TEST(GeneratedImagery, RowsAreStoredFromTheSouth)
{
    const QImage world = GradientWorld();
    // SAT036037: 15..18 S, 72..69 W.
    const QByteArray tile = GenerateImageryTile(world, 36, 37);
    ASSERT_EQ(tile.size(), SatBytes);
    for (int s = 0; s < SatSide; s += 53) {
        for (int c = 0; c < SatSide; c += 59) {
            const double lat = -18.0 + (s + 0.5) / 240;
            const double lon = -72.0 + (c + 0.5) / 240;
            const double y = (90 - lat) * 256 / 180 - 0.5;
            const double x = (lon + 180) * 512 / 360 - 0.5;
            const std::uint8_t* p = PixelAt(tile, s, c);
            SCOPED_TRACE(testing::Message() << "stored row " << s << " column " << c);
            EXPECT_NEAR(p[1], y, 1.0);
            // Red steps by one every second source column.
            EXPECT_NEAR(p[0], x / 2, 1.0);
            EXPECT_EQ(p[2], 77);
        }
    }
    // The first stored row is the southernmost: more green than the last.
    EXPECT_GT(PixelAt(tile, 0, 0)[1], PixelAt(tile, SatSide - 1, 0)[1]);
}

TEST(GeneratedImagery, PlainWorldGivesPlainTiles)
{
    QImage world(400, 200, QImage::Format_RGB32);
    world.fill(QColor(200, 150, 100));
    for (const auto& [row, col] : {std::pair{1, 1}, std::pair{60, 120}, std::pair{30, 61}}) {
        const QByteArray tile = GenerateImageryTile(world, row, col);
        ASSERT_EQ(tile.size(), SatBytes);
        for (int i = 0; i < SatSide * SatSide; i += 101) {
            const auto* p = reinterpret_cast<const std::uint8_t*>(tile.constData()) + 3 * i;
            ASSERT_EQ(p[0], 200);
            ASSERT_EQ(p[1], 150);
            ASSERT_EQ(p[2], 100);
        }
    }
}

TEST(GeneratedImagery, WrapsAcrossTheDateLine)
{
    // Black world with a white first column (just east of 180 W): the last
    // column of the easternmost tile blends into it.
    QImage world(360, 180, QImage::Format_RGB888);
    world.fill(Qt::black);
    for (int y = 0; y < world.height(); ++y)
        world.setPixelColor(0, y, Qt::white);
    const QByteArray east = GenerateImageryTile(world, 30, 120);
    EXPECT_NEAR(PixelAt(east, 300, SatSide - 1)[0], 128, 2);
    EXPECT_EQ(PixelAt(east, 300, 0)[0], 0);
    const QByteArray west = GenerateImageryTile(world, 30, 1);
    // Both sides of the date line lie half-way between the source columns
    // 359 and 0; the centre of column 0 (179.5 W) is white.
    EXPECT_NEAR(PixelAt(west, 300, 0)[0], 128, 2);
    EXPECT_NEAR(PixelAt(west, 300, 120)[0], 255, 1);
    EXPECT_NEAR(PixelAt(west, 300, SatSide - 1)[0], 0, 1);
}

TEST(GeneratedImagery, RejectsBadInput)
{
    const QImage world = GradientWorld();
    EXPECT_THROW(GenerateImageryTile(QImage(), 1, 1), std::invalid_argument);
    EXPECT_THROW(GenerateImageryTile(world, 0, 1), std::invalid_argument);
    EXPECT_THROW(GenerateImageryTile(world, 61, 1), std::invalid_argument);
    EXPECT_THROW(GenerateImageryTile(world, 1, 121), std::invalid_argument);
}

TEST(WorldImage, DecodedOnceIntoRgb)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(GradientWorld().save(&buffer, "PNG"));
    const auto image = WorldImageFromData(png);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->format(), QImage::Format_RGB888);
    EXPECT_EQ(image->size(), QSize(512, 256));
    EXPECT_EQ(WorldImageFromData(QByteArray("not an image")), nullptr);
    EXPECT_EQ(WorldImageFromData({}), nullptr);
}

}  // namespace
}  // namespace tiles
