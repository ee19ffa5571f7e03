// The user's raster files as a link of the tile chain: heights in latitude
// and longitude and in UTM, no-data falling through, imagery colours, bad
// files told about once, and loader threads reading at once.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <cmath>
#include <thread>

#include "raster_fixtures.h"
#include "tiles/raster_source.h"
#include "tiles/srtm_folder.h"
#include "tiles/tile_elevation.h"
#include "tiles/tile_imagery.h"

namespace tiles {
namespace {

// Elevation tile 23, 94 spans 44..46 N, 6..8 E; imagery tile 15, 63 spans
// 45..48 N, 6..9 E. Both hold the files' squares.
constexpr TileId DemTile{TileKind::Elevation, 23, 94};
constexpr TileId SatTile{TileKind::Imagery, 15, 63};
// Spacing in degrees between the elevation tile's samples and between the imagery tile's pixels.
// WordAt rounds to it, so 45.9 N is row (46 - 45.9) × 240 = 24.
constexpr double Step = 1.0 / 240;

constexpr int UnderHeight = 123;
// Built the way DecodeElevationWord reads a filled sample: the height plus DemHeightOffset, with
// DemFilledBit set. Tests compare whole words against it, so an equal word came from the tile
// beneath.
constexpr std::int16_t UnderWord = static_cast<std::int16_t>((UnderHeight + DemHeightOffset) | DemFilledBit);
// Every channel of every beneath pixel, so {90, 90, 90} in the cases below means the imagery file
// gave nothing there.
constexpr uchar UnderGrey = 90;

// The tiles beneath: filled heights of 123 m and grey imagery everywhere.
class PlainSource final : public TileSource {
public:
    // Claims every elevation and imagery tile, so the raster source always has a tile to lay its
    // files over. Any other kind is reported absent.
    bool Exists(const TileId& tile) const override
    {
        return tile.Kind == TileKind::Elevation || tile.Kind == TileKind::Imagery;
    }
    TileReadStatus Read(const TileId& tile, QByteArray& data) const override
    {
        // Imagery is SatBytes bytes all set to UnderGrey, so the layout of the pixels does not
        // matter here.
        if (tile.Kind == TileKind::Imagery) {
            data = QByteArray(SatBytes, static_cast<char>(UnderGrey));
            return TileReadStatus::Complete;
        }
        // The loop writes two bytes at offset 2 × n, so DemBytes must cover DemWords little-endian
        // words.
        data.resize(DemBytes);
        for (int n = 0; n < DemWords; ++n)
            qToLittleEndian<std::int16_t>(UnderWord, data.data() + 2 * n);
        return TileReadStatus::Complete;
    }
};

// A temporary root with an imagery and an elevation folder. reported gathers every line the folder
// scan reports, so tests can count reports per file.
struct Folders {
    // Declared first because members are built in declaration order; imagery and elevation read
    // root.path() while they are initialised.
    QTemporaryDir root;
    QString imagery = root.path() + QStringLiteral("/imagery");
    QString elevation = root.path() + QStringLiteral("/elevation");
    QStringList reported;

    Folders()
    {
        QDir().mkpath(imagery);
        QDir().mkpath(elevation);
    }

    // Each call builds a fresh RasterFolders over both folders and refreshes it once, so files are
    // known before the first read. The reporter captures this, so the Folders must outlive the
    // result and every source built on it.
    std::shared_ptr<RasterFolders> Scan()
    {
        auto folders = std::make_shared<RasterFolders>(
            std::vector<RasterFolder>{{imagery, RasterKind::Imagery}, {elevation, RasterKind::Elevation}},
            [this](const QString& line) { reported << line; });
        folders->Refresh();
        return folders;
    }

