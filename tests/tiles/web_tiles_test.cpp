// Web-mercator arithmetic, the zoom taken for the engine's tiles, height
// encodings and the area resampling of a mosaic of web tiles.
#include <gtest/gtest.h>

#include <QImage>
#include <cmath>

#include "tiles/tile_service.h"
#include "tiles/web_mercator.h"
#include "tiles/web_mosaic.h"

namespace tiles {
namespace {

// The world is 256·2^zoom pixels wide, so it spans 256 at zoom 0, 2048 at zoom 3 and 131072 at
// zoom 9; latitudes beyond MercatorMaxLat clamp to the top or bottom edge.
TEST(WebMercator, PixelsAtTheWorldsEdges)
{
    struct Case {
        double Lat, Lon;
        int Zoom;
        double X, Y;
    };
    const Case cases[] = {
        {0, 0, 0, 128, 128},
        {MercatorMaxLat, -180, 0, 0, 0},
        {-MercatorMaxLat, 180, 0, 256, 256},
        {89.9, 0, 3, 1024, 0},  // beyond the square world: its north edge
        {-90, 0, 3, 1024, 2048},
        {0, -179.999999, 9, 0.00036, 65536},
        {85.0511, 0, 1, 256, 0.0},  // just inside the edge
    };
    for (const Case& c : cases) {
        // SCOPED_TRACE labels any failure inside the loop with the latitude, longitude and zoom of
        // its case.
        SCOPED_TRACE(testing::Message() << c.Lat << ", " << c.Lon << " at zoom " << c.Zoom);
        // At zoom 9, x = (lon + 180) / 360 · 131072; for -179.999999 that gives 1e-6 / 360 ·
        // 131072 ≈ 0.00036.
        EXPECT_NEAR(MercatorPixelX(c.Lon, c.Zoom, 256), c.X, 1e-3);
        // The y tolerance is looser than the x tolerance because the mercator y comes from a
        // logarithm and is less exact near the edges.
        EXPECT_NEAR(MercatorPixelY(c.Lat, c.Zoom, 256), c.Y, 1e-2);
    }
    // 85.0511 N lies a hair south of the edge: a fraction of a pixel at zoom 1.
    EXPECT_GT(MercatorPixelY(85.0511, 1, 256), 0.0);
    // At zoom 1 the world is 512 pixels tall, and 85.0511 N lies only a fraction of one hundredth
    // of a pixel below the top edge.
    EXPECT_LT(MercatorPixelY(85.0511, 1, 256), 0.01);
    // Latitude 60 N: y = ln(tan(45 + 30)) = 1.3169579 of pi.
    EXPECT_NEAR(MercatorPixelY(60, 0, 256), (1 - 1.3169578969 / M_PI) / 2 * 256, 1e-6);
}

// WebTileOfPixel floors the pixel to a tile, wraps x modulo 2^zoom and clamps y into 0..2^zoom−1:
// x = −257 floors to −2, which wraps to 2, and y = 5000 clamps to 3.
TEST(WebMercator, TilesWrapAcrossThe180thMeridian)
{
    struct Case {
        long long Px, Py;
        int Zoom, Size;
        WebTile Expected;
    };
    const Case cases[] = {
        {0, 0, 2, 256, {2, 0, 0}},          {-1, 0, 2, 256, {2, 3, 0}},
        {-257, 300, 2, 256, {2, 2, 1}},     {1024, 1023, 2, 256, {2, 0, 3}},
        {1023, 5000, 2, 256, {2, 3, 3}},    {511, 511, 0, 512, {0, 0, 0}},
        {-512 * 512, 0, 9, 512, {9, 0, 0}}, {512 * 512 - 1, 0, 9, 512, {9, 511, 0}},
    };
    for (const Case& c : cases) {
        const WebTile tile = WebTileOfPixel(c.Px, c.Py, c.Zoom, c.Size);
        EXPECT_EQ(tile, c.Expected) << c.Px << ", " << c.Py << " -> " << tile.X << ", " << tile.Y;
    }
    // ParentTile halves x and y and lowers the zoom by one (301 → 150, 77 → 38); the zoom-0 tile
    // is its own parent.
    EXPECT_EQ(ParentTile({9, 301, 77}), (WebTile{8, 150, 38}));
    EXPECT_EQ(ParentTile({0, 0, 0}), (WebTile{0, 0, 0}));
}

// ZoomForSamples takes the lowest zoom whose pixels per degree reach 240, but never goes above the
// given maximum zoom.
TEST(WebMercator, ZoomJustFinerThanFifteenArcSeconds)
{
    struct Case {
        int Size, MaxZoom, Expected;
    };
    // 240 samples per degree: 256-pixel tiles reach that at zoom 9 (364
    // pixels per degree; zoom 8 has 182), 512-pixel tiles at zoom 8.
    const Case cases[] = {{256, 18, 9}, {512, 18, 8}, {256, 6, 6}, {512, 8, 8}, {256, 0, 0}, {256, 9, 9}};
    for (const Case& c : cases)
        EXPECT_EQ(ZoomForSamples(c.Size, c.MaxZoom), c.Expected) << c.Size << " max " << c.MaxZoom;
    // Recomputes pixels per degree at the chosen zoom, 256 · 512 / 360 ≈ 364; half of that, 182,
    // is under 240, so one zoom lower would be too coarse.
    const double perDegree = 256.0 * (1 << ZoomForSamples(256, 18)) / 360;
    EXPECT_GE(perDegree, 240.0);
    EXPECT_LT(perDegree / 2, 240.0);
}

// ExpandTileUrl fills in {z}, {x} and {y}; with the TMS flag set, y becomes 2^z − 1 − y; {s} takes
// one of the given hosts.
TEST(WebMercator, UrlTemplates)
{
    const WebTile tile{3, 5, 1};
    EXPECT_EQ(ExpandTileUrl(QStringLiteral("http://h/{z}/{x}/{y}.png"), tile, false, {}),
              QStringLiteral("http://h/3/5/1.png"));
    // TMS rows count from the south: 2^3 - 1 - 1.
    EXPECT_EQ(ExpandTileUrl(QStringLiteral("http://h/{z}/{x}/{y}.png"), tile, true, {}),
              QStringLiteral("http://h/3/5/6.png"));
    const QStringList hosts{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
    // The host depends on the tile: row 1 here gives "a" and row 2 below gives "b"; the
    // placeholders may appear in any order in the template.
    EXPECT_EQ(ExpandTileUrl(QStringLiteral("http://{s}.h/{z}/{y}/{x}"), tile, false, hosts),
              QStringLiteral("http://a.h/3/1/5"));
    EXPECT_EQ(ExpandTileUrl(QStringLiteral("http://{s}.h/{z}/{y}/{x}"), {3, 5, 2}, false, hosts),
              QStringLiteral("http://b.h/3/2/5"));
}

TEST(HeightEncodings, DecodeToTheCentimetre)
{
    struct Case {
        HeightEncoding Encoding;
        int R, G, B;
        double Metres;
    };
    const Case cases[] = {
        {HeightEncoding::Terrarium, 128, 0, 0, 0.0},
        {HeightEncoding::Terrarium, 0, 0, 0, -32768.0},
        {HeightEncoding::Terrarium, 255, 255, 255, 32767.99609375},
        {HeightEncoding::Terrarium, 162, 144, 143, 8848.55859375},  // 41616 + 143/256 - 32768
        {HeightEncoding::Terrarium, 127, 254, 128, -1.5},           // the Dead Sea side of zero
        {HeightEncoding::TerrainRgb, 1, 134, 160, 0.0},             // 100000 tenths
        {HeightEncoding::TerrainRgb, 1, 182, 217, 1234.5},
        {HeightEncoding::TerrainRgb, 0, 0, 0, -10000.0},
        {HeightEncoding::TerrainRgb, 1, 134, 142, -1.8},
        {HeightEncoding::TerrainRgb, 255, 255, 255, 1667721.5},
    };
    // The tolerance of 0.005 m is half a centimetre, which is finer than Terrarium's step of 1/256
    // m.
    for (const Case& c : cases)
        EXPECT_NEAR(DecodeHeight(c.Encoding, c.R, c.G, c.B), c.Metres, 0.005)
            << c.R << "," << c.G << "," << c.B;
}

// Boxes that straddle the tile seam must mix values by the area they cover, not take the nearest
// pixel.
TEST(WebMosaic, AreaMeansMixPixelsByTheShareCovered)
{
    // Two tiles side by side at zoom 1: the left all 0, the right all 90.
    WebMosaic mosaic(1, 4, 1, 0, 8, 0, 4);
    ASSERT_EQ(mosaic.Tiles().size(), 2u);
    mosaic.SetValues(0, std::vector<float>(16, 0.0f));
    mosaic.SetValues(1, std::vector<float>(16, 90.0f));
    // Boxes 1.5 pixels wide: [0, 1.5), [1.5, 3), [3, 4.5), [4.5, 6).
    const auto cols = mosaic.AxisOf({0, 1.5, 3, 4.5, 6}, true);
    const auto rows = mosaic.AxisOf({0.25, 2.75}, false);
    // The box [3, 4.5) covers one pixel of value 0 and half a pixel of value 90: (1·0 + 0.5·90) /
    // 1.5 = 30.
    const float expected[] = {0, 0, 30, 90};
    for (int c = 0; c < 4; ++c) {
        float value = -1;
        // Mean returns whether the box covered any data and writes the mean through the pointer.
        ASSERT_TRUE(mosaic.Mean(rows, 0, cols, c, &value));
        EXPECT_FLOAT_EQ(value, expected[c]) << "box " << c;
    }
}

TEST(WebMosaic, PixelsWithoutDataAreLeftOut)
{
    WebMosaic mosaic(0, 2, 1, 0, 2, 0, 2);
    // Pixels set to NoValue carry no weight, so the mean is 10, not 10 diluted by three empty
    // pixels.
    mosaic.SetValues(0, {10, NoValue, NoValue, NoValue});
    const auto axis = mosaic.AxisOf({0, 2}, true);
    const auto rows = mosaic.AxisOf({0, 2}, false);
    float value = 0;
    ASSERT_TRUE(mosaic.Mean(rows, 0, axis, 0, &value));
    EXPECT_FLOAT_EQ(value, 10);

    // A mosaic that was never given values reports HasAny false, and Mean returns false for it.
    WebMosaic empty(0, 2, 1, 0, 2, 0, 2);
    EXPECT_FALSE(empty.HasAny());
    EXPECT_FALSE(empty.Mean(rows, 0, axis, 0, &value));
}

// A column range that starts half a pixel west of 180 W pulls in the last tile of the row, and the
// tiles are listed west to east: x 3 and then x 0.
TEST(WebMosaic, ColumnsBeforeThe180thMeridianWrap)
{
    // Half a pixel west of 180 W at zoom 2 lies in the easternmost tile.
    WebMosaic mosaic(2, 256, 1, -0.5, 255.5, 10, 20);
    const auto tiles = mosaic.Tiles();
    ASSERT_EQ(tiles.size(), 2u);
    EXPECT_EQ(tiles[0], (WebTile{2, 3, 0}));
    EXPECT_EQ(tiles[1], (WebTile{2, 0, 0}));
}

// SetFromCoarser fills a tile from the tile one zoom level up, and each parent pixel covers 2×2
// child pixels.
TEST(WebMosaic, CoarserTileSpreadOverItsQuarter)
{
    // Tile (1, 1, 0) takes the north-east quarter of tile (0, 0, 0).
    WebMosaic mosaic(1, 4, 1, 4, 8, 0, 4);
    ASSERT_EQ(mosaic.Tiles()[0], (WebTile{1, 1, 0}));
    std::vector<float> coarser(16);
    for (int i = 0; i < 16; ++i)
        coarser[static_cast<std::size_t>(i)] = static_cast<float>(i);  // row * 4 + column
    mosaic.SetFromCoarser(0, coarser, 1);
    const std::vector<float>& values = mosaic.Values(0);
    // Child row 0, column 0 maps to parent row 0, column 2, because tile x 1 is the eastern half
    // of its parent.
    EXPECT_EQ(values[0], 2);   // coarser (0, 2)
    EXPECT_EQ(values[3], 3);   // coarser (0, 3)
    // Child row 3, column 3 maps to parent row 1, column 3, which has the value 1·4 + 3 = 7.
    EXPECT_EQ(values[15], 7);  // coarser (1, 3)
}

// DecodeWebTile refuses an image whose size differs from the size it is asked for; elevation gives
// one height per pixel and imagery gives three values per pixel.
TEST(WebTiles, DecodingWantsTheServicesSize)
{
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(qRgb(128, 1, 128));
    std::vector<float> values;
    ASSERT_TRUE(DecodeWebTile(image, 4, ServiceKind::Elevation, HeightEncoding::Terrarium, values));
    // With Terrarium, the colour 128,1,128 decodes to 32768 + 1 + 0.5 − 32768 = 1.5 m.
    EXPECT_FLOAT_EQ(values[5], 1.5f);
    EXPECT_FALSE(DecodeWebTile(image, 8, ServiceKind::Elevation, HeightEncoding::Terrarium, values));
    ASSERT_TRUE(DecodeWebTile(image, 4, ServiceKind::Imagery, HeightEncoding::Terrarium, values));
    // 4·4 pixels times 3 channels gives 48 values; values[3] and values[4] are the red and green
    // of the second pixel.
    ASSERT_EQ(values.size(), 48u);
    EXPECT_EQ(values[3], 128);
    EXPECT_EQ(values[4], 1);
}

}  // namespace
}  // namespace tiles
