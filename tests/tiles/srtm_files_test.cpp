// SRTM height files in a folder: names, sizes and packings the folder takes
// or skips, and elevation tiles made from them over a made-up relief.
#include <gtest/gtest.h>

#include <zlib.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <cmath>
#include <functional>

#include "formats/zip_builder.h"
#include "tiles/srtm_files.h"
#include "tiles/srtm_folder.h"
#include "tiles/srtm_source.h"
#include "tiles/srtm_tile.h"
#include "tiles/tile_elevation.h"

namespace tiles {
namespace {

// ---- made-up files and folders ----

// A square of Side x Side big-endian heights given by height(row, col).
QByteArray MakeHgt(int side, const std::function<int(int, int)>& height)
{
    QByteArray data(static_cast<qsizetype>(SrtmBytesOfSide(side)), Qt::Uninitialized);
    auto* out = reinterpret_cast<uchar*>(data.data());
    for (int r = 0; r < side; ++r)
        for (int c = 0; c < side; ++c)
            qToBigEndian<std::int16_t>(static_cast<std::int16_t>(height(r, c)),
                                       out + 2 * (static_cast<std::size_t>(r) * side + c));
    return data;
}

QByteArray Gzip(const QByteArray& data)
{
    z_stream s{};
    deflateInit2(&s, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    QByteArray out(static_cast<qsizetype>(deflateBound(&s, static_cast<uLong>(data.size())) + 32), '\0');
    s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    s.avail_in = static_cast<uInt>(data.size());
    s.next_out = reinterpret_cast<Bytef*>(out.data());
    s.avail_out = static_cast<uInt>(out.size());
    deflate(&s, Z_FINISH);
    out.resize(static_cast<qsizetype>(s.total_out));
    deflateEnd(&s);
    return out;
}

QByteArray Zip(const std::vector<std::pair<std::string, QByteArray>>& entries)
{
    testzip::Builder builder;
    for (const auto& [name, data] : entries)
        builder.Add({name, data.toStdString()});
    const std::string zip = builder.Build();
    return QByteArray(zip.data(), static_cast<qsizetype>(zip.size()));
}

// A zip whose one entry announces an SRTM3 size but inflates to 8 MB.
QByteArray ZipBomb()
{
    QByteArray zip = Zip({{"N20E020.hgt", QByteArray(8 << 20, '\0')}});
    const quint32 announced = static_cast<quint32>(SrtmBytesOfSide(Srtm3Side));
    qToLittleEndian<quint32>(announced, zip.data() + 22);  // local header
    const qsizetype central = zip.indexOf(QByteArray("PK\x01\x02", 4));
    qToLittleEndian<quint32>(announced, zip.data() + central + 24);
    return zip;
}

void Write(const QString& path, const QByteArray& data)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    ASSERT_EQ(file.write(data), data.size());
}

// Tiles of a made-up relief: every sample `height` metres, filled.
class FlatSource final : public TileSource {
public:
    explicit FlatSource(int height) : height_(height) {}
    bool Exists(const TileId& tile) const override { return tile.Kind == TileKind::Elevation; }
    TileReadStatus Read(const TileId&, QByteArray& data) const override
    {
        data.resize(DemBytes);
        const auto word = static_cast<std::int16_t>((height_ + DemHeightOffset) | DemFilledBit);
        for (int n = 0; n < DemWords; ++n)
            qToLittleEndian<std::int16_t>(word, data.data() + 2 * n);
        return TileReadStatus::Complete;
    }

private:
    int height_;
};

struct Folder {
    QTemporaryDir root;
    QString dir = root.path() + QStringLiteral("/elevation");
    QString cache = root.path() + QStringLiteral("/cache");
    QStringList lines;
    std::shared_ptr<SrtmFolder> folder;