    // A raster source over a new scan, with PlainSource beneath to supply whatever the files do
    // not cover.
    RasterFileSource Source() { return RasterFileSource(Scan(), std::make_unique<PlainSource>()); }
};

// Rows count south from 46 N and columns east from 6 E, each rounded to the nearest sample.
// Example: 45.9 N, 7.1 E gives row 24 and column 264, read at byte 2 × (24 × DemSide + 264).
// Callers keep places within 44..46 N, 6..8 E.
std::int16_t WordAt(const QByteArray& dem, double lat, double lon)
{
    const int r = static_cast<int>(std::lround((46.0 - lat) / Step));
    const int c = static_cast<int>(std::lround((lon - 6.0) / Step));
    return qFromLittleEndian<std::int16_t>(dem.constData() + 2 * (static_cast<std::size_t>(r) * DemSide + c));
}

// The colour of the imagery pixel holding a place (rows stored from the south).
std::array<int, 3> ColourAt(const QByteArray& sat, int k, int c)
{
    // k counts rows from the north, as the comment in the no-data test reckons them, so the stored
    // row is SatSide - 1 - k. Each pixel is three bytes, read in the order the tests' colours use.
    const auto* p = reinterpret_cast<const uchar*>(sat.constData()) +
                    static_cast<std::size_t>(SatSide - 1 - k) * SatRowBytes + 3 * c;
    return {p[0], p[1], p[2]};
}

TEST(RasterSource, LatLonHeightsAreTheRampAveragedAndAccurate)
{
    Folders f;
    ASSERT_TRUE(MakeRampTiff(f.elevation, QStringLiteral("ramp.tif")));
    const RasterFileSource source = f.Source();
    ASSERT_TRUE(source.Exists(DemTile));
    QByteArray dem;
    ASSERT_EQ(source.Read(DemTile, dem), TileReadStatus::Complete);
    ASSERT_EQ(dem.size(), DemBytes);
    // Inside the file, clear of its edge by a cell: the ramp at each
    // sample's place, to the metre (half a cell off would be 10 m off).
    for (double lat = 45.52; lat <= 45.98; lat += 0.0375) {
        for (double lon = 7.02; lon <= 7.48; lon += 0.0375) {
            const std::int16_t word = WordAt(dem, lat, lon);
            ASSERT_EQ(KindOfWord(word), SampleKind::Accurate) << lat << " " << lon;
            // WordAt snaps to the nearest sample, so the expected height is the ramp at that
            // sample's own place. Example: 45.52 N gives row round(115.2) = 115, which is 46 -
            // 115/240 = 45.5208 N.
            const double expected = RampHeight(46.0 - std::round((46.0 - lat) / Step) * Step,
                                               6.0 + std::round((lon - 6.0) / Step) * Step);
            EXPECT_NEAR(DecodeElevationWord(word).Height, expected, 1.0) << lat << " " << lon;
        }
    }
    // Outside it, the tile beneath.
    for (const auto& [lat, lon] : {std::pair{45.4, 7.2}, {45.7, 6.9}, {46.0, 7.6}, {44.0, 6.0}})
        EXPECT_EQ(WordAt(dem, lat, lon), UnderWord) << lat << " " << lon;

    // A block across the file's edge is the same samples as the whole tile.
    const ElevationBlock block{100, 230, 40, 30};
    std::vector<std::int16_t> words;
    ASSERT_EQ(source.ReadBlock(DemTile, block, words), TileReadStatus::Complete);
    EXPECT_EQ(words, CutElevationBlock(dem, block));
    // Tiles the file misses come from beneath alone.
    QByteArray other;
    // Another elevation tile in the same row, which the file does not reach.
    EXPECT_EQ(source.Read(TileId{TileKind::Elevation, 23, 96}, other), TileReadStatus::Complete);
    EXPECT_EQ(WordAt(other, 45.0, 6.5), UnderWord);
    // A readable file in the right folder raises no report at all.
    EXPECT_TRUE(f.reported.isEmpty()) << f.reported.join('\n').toStdString();
}

TEST(RasterSource, UtmHeightsAgreeWithLatLonOnes)
{
    Folders latLon;
    Folders utm;
    ASSERT_TRUE(MakeRampTiff(latLon.elevation, QStringLiteral("ramp.tif")));
    // Reprojects the same ramp to UTM zone 32 north with 200 m pixels and bilinear resampling. The
    // UTM source then has to project back to latitude and longitude.
    ASSERT_TRUE(RunGdal(
        QStringLiteral("gdalwarp"),
        {QStringLiteral("-q"), QStringLiteral("-t_srs"), QStringLiteral("EPSG:32632"), QStringLiteral("-tr"),
         QStringLiteral("200"), QStringLiteral("200"), QStringLiteral("-r"), QStringLiteral("bilinear"),
         latLon.elevation + QStringLiteral("/ramp.tif"), utm.elevation + QStringLiteral("/ramp-utm.tif")}));
    const auto utmFolders = utm.Scan();
    const auto files = utmFolders->Usable();
    // Exactly one usable file shows that the UTM file was accepted, not skipped.
    ASSERT_EQ(files->size(), 1u);
    EXPECT_TRUE((*files)[0]->Info().CoordinateSystem.contains(QStringLiteral("UTM zone 32N")))
        << (*files)[0]->Info().CoordinateSystem.toStdString();
    const GeoBounds bounds = (*files)[0]->Info().Bounds;
    // The UTM rectangle around the square reaches a little beyond it.
    EXPECT_NEAR(bounds.South, 45.5, 0.01);
    EXPECT_NEAR(bounds.North, 46.0, 0.01);
    EXPECT_NEAR(bounds.West, 7.0, 0.03);
    EXPECT_NEAR(bounds.East, 7.5, 0.03);
    EXPECT_LE(bounds.West, 7.0);
    EXPECT_GE(bounds.East, 7.5);

    QByteArray fromLatLon;
    QByteArray fromUtm;
    ASSERT_EQ(latLon.Source().Read(DemTile, fromLatLon), TileReadStatus::Complete);
    ASSERT_EQ(RasterFileSource(utmFolders, std::make_unique<PlainSource>()).Read(DemTile, fromUtm),
              TileReadStatus::Complete);
    int compared = 0;
    double worst = 0;
    // Kept 0.03 degrees inside the square, where the warped file still has data and its resampled
    // edge does not reach.
    for (double lat = 45.53; lat <= 45.97; lat += 0.01) {
        for (double lon = 7.03; lon <= 7.47; lon += 0.01) {
            const std::int16_t a = WordAt(fromLatLon, lat, lon);
            const std::int16_t b = WordAt(fromUtm, lat, lon);
            // Only the UTM word's kind is checked. The latitude-longitude one is already proven
            // accurate by the previous test.
            ASSERT_EQ(KindOfWord(b), SampleKind::Accurate) << lat << " " << lon;
            worst = std::max<double>(worst,
                                     std::abs(DecodeElevationWord(a).Height - DecodeElevationWord(b).Height));
            ++compared;
        }
    }
    // The 3 m allowance covers bilinear resampling at 200 m plus the reprojection there and back.
    EXPECT_LE(worst, 3.0) << "over " << compared << " samples";
    EXPECT_TRUE(utm.reported.isEmpty()) << utm.reported.join('\n').toStdString();
}

TEST(RasterSource, NoDataAndTransparentPixelsFallThrough)
{
    // Heights missing in the north-west quarter (45.75..46 N, 7..7.25 E),
    // in cells coarser than the samples (interpolated) and finer ones
    // (averaged straight from the file).
    for (const bool fine : {false, true}) {
        SCOPED_TRACE(fine ? "fine heights" : "coarse heights");
        Folders f;
        // Marks as no-data the cells that make up the north-west quarter named above.
        const auto hole = [](int i, int j) { return i < 25 && j < 25; };
        if (fine) {
            // The holed file is written outside the scanned folders and warped in at 0.002
            // degrees. That is finer than the 1/240-degree samples, so only the warped file is
            // read and it is averaged. The other branch keeps the ramp's own coarser cells.
            ASSERT_TRUE(MakeRampTiff(f.root.path(), QStringLiteral("holed.tif"), hole));
            ASSERT_TRUE(RunGdal(
                QStringLiteral("gdalwarp"),
                {QStringLiteral("-q"), QStringLiteral("-tr"), QStringLiteral("0.002"),
                 QStringLiteral("0.002"), QStringLiteral("-r"), QStringLiteral("bilinear"),
                 f.root.path() + QStringLiteral("/holed.tif"), f.elevation + QStringLiteral("/holed.tif")}));
        } else {
            ASSERT_TRUE(MakeRampTiff(f.elevation, QStringLiteral("holed.tif"), hole));
        }
        // Imagery over 45.7..46 N, 7..7.3 E, clear in its western half.
        ASSERT_TRUE(MakeCheckerTiff(
            f.imagery + QStringLiteral("/clear.tif"), 300, 20, 7.0, 46.0, 0.001,
            [](int x, int) { return x < 150; }, true));
        const RasterFileSource source = f.Source();
        QByteArray dem;
        ASSERT_EQ(source.Read(DemTile, dem), TileReadStatus::Complete);
        // Both places lie inside the hole, so the tile beneath shows through unchanged.
        EXPECT_EQ(WordAt(dem, 45.9, 7.1), UnderWord);
        EXPECT_EQ(WordAt(dem, 45.8, 7.2), UnderWord);
        // East of the hole, and south of it on the next line: the file's own heights.
        EXPECT_EQ(KindOfWord(WordAt(dem, 45.9, 7.4)), SampleKind::Accurate);
        EXPECT_NEAR(DecodeElevationWord(WordAt(dem, 45.6, 7.1)).Height, RampHeight(45.6, 7.1), 1.0);

        QByteArray sat;
        ASSERT_EQ(source.Read(SatTile, sat), TileReadStatus::Complete);
        const std::array<int, 3> grey{UnderGrey, UnderGrey, UnderGrey};
        // Pixel k is 48 - (k + 0.5) / 240 N, column c 6 + (c + 0.5) / 240 E.
        EXPECT_EQ(ColourAt(sat, 500, 260), grey);                             // 45.92 N 7.08 E: clear
        // 7.2521 E is image column 252, past the clear 150; it is the red of the checker's first
        // square.
        EXPECT_EQ(ColourAt(sat, 500, 300), (std::array<int, 3>{255, 0, 0}));  // 7.25 E: opaque
        // Pixel row 600 is 45.498 N, below the image's southern edge at 45.7 N.
        EXPECT_EQ(ColourAt(sat, 600, 300), grey);                             // 45.5 N: outside the image
        EXPECT_TRUE(f.reported.isEmpty()) << f.reported.join('\n').toStdString();
    }
}

TEST(RasterSource, ImageryColoursAreAreaAveragedFromTheFile)
{
    Folders f;
    // Squares of 0.02 degrees: 4.8 tile pixels each.
    ASSERT_TRUE(MakeCheckerTiff(
        f.imagery + QStringLiteral("/checker.tif"), 300, 20, 7.0, 46.0, 0.001, [](int, int) { return false; },
        false));
    const RasterFileSource source = f.Source();
    QByteArray sat;
    ASSERT_EQ(source.Read(SatTile, sat), TileReadStatus::Complete);
    ASSERT_EQ(sat.size(), SatBytes);
    struct Case {
        int K, C;
        std::array<int, 3> Colour;
    };
    // Example for row 481, column 241: 45.9938 N, 7.0063 E, image pixel (6.25, 6.25), inside the
    // first 20-pixel square. For column 244 the tile pixel spans 7.01667..7.02083 E. The square
    // edge at 7.02 splits it 0.8 : 0.2, giving 255 × 0.8 = 204 red and 51 blue.
    const Case cases[] = {
        {481, 241, {255, 0, 0}},   // inside the north-west square: red
        {481, 246, {0, 0, 255}},   // the next one east: blue
        {486, 246, {255, 0, 0}},   // south of that: red again
        {481, 244, {204, 0, 51}},  // 0.8 of it over red, 0.2 over blue
        {480, 238, {90, 90, 90}},  // west of the image
        {553, 260, {90, 90, 90}},  // south of it
    };
    for (const Case& c : cases) {
        const auto colour = ColourAt(sat, c.K, c.C);
        for (int ch = 0; ch < 3; ++ch)
            EXPECT_NEAR(colour[ch], c.Colour[ch], 2) << "pixel " << c.K << ", " << c.C << " channel " << ch;
    }
    // Elevation tiles are not the image's.
    EXPECT_TRUE(source.Exists(DemTile));
    QByteArray dem;
    source.Read(DemTile, dem);
    EXPECT_EQ(WordAt(dem, 45.9, 7.1), UnderWord);
}

TEST(RasterSource, BadFilesAreToldOnceAndSkipped)
{
    Folders f;
    auto write = [](const QString& path, const QByteArray& bytes) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    };
    // Begins like a TIFF header but holds no valid TIFF after it.
    write(f.imagery + QStringLiteral("/junk.tif"), QByteArray("II*\0 this is no TIFF at all", 28));
    ASSERT_TRUE(MakeCheckerTiff(
        f.imagery + QStringLiteral("/good.tif"), 300, 20, 7.0, 46.0, 0.001, [](int, int) { return false; },
        false));
    // One band of heights in the imagery folder; an image in the elevation one.
    ASSERT_TRUE(MakeRampTiff(f.imagery, QStringLiteral("heights.tif")));
    ASSERT_TRUE(
        QFile::copy(f.imagery + QStringLiteral("/good.tif"), f.elevation + QStringLiteral("/colours.tif")));
    // A palette image and one with no place on the Earth.
    QImage indexed(40, 40, QImage::Format_Indexed8);
    indexed.setColorTable({qRgb(0, 128, 0), qRgb(200, 200, 0)});
    indexed.fill(1);
    ASSERT_TRUE(indexed.save(f.root.path() + QStringLiteral("/palette.png")));
    // The bounds and coordinate system give the palette image a place, so the palette is the only
    // reason left to skip it.
    ASSERT_TRUE(
        RunGdal(QStringLiteral("gdal_translate"),
                {QStringLiteral("-q"), QStringLiteral("-a_srs"), QStringLiteral("EPSG:4326"),
                 QStringLiteral("-a_ullr"), QStringLiteral("7"), QStringLiteral("46"), QStringLiteral("7.1"),
                 QStringLiteral("45.9"), f.root.path() + QStringLiteral("/palette.png"),
                 f.imagery + QStringLiteral("/palette.tif")}));
    QImage plain(40, 40, QImage::Format_RGB888);
    plain.fill(Qt::yellow);
    ASSERT_TRUE(plain.save(f.root.path() + QStringLiteral("/plain.png")));
    // No -a_srs or -a_ullr here, so the copy has no place on the Earth.
    ASSERT_TRUE(
        RunGdal(QStringLiteral("gdal_translate"),
                {QStringLiteral("-q"), QStringLiteral("-of"), QStringLiteral("GTiff"),
                 f.root.path() + QStringLiteral("/plain.png"), f.imagery + QStringLiteral("/nowhere.tif")}));
    // Companion files are no files of their own.
    write(f.imagery + QStringLiteral("/good.tfw"), "0.001\n0\n0\n-0.001\n7.0005\n45.9995\n");

