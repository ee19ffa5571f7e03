// The tiles of the real world, read through the program's own tile chain
// from the built-in resources.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QColor>
#include <QFile>
#include <QtEndian>
#include <algorithm>
#include <array>
#include <cstring>

#include "resources/resource_lookup.h"
#include "tiles/tile_elevation.h"
#include "tiles/tile_elevation_generator.h"
#include "tiles/tile_grid.h"
#include "tiles/tile_imagery.h"
#include "tiles/tile_names.h"
#include "tiles/tile_places.h"
#include "tiles/tile_reading.h"
#include "tiles/water_mask.h"

namespace tiles {
namespace {

std::vector<std::int16_t> ElevationTile(const std::string& name)
{
    QByteArray data;
    EXPECT_EQ(ReadTile(name, data), TileReadStatus::Complete) << name;
    return DecodeElevationTile(data);
}

// The word of the elevation sample nearest to a position.
std::int16_t ElevationAt(double lat, double lon)
{
    const int row = CellRowOf(lat);
    const int col = CellColOf(lon);
    const int tileRow = TileRowOfCell(TileKind::Elevation, row);
    const int tileCol = TileColOfCell(TileKind::Elevation, col);
    const double north = 92 - 2 * tileRow;
    const double west = 2 * tileCol - 182;
    const auto words = ElevationTile(TileName(TileKind::Elevation, tileRow, tileCol));
    const int r = static_cast<int>(std::lround((north - lat) * 240));
    const int c = static_cast<int>(std::lround((lon - west) * 240));
    return words[r * DemSide + c];
}

// Mean red, green and blue of an imagery tile.
std::array<double, 3> MeanColour(const std::string& name)
{
    QByteArray data;
    EXPECT_EQ(ReadTile(name, data), TileReadStatus::Complete) << name;
    const auto pixels = DecodeImageryTile(data);
    std::array<double, 3> sum{};
    for (std::size_t i = 0; i < pixels.size(); ++i)
        sum[i % 3] += pixels[i];
    for (double& s : sum)
        s /= SatSide * SatSide;
    return sum;
}

TEST(RealElevation, GroundNearLaPazIsHigh)
{
    ASSERT_TRUE(TileExists("DEM054056"));
    for (const auto& [lat, lon] :
         {std::pair{-16.5, -68.15}, std::pair{-16.52, -68.10}, std::pair{-16.48, -68.2}}) {
        const std::int16_t word = ElevationAt(lat, lon);
        EXPECT_EQ(KindOfWord(word), SampleKind::Filled) << lat << "," << lon;
        const int height = DecodeElevationWord(word).Height;
        EXPECT_GE(height, 3000) << lat << "," << lon;
        EXPECT_LE(height, 4500) << lat << "," << lon;
    }
}

TEST(RealElevation, OpenPacificIsVoid)
{
    EXPECT_EQ(ElevationAt(0.0, -140.0), VoidWord);
    // 30..32 S, 130..132 W: open ocean, every sample void.
    const auto words =
        ElevationTile(TileName(TileKind::Elevation, TileRowOfCell(TileKind::Elevation, CellRowOf(-30.5)),
                               TileColOfCell(TileKind::Elevation, CellColOf(-131.0))));
    EXPECT_TRUE(std::all_of(words.begin(), words.end(), [](std::int16_t w) { return w == VoidWord; }));
}

TEST(RealElevation, NeighbouringTilesShareTheirCorners)
{
    const auto here = ElevationTile("DEM054056");
    const auto south = ElevationTile("DEM055056");
    const auto southEast = ElevationTile("DEM055057");
    const auto east = ElevationTile("DEM054057");
    EXPECT_EQ(here[480 * DemSide + 0], south[0]);
    EXPECT_EQ(here[480 * DemSide + 480], southEast[0]);
    EXPECT_EQ(here[480], east[0]);
    // Not a coincidence of void samples: this corner is in the Andes.
    EXPECT_NE(here[480 * DemSide], VoidWord);
    for (int i = 0; i < DemSide; ++i) {
        ASSERT_EQ(here[480 * DemSide + i], south[i]) << i;
        ASSERT_EQ(here[i * DemSide + 480], east[i * DemSide]) << i;
    }
}

// The packed grid must keep the source's layout: row 0 the south pole,
// column 0 at longitude 0. Compared with the netCDF file the grid came from.
TEST(RealElevation, BuiltInGridMatchesTheEtopo5File)
{
    QFile file(QStringLiteral("/usr/share/ferret-vis/data/etopo5.cdf"));
    if (!file.open(QIODevice::ReadOnly))
        GTEST_SKIP() << "the ETOPO5 source file is not installed";
    const auto grid = Etopo5GridFromZlib(resources::FindResource("ETOPO5"));
    ASSERT_NE(grid, nullptr);
    // The ROSE variable, 2161 x 4320 big-endian floats, ends the file.
    const qint64 dataBytes = qint64{2161} * 4320 * 4;
    const qint64 begin = file.size() - dataBytes;
    ASSERT_EQ(begin, 52552);
    struct Point {
        int Row, Col;
    };
    for (const Point p :
         {Point{0, 0}, Point{2160, 4319}, Point{876, 3502}, Point{1080, 2640}, Point{1620, 150}}) {
        ASSERT_TRUE(file.seek(begin + (qint64{p.Row} * 4320 + p.Col) * 4));
        const QByteArray bytes = file.read(4);
        ASSERT_EQ(bytes.size(), 4);
        const float metres = std::bit_cast<float>(qFromBigEndian<quint32>(bytes.constData()));
        EXPECT_EQ(grid->Heights[static_cast<std::size_t>(p.Row) * 4320 + p.Col],
                  static_cast<int>(std::lround(metres)))
            << p.Row << "," << p.Col;
    }
}

TEST(RealImagery, SaharaIsSandAndOceanIsBlue)
{
    // 21..24 N, 24..27 E: the sand sea of the Libyan Desert.
    const std::string sahara = TileName(TileKind::Imagery, TileRowOfCell(TileKind::Imagery, CellRowOf(22.5)),
                                        TileColOfCell(TileKind::Imagery, CellColOf(25.5)));
    ASSERT_TRUE(TileExists(sahara));
    const auto sand = MeanColour(sahara);
    EXPECT_GT(sand[0], 150) << sahara;
    EXPECT_GT(sand[0], sand[1]) << sahara;
    EXPECT_GT(sand[1], sand[2] + 20) << sahara;

    // 30..33 S, 132..129 W: the open South Pacific.
    const std::string pacific =
        TileName(TileKind::Imagery, TileRowOfCell(TileKind::Imagery, CellRowOf(-31.5)),
                 TileColOfCell(TileKind::Imagery, CellColOf(-130.5)));
    const auto sea = MeanColour(pacific);
    EXPECT_GT(sea[2], sea[0] + 20) << pacific;
    EXPECT_GT(sea[2], sea[1]) << pacific;
    EXPECT_LT(sea[0], 60) << pacific;
}

// Colours of the pixels of an imagery tile amid a lake: those whose 3 x 3
// neighbours the water mask all gives to lakes.
std::vector<QColor> LakeColours(int row, int col)
{
    const auto mask = WaterMask::FromZlib(resources::FindResource("WATERMASK"));
    EXPECT_NE(mask, nullptr);
    if (!mask)
        return {};
    QByteArray data;
    EXPECT_EQ(ReadTile(TileName(TileKind::Imagery, row, col), data), TileReadStatus::Complete);
    const auto pixels = DecodeImageryTile(data);
    const int top = (row - 1) * SatSide;
    const int left = (col - 1) * SatSide;
    std::vector<std::vector<std::uint32_t>> classes(SatSide + 2, std::vector<std::uint32_t>(SatSide + 2));
    for (int y = 0; y < SatSide + 2; ++y)
        mask->ClassesOfRow(top - 1 + y, left - 1, SatSide + 2, classes[y].data());
    std::vector<QColor> colours;
    for (int y = 0; y < SatSide; ++y) {
        for (int x = 0; x < SatSide; ++x) {
            bool lake = true;
            for (int dy = 0; dy < 3; ++dy)
                for (int dx = 0; dx < 3; ++dx)
                    lake &= classes[y + dy][x + dx] >= FirstLakePixel;
            if (!lake)
                continue;
            const std::size_t at = (static_cast<std::size_t>(SatSide - 1 - y) * SatSide + x) * 3;
            colours.emplace_back(pixels[at], pixels[at + 1], pixels[at + 2]);
        }
    }
    return colours;
}

TEST(RealImagery, DarkLakesAreBlueAndClearLakesKeepTheirColour)
{
    // Lake Titicaca, drawn nearly black by the world image: every pixel
    // amid it blue, none near black.
    const std::vector<QColor> titicaca = LakeColours(36, 37);
    ASSERT_GT(titicaca.size(), 10000u);
    for (const QColor& c : titicaca) {
        ASSERT_GT(c.blue(), c.red() + 30) << c.red() << "," << c.green() << "," << c.blue();
        ASSERT_GT(0.299 * c.red() + 0.587 * c.green() + 0.114 * c.blue(), 20)
            << c.red() << "," << c.green() << "," << c.blue();
    }
    // Lake Geneva keeps the clear blue it had before any lightening
    // (28, 69, 124 amid the lake), within a few levels.
    const std::vector<QColor> geneva = LakeColours(15, 63);
    ASSERT_GT(geneva.size(), 1000u);
    std::array<double, 3> mean{};
    for (const QColor& c : geneva) {
        mean[0] += c.red();
        mean[1] += c.green();
        mean[2] += c.blue();
    }
    for (double& m : mean)
        m /= static_cast<double>(geneva.size());
    EXPECT_NEAR(mean[0], 28, 4);
    EXPECT_NEAR(mean[1], 69, 4);
    EXPECT_NEAR(mean[2], 124, 4);
}

TEST(RealImagery, TileRowsRunFromTheSouth)
{
    // 36..39 N, 3..6 E: the Algerian coast (about 36.8 N) near the tile's
    // south edge, the Mediterranean north of it.
    QByteArray data;
    ASSERT_EQ(ReadTile(TileName(TileKind::Imagery, TileRowOfCell(TileKind::Imagery, CellRowOf(37.5)),
                                TileColOfCell(TileKind::Imagery, CellColOf(4.5))),
                       data),
              TileReadStatus::Complete);
    const auto pixels = DecodeImageryTile(data);
    auto blueness = [&](int firstRow) {
        double blue = 0;
        double red = 0;
        for (int s = firstRow; s < firstRow + 60; ++s) {
            for (int c = 0; c < SatSide; ++c) {
                red += pixels[(s * SatSide + c) * 3];
                blue += pixels[(s * SatSide + c) * 3 + 2];
            }
        }
        return blue - red;
    };
    // The first stored rows (36 N) are land, the last (39 N) sea.
    EXPECT_GT(blueness(SatSide - 60), blueness(0));
}

TEST(RealPlaces, LaPazInItsCityTile)
{
    const std::string name = TileName(TileKind::Cities, TileRowOfCell(TileKind::Cities, CellRowOf(-16.5)),
                                      TileColOfCell(TileKind::Cities, CellColOf(-68.15)));
    ASSERT_EQ(name, "CIT054056");
    ASSERT_TRUE(TileExists(name));
    QByteArray data;
    ASSERT_EQ(ReadTile(name, data), TileReadStatus::Complete);
    const auto places = DecodePlaceTile(data);
    const auto laPaz = std::find_if(places.begin(), places.end(), [](const CityData& p) {
        return p.Name == "La Paz" && p.Country == "BO";
    });
    ASSERT_NE(laPaz, places.end());
    EXPECT_EQ(laPaz->Region, "04");
    EXPECT_GT(laPaz->Population, 700000);
    EXPECT_EQ(laPaz->FeatureClass, "P");
    EXPECT_NEAR(laPaz->Lat, -16.5, 0.01);
    EXPECT_NEAR(laPaz->Lon, -68.15, 0.01);
    EXPECT_DOUBLE_EQ(laPaz->TimeZone, -4.0);
    // Every record of the tile lies in the tile's 2 x 2 degrees.
    for (const CityData& p : places) {
        EXPECT_EQ(p.FeatureClass, "P") << p.Name;
        EXPECT_EQ(TileName(TileKind::Cities, TileRowOfCell(TileKind::Cities, CellRowOf(p.Lat)),
                           TileColOfCell(TileKind::Cities, CellColOf(p.Lon))),
                  name)
            << p.Name;
    }
}

}  // namespace
}  // namespace tiles