    Folder()
    {
        QDir().mkpath(dir);
        folder = std::make_shared<SrtmFolder>(dir, cache, [this](const QString& line) { lines << line; });
    }
    QString Path(const char* name) const { return dir + QLatin1Char('/') + QLatin1String(name); }
};

std::vector<std::int16_t> Words(const QByteArray& tile)
{
    return DecodeElevationTile(tile);
}

// ---- names ----

TEST(SrtmName, ParsesCornerAndPackingInEitherCase)
{
    struct Case {
        const char* name;
        bool ok;
        int lat;
        int lon;
        SrtmPacking packing;
    };
    const Case cases[] = {
        {"N57E011.hgt", true, 57, 11, SrtmPacking::Plain},
        {"s01w180.HGT.ZIP", true, -1, -180, SrtmPacking::Zip},
        {"N00E000.hgt.gz", true, 0, 0, SrtmPacking::Gzip},
        {"S90E179.hgt", true, -90, 179, SrtmPacking::Plain},
        {"N89W001.Hgt", true, 89, -1, SrtmPacking::Plain},
        {"N90E000.hgt", false, 0, 0, SrtmPacking::Plain},  // no square north of 90
        {"N10E180.hgt", false, 0, 0, SrtmPacking::Plain},  // nor east of 180
        {"N57E11.hgt", false, 0, 0, SrtmPacking::Plain},
        {"X57E011.hgt", false, 0, 0, SrtmPacking::Plain},
        {"N57E011.dem", false, 0, 0, SrtmPacking::Plain},
        {"N57E011.hgt.bz2", false, 0, 0, SrtmPacking::Plain},
        {"N5aE011.hgt", false, 0, 0, SrtmPacking::Plain},
        {"N57E011.hgt.zip.txt", false, 0, 0, SrtmPacking::Plain},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto name = ParseSrtmName(QString::fromLatin1(c.name));
        ASSERT_EQ(name.has_value(), c.ok);
        if (!c.ok)
            continue;
        EXPECT_EQ(name->Square.Lat, c.lat);
        EXPECT_EQ(name->Square.Lon, c.lon);
        EXPECT_EQ(name->Packing, c.packing);
    }
}

// ---- the folder ----

TEST(SrtmFolder, TakesGoodFilesAndSkipsEachBadOneWithItsReasonOnce)
{
    Folder f;
    const QByteArray srtm3 = MakeHgt(Srtm3Side, [](int, int) { return 100; });
    Write(f.Path("N10E010.hgt"), srtm3);
    Write(f.Path("n10e011.HGT.ZIP"), Zip({{"sub/N10E011.hgt", srtm3}, {"readme.txt", "x"}}));
    Write(f.Path("N10E012.hgt.gz"), Gzip(srtm3));
    Write(f.Path("N10E013.hgt"), MakeHgt(Srtm1Side, [](int, int) { return 1; }));
    // Faulty ones.
    Write(f.Path("N11E010.hgt"), srtm3.left(srtm3.size() - 2));
    Write(f.Path("N11E011.hgt"), QByteArray(1000, '\0'));
    Write(f.Path("N11E012.hgt.zip"), ZipBomb());
    Write(f.Path("N11E013.hgt.zip"), Zip({{"N11E013.hgt", srtm3}, {"N11E014.hgt", srtm3}}));
    Write(f.Path("N11E014.hgt.zip"), Zip({{"readme.txt", "no heights"}}));
    Write(f.Path("N11E015.hgt.gz"), srtm3);
    // Cut in the middle, but ending in the size of an SRTM3 file as a whole
    // gzip file does.
    QByteArray cut = Gzip(srtm3);
    cut.truncate(cut.size() / 2);
    cut.append(4, '\0');
    qToLittleEndian<quint32>(static_cast<quint32>(SrtmBytesOfSide(Srtm3Side)), cut.data() + cut.size() - 4);
    Write(f.Path("N11E016.hgt.gz"), cut);
    Write(f.Path("N11E017.hgt.zip"), QByteArray("not a zip at all"));
    Write(f.Path("N11E018.HGT"), srtm3);
    Write(f.Path("N11E018.hgt.zip"), Zip({{"N11E018.hgt", srtm3}}));
    Write(f.Path("heights.hgt"), srtm3);
    Write(f.Path("N11E019.dem"), srtm3);
    ASSERT_TRUE(QFile::link(f.Path("missing"), f.Path("N11E020.hgt")));

    f.folder->Refresh();
    f.folder->UnpackAll();
    struct Expected {
        const char* file;
        const char* reason;
    };
    const Expected skipped[] = {
        {"N11E010.hgt", "has 2884800 bytes, neither SRTM3 (2884802 bytes) nor SRTM1 (25934402 bytes)"},
        {"N11E011.hgt", "has 1000 bytes"},
        {"N11E012.hgt.zip", "does not unpack to the 2884802 bytes it announces"},
        {"N11E013.hgt.zip", "holds 2 .hgt files instead of one"},
        {"N11E014.hgt.zip", "holds 0 .hgt files instead of one"},
        {"N11E015.hgt.gz", "is no gzip file"},
        {"N11E016.hgt.gz", "does not unpack to the 2884802 bytes it announces, or is damaged"},
        {"N11E017.hgt.zip", "is no zip archive"},
        {"N11E018.hgt.zip", "N11E018.HGT covers the same square"},
        {"N11E019.dem", "the name is no SRTM name"},
        {"N11E020.hgt", "cannot be read"},
        {"heights.hgt", "the name is no SRTM name"},
    };
    const auto listed = f.folder->Skipped();
    ASSERT_EQ(listed.size(), std::size(skipped));
    for (std::size_t n = 0; n < listed.size(); ++n) {
        SCOPED_TRACE(skipped[n].file);
        EXPECT_EQ(QFileInfo(listed[n].Path).fileName(), QLatin1String(skipped[n].file));
        EXPECT_TRUE(listed[n].Reason.contains(QLatin1String(skipped[n].reason)))
            << listed[n].Reason.toStdString();
    }
    // One line for each, naming the file and the reason.
    ASSERT_EQ(f.lines.size(), static_cast<qsizetype>(std::size(skipped)));
    for (std::size_t n = 0; n < listed.size(); ++n) {
        const QString name = QLatin1Char('/') + QLatin1String(skipped[n].file) + QLatin1Char(' ');
        EXPECT_EQ(f.lines.filter(name).filter(listed[n].Reason).size(), 1) << skipped[n].file;
    }

    struct Usable {
        const char* file;
        int lon;
        int side;
    };
    // Ordered by name, upper case first.
    const Usable usable[] = {{"N10E010.hgt", 10, Srtm3Side},
                             {"N10E012.hgt.gz", 12, Srtm3Side},
                             {"N10E013.hgt", 13, Srtm1Side},
                             {"N11E018.HGT", 18, Srtm3Side},
                             {"n10e011.HGT.ZIP", 11, Srtm3Side}};
    const auto files = f.folder->Files();
    ASSERT_EQ(files.size(), std::size(usable));
    for (std::size_t n = 0; n < files.size(); ++n) {
        SCOPED_TRACE(usable[n].file);
        EXPECT_EQ(QFileInfo(files[n].Path).fileName(), QLatin1String(usable[n].file));
        EXPECT_EQ(files[n].Square.Lon, usable[n].lon);
        EXPECT_EQ(files[n].Side, usable[n].side);
        const auto samples = f.folder->Samples(files[n].Square);
        ASSERT_TRUE(samples);
        EXPECT_EQ(samples->Side(), usable[n].side);
        EXPECT_EQ(qFromBigEndian<std::int16_t>(samples->Data() + 2 * 600),
                  usable[n].side == Srtm3Side ? 100 : 1);
    }
    for (int lon = 10; lon <= 20; ++lon)
        EXPECT_EQ(f.folder->Covers({11, lon}), lon == 18) << lon;

    // Looking again tells nothing new; nor does a folder that changed only
    // by a new good file.
    f.folder->Refresh();
    Write(f.Path("N12E010.hgt"), srtm3);
    f.folder->Refresh();
    EXPECT_TRUE(f.folder->Covers({12, 10}));
    EXPECT_EQ(f.lines.size(), static_cast<qsizetype>(std::size(skipped)));
}

TEST(SrtmFolder, UnpacksAPackedFileOnceIntoTheCache)
{
    Folder f;
    Write(f.Path("N10E010.hgt.zip"),
          Zip({{"N10E010.hgt", MakeHgt(Srtm3Side, [](int r, int) { return r; })}}));
    f.folder->Refresh();
    ASSERT_TRUE(f.folder->Samples({10, 10}));
    const QFileInfoList cached = QDir(f.cache).entryInfoList(QDir::Files);
    ASSERT_EQ(cached.size(), 1);
    const QDateTime unpacked = cached.front().lastModified();
    // A second folder over the same files (the next start) uses the copy.
    SrtmFolder again(f.dir, f.cache, {});
    again.Refresh();
    const auto samples = again.Samples({10, 10});
    ASSERT_TRUE(samples);
    EXPECT_EQ(qFromBigEndian<std::int16_t>(samples->Data() + 2 * Srtm3Side * 7), 7);
    const QFileInfoList after = QDir(f.cache).entryInfoList(QDir::Files);
    ASSERT_EQ(after.size(), 1);
    EXPECT_EQ(after.front().lastModified(), unpacked);
}

TEST(SrtmFolder, AMissingFolderCoversNothing)
{
    SrtmFolder folder(QStringLiteral("/nonexistent/elevation"), QStringLiteral("/nonexistent/cache"), {});
    folder.Refresh();
    EXPECT_TRUE(folder.Files().empty());
    EXPECT_TRUE(folder.Skipped().empty());
    EXPECT_FALSE(folder.Samples({0, 0}));
}

// ---- tiles ----

// Elevation tile 41, 96 spans 8..10 N, 10..12 E.
constexpr TileId Tile8N10E{TileKind::Elevation, 41, 96};

QByteArray ReadTile(const Folder& f, int under, SrtmTileStats* stats = nullptr)
{
    SrtmElevationSource source(f.folder, std::make_unique<FlatSource>(under));
    QByteArray data;
    SrtmTileStats local;
    EXPECT_EQ(source.Read(Tile8N10E, data, stats ? *stats : local), TileReadStatus::Complete);
    return data;
}

TEST(SrtmTile, BlendsIntoTheReliefAtTheEdgeOfTheCoveredArea)
{
    // One square, 9..10 N 10..11 E (the tile's north-west one), at 500 m;
    // the relief around it is 200 m.
    Folder f;
    Write(f.Path("N09E010.hgt"), MakeHgt(Srtm3Side, [](int, int) { return 500; }));
    f.folder->Refresh();
    SrtmTileStats stats;
    const auto words = Words(ReadTile(f, 200, &stats));
    auto at = [&](int r, int c) {
        return DecodeElevationWord(words[static_cast<std::size_t>(r) * DemSide + c]);
    };
    // Everywhere on or outside the square's edge: the relief, untouched.
    for (int r = 0; r < DemSide; ++r)
        for (int c = 0; c < DemSide; ++c) {
            if (r > 0 && r < 240 && c > 0 && c < 240)
                continue;
            ASSERT_EQ(at(r, c).Height, 200) << r << ", " << c;
            ASSERT_FALSE(at(r, c).Accurate);
        }
    // Inside: 300 m more at the band's inner edge and beyond, in a straight
    // ramp across the band, measured from the nearest edge.
    for (int r = 1; r < 240; ++r)
        for (int c = 1; c < 240; ++c) {
            const int d = std::min({r, c, 240 - r, 240 - c});
            const double expected = 200 + 300.0 * std::min(d, SrtmBandSamples) / SrtmBandSamples;
            ASSERT_NEAR(at(r, c).Height, expected, 0.5) << r << ", " << c;
            ASSERT_EQ(at(r, c).Accurate, d >= SrtmBandSamples) << r << ", " << c;
        }
    EXPECT_EQ(stats.FromSrtm, 239 * 239);
    EXPECT_EQ(stats.Accurate, (239 - 2 * (SrtmBandSamples - 1)) * (239 - 2 * (SrtmBandSamples - 1)));
}

TEST(SrtmTile, NeighbouringFilesOfEitherResolutionJoinWithoutABand)
{
    // Three squares: the tile's north-west (SRTM3) and north-east (SRTM1)
    // ones and the one north of the north-west square, in the next tile
    // (SRTM3). All at 500 m, so every window's mean is 500 whatever squares
    // and resolutions it spans.
    Folder f;
    Write(f.Path("N09E010.hgt"), MakeHgt(Srtm3Side, [](int, int) { return 500; }));
    Write(f.Path("N09E011.hgt"), MakeHgt(Srtm1Side, [](int, int) { return 500; }));
    Write(f.Path("N10E010.hgt"), MakeHgt(Srtm3Side, [](int, int) { return 500; }));
    f.folder->Refresh();
    const auto words = Words(ReadTile(f, 200));
    auto at = [&](int r, int c) {
        return DecodeElevationWord(words[static_cast<std::size_t>(r) * DemSide + c]);
    };
    // Across the join of the two squares of the tile, at the band's depth
    // from their north and south edges: no band, all accurate.
    for (int c = SrtmBandSamples; c <= 480 - SrtmBandSamples; ++c) {
        ASSERT_EQ(at(120, c).Height, 500) << c;
        ASSERT_TRUE(at(120, c).Accurate) << c;
    }
    // The tile's north edge over the north-west square borders the covered
    // square of the next tile: accurate away from the uncovered corners.
    for (int c = SrtmBandSamples; c <= 240 - SrtmBandSamples; ++c) {
        ASSERT_EQ(at(0, c).Height, 500) << c;
        ASSERT_TRUE(at(0, c).Accurate) << c;
    }
    // Over the north-east square the next tile has no file: the edge is
    // relief.
    EXPECT_EQ(at(0, 360).Height, 200);
    EXPECT_FALSE(at(0, 360).Accurate);
}

TEST(SrtmTile, NoDataSamplesAreFilledFromTheRelief)
{
    // SRTM3 samples 600..699 of rows 600..699 have no data: the windows of
    // tile samples 121..139 (rows and columns) lie wholly in the hole,
    // those of 120 and 140 partly.
    Folder f;
    Write(f.Path("N09E010.hgt"), MakeHgt(Srtm3Side, [](int r, int c) {
              return r >= 600 && r < 700 && c >= 600 && c < 700 ? SrtmNoData : 500;
          }));
    f.folder->Refresh();
    const auto words = Words(ReadTile(f, 200));
    auto at = [&](int r, int c) {
        return DecodeElevationWord(words[static_cast<std::size_t>(r) * DemSide + c]);
    };
    EXPECT_EQ(at(130, 130).Height, 200);
    EXPECT_FALSE(at(130, 130).Accurate);
    // Window of sample 120: lattice 598..602, of which 600..602 are holes.
    EXPECT_NEAR(at(120, 130).Height, 500 * 2.0 / 5 + 200 * 3.0 / 5, 0.5);
    EXPECT_FALSE(at(120, 130).Accurate);
    EXPECT_NEAR(at(120, 120).Height, 500 * 16.0 / 25 + 200 * 9.0 / 25, 0.5);
    EXPECT_EQ(at(119, 130).Height, 500);
    EXPECT_TRUE(at(119, 130).Accurate);
}

TEST(SrtmTile, AFileThatFailsToUnpackLeavesTheReliefAndIsToldOnce)
{
    Folder f;
    Write(f.Path("N09E010.hgt.zip"), ZipBomb());
    // The bomb names N20E020.hgt inside; the square is the file's own.
    f.folder->Refresh();
    EXPECT_TRUE(f.folder->Covers({9, 10}));
    SrtmTileStats stats;
    const auto words = Words(ReadTile(f, 200, &stats));
    EXPECT_EQ(stats.FromSrtm, 0);
    for (const std::int16_t word : words)
        ASSERT_EQ(DecodeElevationWord(word).Height, 200);
    EXPECT_FALSE(f.folder->Covers({9, 10}));
    ReadTile(f, 200);
    ASSERT_EQ(f.lines.size(), 1);
    EXPECT_TRUE(f.lines.front().contains(QLatin1String("N09E010.hgt.zip")));
    EXPECT_TRUE(f.lines.front().contains(QLatin1String("does not unpack")));
}

TEST(SrtmTile, TilesWithoutFilesComeFromTheWrappedSource)
{
    Folder f;
    Write(f.Path("N50E010.hgt"), MakeHgt(Srtm3Side, [](int, int) { return 500; }));
    f.folder->Refresh();
    SrtmElevationSource source(f.folder, std::make_unique<FlatSource>(200));
    QByteArray data;
    SrtmTileStats stats;
    EXPECT_EQ(source.Read(Tile8N10E, data, stats), TileReadStatus::Complete);
    EXPECT_EQ(stats.FromSrtm, 0);
    QByteArray flat;
    FlatSource(200).Read(Tile8N10E, flat);
    EXPECT_EQ(data, flat);
    // Without a wrapped source only covered tiles exist.
    SrtmElevationSource alone(f.folder, nullptr);
    EXPECT_FALSE(alone.Exists(Tile8N10E));
    EXPECT_TRUE(alone.Exists({TileKind::Elevation, 20, 96}));  // 50..52 N, 10..12 E
    EXPECT_FALSE(alone.Exists({TileKind::Imagery, 21, 64}));
    EXPECT_EQ(alone.Read({TileKind::Elevation, 20, 96}, data), TileReadStatus::Complete);
    // The rest of that tile is void.
    EXPECT_EQ(KindOfWord(Words(data)[0]), SampleKind::Void);
}

}  // namespace
}  // namespace tiles