    const auto folders = f.Scan();
    RasterFileSource source(folders, std::make_unique<PlainSource>());
    QByteArray data;
    // Three refreshes with reads in between. Each bad file must still be reported once in total,
    // not once per round.
    for (int round = 0; round < 3; ++round) {
        folders->Refresh();
        source.Read(SatTile, data);
        source.Read(DemTile, data);
    }
    struct Expected {
        const char* File;
        const char* Reason;
    };
    const Expected expected[] = {
        {"colours.tif", "an elevation model has one band"},
        {"heights.tif", "only RGB or RGBA images of bytes"},
        {"junk.tif", "GDAL cannot read it"},
        {"nowhere.tif", "not georeferenced"},
        {"palette.tif", "colour palette"},
    };
    ASSERT_EQ(f.reported.size(), static_cast<qsizetype>(std::size(expected)))
        << f.reported.join('\n').toStdString();
    // Compared index by index with the table, so Skipped must list files in the table's order,
    // which is by name.
    const auto skipped = folders->Skipped();
    ASSERT_EQ(skipped.size(), std::size(expected));
    for (std::size_t n = 0; n < std::size(expected); ++n) {
        // The leading slash and trailing text tie the match to the whole file name.
        const QString name = QLatin1Char('/') + QLatin1String(expected[n].File) + QLatin1String(" skipped: ");
        const QStringList lines = f.reported.filter(name);
        ASSERT_EQ(lines.size(), 1) << expected[n].File;
        EXPECT_TRUE(lines[0].contains(QLatin1String(expected[n].Reason))) << lines[0].toStdString();
        EXPECT_EQ(QFileInfo(skipped[n].Path).fileName(), QLatin1String(expected[n].File));
    }
    // The good file still gives its colours.
    EXPECT_EQ(ColourAt(data.isEmpty() ? data : (source.Read(SatTile, data), data), 481, 241),
              (std::array<int, 3>{255, 0, 0}));
}

TEST(RasterSource, AFileThatFailsWhenReadIsToldOnce)
{
    Folders f;
    // Three bands burnt to 200 over 7..7.2 E, 45.8..46 N, large enough that the pixel data lies
    // well past the header.
    ASSERT_TRUE(RunGdal(
        QStringLiteral("gdal_create"),
        {QStringLiteral("-q"), QStringLiteral("-outsize"), QStringLiteral("2000"), QStringLiteral("2000"),
         QStringLiteral("-bands"), QStringLiteral("3"), QStringLiteral("-burn"), QStringLiteral("200"),
         QStringLiteral("-a_srs"), QStringLiteral("EPSG:4326"), QStringLiteral("-a_ullr"),
         QStringLiteral("7"), QStringLiteral("46"), QStringLiteral("7.2"), QStringLiteral("45.8"),
         f.root.path() + QStringLiteral("/whole.tif")}));
    // Cut short: the header and directory remain, most pixels are gone.
    QFile whole(f.root.path() + QStringLiteral("/whole.tif"));
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    QByteArray bytes = whole.readAll();
    QFile cut(f.imagery + QStringLiteral("/cut.tif"));
    ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
    // The first run of 1000 bytes of the burnt value 200 marks where pixel data begins. Keeping
    // 5000 bytes past it leaves the file openable but mostly unreadable.
    const qsizetype header = bytes.indexOf(QByteArray(1000, '\xc8'));
    ASSERT_GT(header, 0);
    cut.write(bytes.left(header + 5000));
    cut.close();

    const auto folders = f.Scan();
    RasterFileSource source(folders, std::make_unique<PlainSource>());
    QByteArray sat;
    // Three reads of the same tile must yield one report, so the failure is remembered rather than
    // retried and reported again.
    for (int round = 0; round < 3; ++round)
        source.Read(SatTile, sat);
    ASSERT_EQ(f.reported.size(), 1) << f.reported.join('\n').toStdString();
    EXPECT_TRUE(f.reported[0].contains(QStringLiteral("/cut.tif skipped: "))) << f.reported[0].toStdString();
    // What the file could not give comes from beneath.
    EXPECT_EQ(ColourAt(sat, 500, 260), (std::array<int, 3>{UnderGrey, UnderGrey, UnderGrey}));
    // A file that fails on reading joins the skipped list, not just files rejected at scan time.
    EXPECT_EQ(folders->Skipped().size(), 1u);
}

TEST(RasterSource, FourThreadsReadingAtOnceGetWhatOneDoes)
{
    Folders f;
    // Written to the root and warped into the elevation folder, so only the UTM copy is scanned.
    // The threads then exercise reprojection too.
    ASSERT_TRUE(MakeRampTiff(f.root.path(), QStringLiteral("ramp.tif")));
    ASSERT_TRUE(
        RunGdal(QStringLiteral("gdalwarp"),
                {QStringLiteral("-q"), QStringLiteral("-t_srs"), QStringLiteral("EPSG:32632"),
                 QStringLiteral("-tr"), QStringLiteral("200"), QStringLiteral("200"),
                 f.root.path() + QStringLiteral("/ramp.tif"), f.elevation + QStringLiteral("/utm.tif")}));
    ASSERT_TRUE(MakeCheckerTiff(
        f.imagery + QStringLiteral("/checker.tif"), 300, 20, 7.0, 46.0, 0.001,
        [](int x, int y) { return x < y; }, true));
    const RasterFileSource source = f.Source();
    const ElevationBlock block{90, 200, 60, 200};
    QByteArray dem;
    QByteArray sat;
    std::vector<std::int16_t> words;
    // References made on this thread alone, before any concurrency.
    ASSERT_EQ(source.Read(DemTile, dem), TileReadStatus::Complete);
    ASSERT_EQ(source.Read(SatTile, sat), TileReadStatus::Complete);
    ASSERT_EQ(source.ReadBlock(DemTile, block, words), TileReadStatus::Complete);
    // The sample must come from the file, or matching results could be the tile beneath alone.
    ASSERT_NE(WordAt(dem, 45.7, 7.2), UnderWord);

    std::atomic<int> differing = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // t is captured by value because the loop variable changes while the threads run.
        threads.emplace_back([&, t] {
            for (int round = 0; round < 4; ++round) {
                QByteArray data;
                std::vector<std::int16_t> got;
                // (round + t) mod 3 staggers the kinds, so at any moment the four threads mix
                // whole-tile reads, imagery reads and block reads.
                switch ((round + t) % 3) {
                    case 0:
                        source.Read(DemTile, data);
                        // Atomic, because every thread adds to the same counter.
                        differing += data != dem;
                        break;
                    case 1:
                        source.Read(SatTile, data);
                        differing += data != sat;
                        break;
                    default:
                        source.ReadBlock(DemTile, block, got);
                        differing += got != words;
                }
            }
        });
    }
    // All threads are joined before differing is read.
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(differing, 0);
    EXPECT_TRUE(f.reported.isEmpty()) << f.reported.join('\n').toStdString();
}

