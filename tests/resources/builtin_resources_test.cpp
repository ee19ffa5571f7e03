// The resources compiled into the program, read back through the lookup the
// program uses.
#include "resources/resource_lookup.h"
#include "tiles/tile_grid.h"
#include "tiles/tile_names.h"
#include "tiles/tile_places.h"
#include "tiles/tile_reading.h"

#include <gtest/gtest.h>

#include <QDirIterator>
#include <QImage>
#include <QResource>

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <string>

namespace {

// The data is zlib or JPEG already; rcc's own compression would only cost an
// extra inflate on every read.
TEST(BuiltinResources, AreStoredUncompressedUnderUpperCaseNames)
{
    // With no flags the iterator lists only the entries directly under the prefix. Each entry must
    // be stored without rcc compression, have a non-empty body and carry an upper-case name.
    int count = 0;
    QDirIterator it(":/veltrano");
    while (it.hasNext()) {
        const QString path = it.next();
        const QResource resource(path);
        EXPECT_EQ(resource.compressionAlgorithm(), QResource::NoCompression) << path.toStdString();
        // Upper-casing the whole path also upper-cases the lower-case prefix, and the replace puts
        // the prefix back. The comparison therefore holds only when every character after the
        // prefix is already upper case or has no case.
        EXPECT_EQ(path, path.toUpper().replace(":/VELTRANO/", ":/veltrano/")) << path.toStdString();
        EXPECT_GT(resource.size(), 0) << path.toStdString();
        ++count;
    }
    // The count guards against an empty or partial resource bundle, where the loop above would
    // pass without checking anything.
    EXPECT_GT(count, 4000);
    // These names go through the program's own lookup rather than the resource path, so they test
    // the path the program takes at run time.
    for (const char* name : {"MAINLOGO", "EARTHJPG", "ETOPO5", "COUNTRIES", "ADMIN1CODES", "KMLSAMPLE"})
        EXPECT_TRUE(resources::HasResource(name)) << name;
}

QImage DecodeResource(const char* name)
{
    // An absent resource gives an empty byte array. Decoding that leaves the image null, which
    // each caller's ASSERT_FALSE(isNull()) stops on.
    const QByteArray bytes = resources::FindResource(name);
    QImage image;
    // The format is forced to JPEG, so a resource in any other format fails to load instead of
    // being decoded by guesswork.
    image.loadFromData(bytes, "JPEG");
    return image;
}

TEST(BuiltinImages, MainLogoIsA400PixelGlobeOnBlack)
{
    const QImage logo = DecodeResource("MainLogo");
    ASSERT_FALSE(logo.isNull());
    EXPECT_EQ(logo.width(), 400);
    EXPECT_EQ(logo.height(), 400);
    // Black space in the corners, a lit globe in the middle.
    for (const QPoint corner : {QPoint(2, 2), QPoint(397, 2), QPoint(2, 397), QPoint(397, 397)})
        EXPECT_LT(qGray(logo.pixel(corner)), 12) << corner.x() << "," << corner.y();
    // The centre box is 100 by 100, so 10000 pixels. A pixel counts as lit when its brightest
    // channel exceeds 20, and more than 9900 lit pixels allows at most 99 dark ones.
    int lit = 0;
    for (int y = 150; y < 250; ++y) {
        for (int x = 150; x < 250; ++x) {
            const QRgb c = logo.pixel(x, y);
            lit += std::max({qRed(c), qGreen(c), qBlue(c)}) > 20;
        }
    }
    EXPECT_GT(lit, 9900);
}

TEST(BuiltinImages, WorldMapIsTheFullBlueMarble)
{
    const QImage world = DecodeResource("EarthJpg");
    ASSERT_FALSE(world.isNull());
    EXPECT_EQ(world.width(), 4096);
    EXPECT_EQ(world.height(), 2048);
}

QByteArray Inflate(const QByteArray& stream, std::size_t size)
{
    // The output buffer is sized to the expected inflated length. If the stream inflates to more
    // than that, uncompress fails, and any failure returns an empty array, so the caller's size
    // assertion catches it.
    QByteArray out(static_cast<qsizetype>(size), '\0');
    uLongf length = static_cast<uLongf>(size);
    const int rc =
        uncompress(reinterpret_cast<Bytef*>(out.data()), &length,
                   reinterpret_cast<const Bytef*>(stream.constData()), static_cast<uLong>(stream.size()));
    if (rc != Z_OK)
        return {};
    // uncompress sets length to the bytes actually written; shrinking to it makes a short stream
    // show up as a size mismatch.
    out.resize(static_cast<qsizetype>(length));
    return out;
}

TEST(BuiltinElevation, Etopo5GridRunsSouthToNorthAndEastFromGreenwich)
{
    // The grid has 12 samples per degree. It has 180 × 12 + 1 = 2161 rows, so both poles get a
    // row, and 360 × 12 = 4320 columns, so 180 east and 180 west share column 2160.
    constexpr int Rows = 2161, Cols = 4320;
    const QByteArray grid = Inflate(resources::FindResource("ETOPO5"), std::size_t(Rows) * Cols * 2);
    ASSERT_EQ(grid.size(), qsizetype(Rows) * Cols * 2);
    auto height = [&](double lat, double lon) {
        // Worked example for La Paz: (−16.5 + 90) × 12 = 882 for the row. For the column,
        // fmod(−68.15 + 360, 360) × 12 = 3502.2, which rounds to 3502; the modulo folds longitude
        // 180, which gives 4320, back to column 0.
        const int row = static_cast<int>(std::lround((lat + 90) * 12));
        const int col = static_cast<int>(std::lround(std::fmod(lon + 360, 360) * 12)) % Cols;
        const auto* p =
            reinterpret_cast<const unsigned char*>(grid.constData()) + (std::size_t(row) * Cols + col) * 2;
        // Each sample is two bytes, low byte first, read as a signed 16-bit number so depths below
        // sea level come out negative.
        return static_cast<std::int16_t>(p[0] | (p[1] << 8));
    };
    // Row 0 is the south pole on the Antarctic ice, the last row the Arctic Ocean.
    EXPECT_GT(height(-90, 0), 2000);
    // All longitudes at the pole fall on row 0, so two of its columns must hold the same height.
    EXPECT_EQ(height(-90, 0), height(-90, 123));
    EXPECT_LT(height(90, 0), -2000);
    // The Bolivian Altiplano at La Paz, the Gulf of Guinea at 0/0, the Alps.
    EXPECT_GT(height(-16.5, -68.15), 3000);
    EXPECT_LT(height(0, 0), -3000);
    EXPECT_GT(height(46.5, 8.0), 1000);
    // Whole metres within the relief of the Earth.
    const auto* words = reinterpret_cast<const unsigned char*>(grid.constData());
    int lowest = 0, highest = 0;
    // Both extremes start at 0, which is fine because the grid holds both land above and sea below
    // zero.
    for (qsizetype i = 0; i < grid.size(); i += 2) {
        const int h = static_cast<std::int16_t>(words[i] | (words[i + 1] << 8));
        lowest = std::min(lowest, h);
        highest = std::max(highest, h);
    }
    // The exact extremes show the heights were stored as whole metres with no scaling.
    EXPECT_EQ(lowest, -10376);
    EXPECT_EQ(highest, 7833);
}

std::uint32_t U32(const QByteArray& b, qsizetype at)
{
    const auto* p = reinterpret_cast<const unsigned char*>(b.constData()) + at;
    // p[3] is widened to 32 bits before the 24-bit shift, so a high byte of 0x80 or more does not
    // shift into the sign bit of an int.
    return p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t(p[3]) << 24);
}

