// The water mask from polygons to pixels: GeoJSON reading, the rasterising
// and packing of the data build tool, the engine's reading of the packed
// mask, and the imagery drawn with it against real lake outlines.
#include "water_mask.h"
#include "file_io.h"

#include "tiles/tile_imagery.h"
#include "tiles/tile_imagery_generator.h"
#include "tiles/water_mask.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

namespace databuild {
namespace {

const std::string Fixtures = std::string(VELTRANO_FIXTURES) + "/water/";

std::shared_ptr<const tiles::WaterMask> MaskOf(const WaterRuns& runs)
{
    const std::string bytes = WaterMaskBytes(runs);
    return tiles::WaterMask::FromBytes(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

std::uint32_t ClassAt(const tiles::WaterMask& mask, double lat, double lon)
{
    std::uint32_t cls = 99;
    const int row = static_cast<int>(std::floor((90 - lat) * MaskPixelsPerDegree));
    const int col = static_cast<int>(std::floor((lon + 180) * MaskPixelsPerDegree));
    mask.ClassesOfRow(row, col, 1, &cls);
    return cls;
}

// ---- GeoJSON -------------------------------------------------------------

TEST(WaterPolygons, ReadFromEveryContainerKindAndSkipOtherGeometries)
{
    const std::string json = R"({"type":"FeatureCollection","features":[
        {"type":"Feature","properties":{},"geometry":{"type":"Polygon",
          "coordinates":[[[0,0],[1,0],[1,1],[0,0]],[[0.2,0.1],[0.8,0.1],[0.8,0.7],[0.2,0.1]]]}},
        {"type":"Feature","geometry":{"type":"LineString","coordinates":[[0,0],[1,1]]}},
        {"type":"Feature","geometry":{"type":"GeometryCollection","geometries":[
          {"type":"MultiPolygon","coordinates":[[[[5,5],[6,5],[6,6],[5,5]]],[[[7,7],[8,7],[8,8]]]]},
          {"type":"Point","coordinates":[1,2]}]}}]})";
    const auto polygons = ReadWaterPolygons(json);
    ASSERT_EQ(polygons.size(), 3u);
    EXPECT_EQ(polygons[0].Rings.size(), 2u);  // outer ring and hole
    EXPECT_EQ(polygons[0].Rings[1][2], (LonLat{0.8, 0.7}));
    EXPECT_EQ(polygons[2].Rings[0].size(), 3u);
    EXPECT_THROW(ReadWaterPolygons("{\"type\": "), std::runtime_error);
    EXPECT_TRUE(ReadWaterPolygons(R"({"type":"Point","coordinates":[0,0]})").empty());
}

// ---- rasterising ---------------------------------------------------------

WaterPolygon Box(double west, double south, double east, double north)
{
    return {{{{west, south}, {east, south}, {east, north}, {west, north}, {west, south}}}};
}

TEST(WaterRaster, PixelsTakeTheClassOfThePolygonHoldingTheirCentre)
{
    // A sea box with a lake overlapping its east part, a lake with an island
    // (hole), and a lake across the 180th meridian's west end.
    WaterPolygon ringLake = Box(10, 10, 11, 11);
    ringLake.Rings.push_back(Box(10.25, 10.25, 10.75, 10.75).Rings[0]);
    const std::vector<WaterPolygon> seas = {Box(0, 0, 2, 1)};
    const std::vector<WaterPolygon> lakes = {Box(1.5, 0.5, 3, 1), ringLake, Box(-180, 20, -179.5, 21)};
    const WaterRuns runs = RasteriseWater(seas, lakes);
    ASSERT_EQ(runs.Rows.size(), static_cast<std::size_t>(MaskRows));
    for (const auto& row : runs.Rows) {
        std::uint64_t sum = 0;
        for (const ClassRun& run : row)
            sum += run.Length;
        ASSERT_EQ(sum, static_cast<std::uint64_t>(MaskCols));
    }
    const auto mask = MaskOf(runs);
    ASSERT_NE(mask, nullptr);
    struct Case {
        double Lat, Lon;
        std::uint32_t Class;
    };
    const double half = 0.5 / MaskPixelsPerDegree;  // half a pixel
    for (const Case& c : {
             Case{0.5, 1.0, SeaClass},
             Case{0.75, 1.75, SeaClass},  // sea wins over the lake
             Case{0.75, 2.5, FirstLake + 0},
             Case{0.25, 2.5, LandClass},
             Case{10.1, 10.1, FirstLake + 1},
             Case{10.5, 10.5, LandClass},  // the island
             Case{20.5, -179.9, FirstLake + 2},
             Case{20.5, 179.9, LandClass},
             Case{half, 1.0, SeaClass},      // the first row inside
             Case{-half, 1.0, LandClass},    // the first row outside
             Case{0.5, 2 - half, SeaClass},  // last pixel of the sea box
             Case{0.25, 2 + half, LandClass},
         }) {
        SCOPED_TRACE(testing::Message() << c.Lat << ", " << c.Lon);
        EXPECT_EQ(ClassAt(*mask, c.Lat, c.Lon), c.Class);
    }
}

TEST(WaterMaskData, RowsWrapAcrossTheDateLineAndDamageIsRefused)
{
    const WaterRuns runs = RasteriseWater({}, {Box(-180, 20, -179.99, 21), Box(179.99, 20, 180, 21)});
    const auto mask = MaskOf(runs);
    ASSERT_NE(mask, nullptr);
    // Ten pixels across the meridian: each box covers 2.4 pixels, two of
    // which have their centres inside.
    std::vector<std::uint32_t> classes(10);
    mask->ClassesOfRow(MaskPixelsPerDegree * 69 + 5, MaskCols - 5, 10, classes.data());
    const std::vector<std::uint32_t> expected = {0, 0, 0, FirstLake + 1, FirstLake + 1, FirstLake, FirstLake,
                                                 0, 0, 0};
    EXPECT_EQ(classes, expected);

    std::string bytes = WaterMaskBytes(runs);
    const auto parse = [](const std::string& b) {
        return tiles::WaterMask::FromBytes(QByteArrayView(b.data(), static_cast<qsizetype>(b.size())));
    };
    EXPECT_NE(parse(bytes), nullptr);
    EXPECT_EQ(parse(bytes.substr(0, bytes.size() - 1)), nullptr);
    EXPECT_EQ(parse("VWM2" + bytes.substr(4)), nullptr);
    std::string longRun = bytes;
    longRun[longRun.size() - 2] = 0x7F;  // the last row's last run length
    EXPECT_EQ(parse(longRun), nullptr);
    EXPECT_EQ(tiles::WaterMask::FromZlib(QByteArray("not zlib")), nullptr);
    const std::string packed = ZlibCompress(bytes);
    EXPECT_NE(
        tiles::WaterMask::FromZlib(QByteArrayView(packed.data(), static_cast<qsizetype>(packed.size()))),
        nullptr);
}

// ---- imagery against the lake outlines -----------------------------------

struct LakeCase {
    const char* File;
    int TileRow, TileCol;             // the imagery tile
    double West, South, East, North;  // the cut-out compared
};

// The imagery of the tile painted with pure green land and pure blue water,
// so each pixel's class is the nearer colour.
QByteArray PaintedTile(std::shared_ptr<const tiles::WaterMask> mask, int row, int col)
{
    tiles::ImageryInputs inputs;
    inputs.LandColours = QImage(360, 180, QImage::Format_RGB888);
    inputs.LandColours.fill(QColor(0, 200, 0));
    inputs.WaterColours = QImage(360, 180, QImage::Format_RGB888);
    inputs.WaterColours.fill(QColor(0, 0, 200));
    inputs.Mask = std::move(mask);
    return tiles::GenerateImageryTile(inputs, row, col, tiles::ElevationTileReader());
}

TEST(WaterImagery, LakesHaveTheirOutlinesAtPixelPrecision)
{
    for (const LakeCase& lake : {
             LakeCase{"titicaca.geojson", 36, 37, -70.2, -16.8, -69.0, -15.0},
             LakeCase{"titicaca.geojson", 36, 38, -69.0, -16.8, -68.4, -15.0},
             LakeCase{"geneva.geojson", 15, 63, 6.0, 46.1, 7.0, 46.6},
         }) {
        SCOPED_TRACE(testing::Message() << lake.File << " tile " << lake.TileRow << ", " << lake.TileCol);
        const auto polygons = ReadWaterPolygons(ReadFileBytes(Fixtures + lake.File));
        ASSERT_FALSE(polygons.empty());
        const auto mask = MaskOf(RasteriseWater({}, polygons));
        ASSERT_NE(mask, nullptr);
        const QByteArray tile = PaintedTile(mask, lake.TileRow, lake.TileCol);

        // The same polygons drawn by Qt into the tile's pixels (image row 0
        // at the tile's north edge), odd-even, without smoothing.
        const double tileWest = -180.0 + 3 * (lake.TileCol - 1);
        const double tileNorth = 90.0 - 3 * (lake.TileRow - 1);
        QPainterPath path;
        path.setFillRule(Qt::OddEvenFill);
        for (const WaterPolygon& polygon : polygons) {
            for (const Ring& ring : polygon.Rings) {
                QPolygonF outline;
                for (const LonLat& point : ring)
                    outline << QPointF((point[0] - tileWest) * 240, (tileNorth - point[1]) * 240);
                path.addPolygon(outline);
                path.closeSubpath();
            }
        }
        QImage reference(tiles::SatSide, tiles::SatSide, QImage::Format_Grayscale8);
        reference.fill(0);
        {
            QPainter painter(&reference);
            painter.setRenderHint(QPainter::Antialiasing, false);
            painter.fillPath(path, QColor(255, 255, 255));
        }
        auto referenceWater = [&](int y, int x) { return reference.pixelColor(x, y).red() > 127; };

        int compared = 0, agreed = 0, waterSeen = 0;
        const int x0 = std::max(1, static_cast<int>((lake.West - tileWest) * 240));
        const int x1 = std::min(tiles::SatSide - 1, static_cast<int>((lake.East - tileWest) * 240));
        const int y0 = std::max(1, static_cast<int>((tileNorth - lake.North) * 240));
        const int y1 = std::min(tiles::SatSide - 1, static_cast<int>((tileNorth - lake.South) * 240));
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                // Only pixels more than a pixel from a shore: the 3 x 3
                // around them all of one class.
                const bool water = referenceWater(y, x);
                bool inland = true;
                for (int dy = -1; dy <= 1 && inland; ++dy) {
                    for (int dx = -1; dx <= 1; ++dx)
                        inland &= referenceWater(y + dy, x + dx) == water;
                }
                if (!inland)
                    continue;
                const auto* pixel =
                    reinterpret_cast<const std::uint8_t*>(tile.constData()) +
                    (static_cast<std::size_t>(tiles::SatSide - 1 - y) * tiles::SatSide + x) * 3;
                const bool painted = pixel[2] > pixel[1];
                ++compared;
                agreed += painted == water;
                waterSeen += water;
            }
        }
        ASSERT_GT(compared, 10000);
        EXPECT_GT(waterSeen, 1000);
        EXPECT_GE(agreed, 0.95 * compared) << agreed << " of " << compared << " agree";
    }
}

}  // namespace
}  // namespace databuild