TEST(RasterSource, SrtmFolderLeavesRasterFilesAlone)
{
    Folders f;
    ASSERT_TRUE(MakeRampTiff(f.elevation, QStringLiteral("ramp.tif")));
    // One byte each. The .hgt file then has the wrong size for an SRTM file despite a valid name.
    for (const char* name : {"ramp.tfw", "notes.txt", "N45E007.hgt"}) {
        QFile file(f.elevation + QLatin1Char('/') + QLatin1String(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("x");
    }
    QStringList lines;
    // IsElevationRasterFile is passed so the SRTM folder can leave alone the files the raster scan
    // claims. Here that is ramp.tif and its world file.
    SrtmFolder folder(
        f.elevation, f.root.path() + QStringLiteral("/cache"), [&](const QString& line) { lines << line; },
        IsElevationRasterFile);
    folder.Refresh();
    // The height file of a wrong size and the notes are the folder's to tell
    // about; the elevation model and its world file are not.
    ASSERT_EQ(lines.size(), 2) << lines.join('\n').toStdString();
    EXPECT_EQ(lines.filter(QStringLiteral("N45E007.hgt")).size(), 1);
    EXPECT_EQ(lines.filter(QStringLiteral("notes.txt")).size(), 1);
    // The same folder still yields its model to the raster scan, with nothing reported there.
    EXPECT_EQ(f.Scan()->Usable()->size(), 1u);
    EXPECT_TRUE(f.reported.isEmpty()) << f.reported.join('\n').toStdString();
}

}  // namespace
}  // namespace tiles