std::uint16_t U16(const QByteArray& b, qsizetype at)
{
    const auto* p = reinterpret_cast<const unsigned char*>(b.constData()) + at;
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

TEST(BuiltinKmlSample, IsAZipWithOneDeflatedDocKml)
{
    const QByteArray kmz = resources::FindResource("KMLSAMPLE");
    ASSERT_GT(kmz.size(), 30);
    // Local header: signature, method 8, CRC and sizes filled in (no data descriptor).
    ASSERT_EQ(U32(kmz, 0), 0x04034B50u);
    EXPECT_EQ(U16(kmz, 6) & 0x08, 0);
    // Compression method 8 is deflate, which the raw inflate below expects.
    EXPECT_EQ(U16(kmz, 8), 8);
    const std::uint32_t crc = U32(kmz, 14);
    const std::uint32_t packed = U32(kmz, 18);
    const std::uint32_t size = U32(kmz, 22);
    const std::uint16_t nameLength = U16(kmz, 26);
    const std::uint16_t extraLength = U16(kmz, 28);
    EXPECT_EQ(kmz.mid(30, nameLength), "doc.kml");
    // The data begins after the 30-byte fixed local header and its file name and extra fields,
    // whose lengths sit at offsets 26 and 28.
    const qsizetype dataStart = 30 + nameLength + extraLength;
    ASSERT_LE(dataStart + qsizetype(packed), kmz.size());

    QByteArray text(static_cast<qsizetype>(size), '\0');
    z_stream zs{};
    // Negative window bits select raw deflate with no zlib header or trailer, the form a zip entry
    // stores.
    ASSERT_EQ(inflateInit2(&zs, -15), Z_OK);
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(kmz.constData() + dataStart));
    zs.avail_in = packed;
    zs.next_out = reinterpret_cast<Bytef*>(text.data());
    zs.avail_out = size;
    // A single Z_FINISH call into a buffer of exactly the stated size must end the stream. A
    // longer stream would stop short of Z_STREAM_END.
    EXPECT_EQ(inflate(&zs, Z_FINISH), Z_STREAM_END);
    EXPECT_EQ(zs.total_out, size);
    inflateEnd(&zs);
    // The CRC of the inflated text must match the one in the local header.
    EXPECT_EQ(crc32(0, reinterpret_cast<const Bytef*>(text.constData()), static_cast<uInt>(text.size())),
              crc);

    // Right after the data: one central directory entry, then the end record.
    const qsizetype directory = dataStart + packed;
    ASSERT_EQ(U32(kmz, directory), 0x02014B50u);
    EXPECT_EQ(U32(kmz, directory + 16), crc);
    // The central entry's name follows its fixed 46-byte part; its length sits at offset 28.
    EXPECT_EQ(kmz.mid(directory + 46, U16(kmz, directory + 28)), "doc.kml");
    const qsizetype end =
        directory + 46 + U16(kmz, directory + 28) + U16(kmz, directory + 30) + U16(kmz, directory + 32);
    ASSERT_EQ(U32(kmz, end), 0x06054B50u);
    // The entry count at offset 10 of the end record must be one.
    EXPECT_EQ(U16(kmz, end + 10), 1);
    // The 22-byte end record with no comment must be the last thing in the file.
    EXPECT_EQ(end + 22, kmz.size());

    EXPECT_TRUE(text.contains("<Document>\n  <name>KML sample file</name>"));
    EXPECT_EQ(text.count("<Placemark>"), 5);
    EXPECT_EQ(text.count("<Point>"), 3);
    EXPECT_EQ(text.count("<LineString>"), 2);
}

std::vector<tiles::CityData> ReadPlaceTile(const std::string& name)
{
    QByteArray data;
    // EXPECT rather than ASSERT: after a failed read the test still decodes whatever data holds,
    // and the record checks that follow fail with their own messages.
    EXPECT_EQ(tiles::ReadTile(name, data), tiles::TileReadStatus::Complete) << name;
    return tiles::DecodePlaceTile(data);
}

TEST(BuiltinPlaceTiles, CityTileOfLaPazHoldsLaPaz)
{
    // Cell row 106, column 111.
    const auto records = ReadPlaceTile(tiles::TileName(tiles::TileKind::Cities, 54, 56));
    const auto laPaz = std::find_if(records.begin(), records.end(),
                                    [](const tiles::CityData& r) { return r.Name == "La Paz"; });
    ASSERT_NE(laPaz, records.end());
    EXPECT_EQ(laPaz->Country, "BO");
    EXPECT_EQ(laPaz->Region, "04");
    EXPECT_EQ(laPaz->FeatureClass, "P");
    EXPECT_GT(laPaz->Population, 700000);
    EXPECT_NEAR(laPaz->Lat, -16.5, 0.01);
    EXPECT_NEAR(laPaz->Lon, -68.15, 0.01);
    EXPECT_GT(laPaz->Elevation, 3000);
    EXPECT_DOUBLE_EQ(laPaz->TimeZone, -4.0);
}

TEST(BuiltinPlaceTiles, FeatureTilesHoldVolcanoesAndAustralianFeatures)
{
    // Parinacota, on the Chilean-Bolivian border, cell row 108, column 110.
    const auto andes = ReadPlaceTile(tiles::TileName(tiles::TileKind::Features, 55, 56));
    const auto volcano = std::find_if(andes.begin(), andes.end(),
                                      [](const tiles::CityData& r) { return r.Name == "Parinacota"; });
    ASSERT_NE(volcano, andes.end());
    EXPECT_EQ(volcano->FeatureClass, "T");
    EXPECT_EQ(volcano->FeatureCode, "VLC");
    EXPECT_TRUE(volcano->Country == "CL" || volcano->Country == "BO") << volcano->Country;
    EXPECT_EQ(volcano->Elevation, 6348);
    EXPECT_DOUBLE_EQ(volcano->TimeZone, -4.0);

    // Uluru (-25.34, 131.03): cell row 115, column 311.
    const auto centre = ReadPlaceTile(tiles::TileName(tiles::TileKind::Features, 58, 156));
    EXPECT_TRUE(std::any_of(centre.begin(), centre.end(), [](const tiles::CityData& r) {
        return r.Country == "AU" && r.FeatureClass == "T" && r.Name.find("Uluru") != std::string::npos;
    }));
}

// The loader reads a tile only for the cells it holds and drops records of
// other cells, so every record must lie in its tile; feature tiles hold the
// seven feature classes only and city tiles populated places only.
TEST(BuiltinPlaceTiles, EveryRecordLiesInItsOwnTile)
{
    int cityRecords = 0, featureRecords = 0, tiles = 0;
    QDirIterator it(":/veltrano");
    while (it.hasNext()) {
        // mid(11) drops the 11-character prefix ":/veltrano/", leaving the bare tile name. Names
        // that do not parse as tiles, such as the images, are skipped.
        const std::string name = it.next().mid(11).toStdString();
        const auto id = tiles::ParseTileName(name);
        if (!id || (id->Kind != tiles::TileKind::Cities && id->Kind != tiles::TileKind::Features))
            continue;
        ++tiles;
        const auto records = ReadPlaceTile(name);
        EXPECT_FALSE(records.empty()) << name;
        for (const auto& r : records) {
            const int row = tiles::CellRowOf(r.Lat);
            const int col = tiles::CellColOf(r.Lon);
            ASSERT_TRUE(tiles::IsCellInGrid(row, col)) << name << " " << r.Name;
            // The tile row and column are derived from the record's own cell, so a record placed
            // in a neighbouring tile fails here.
            ASSERT_EQ(tiles::TileRowOfCell(id->Kind, row), id->Row) << name << " " << r.Name;
            ASSERT_EQ(tiles::TileColOfCell(id->Kind, col), id->Col) << name << " " << r.Name;
            ASSERT_EQ(r.Country.size(), 2u) << name << " " << r.Name;
            if (id->Kind == tiles::TileKind::Cities) {
                ASSERT_EQ(r.FeatureClass, "P") << name << " " << r.Name;
                ++cityRecords;
            } else {
                ASSERT_EQ(r.FeatureClass.size(), 1u);
                // The feature class must be one letter among the seven feature classes.
                ASSERT_NE(std::string("HLRSTUV").find(r.FeatureClass), std::string::npos)
                    << name << " " << r.Name;
                ++featureRecords;
            }
        }
    }
    EXPECT_GT(tiles, 4000);
    EXPECT_GT(cityRecords, 199000);  // cities500 has 199,568 places
    EXPECT_GT(featureRecords, 100000);
}

}  // namespace
