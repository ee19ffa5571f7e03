/*
 * Tests how tiles reach their readers: zlib inflation of stored bytes, a stored-tile source over a
 * name-keyed store, elevation tiles generated from a global height grid, and a chain that asks its
 * sources in the order they were appended. Stored tiles are found by names made of a three-letter
 * kind and a three-digit row and column, such as CIT054056, and are inflated on read, with Damaged
 * reported when a stream is cut or short. Generated elevation comes from a grid loaded lazily by a
 * callable, and the tests check that this load runs once even when several threads read at once.
 */
#include <gtest/gtest.h>

#include <zlib.h>
#include <QByteArray>
#include <QFile>
#include <atomic>
#include <map>
#include <string>
#include <thread>

#include "tile_fixture.h"
#include "tiles/tile_elevation.h"
#include "tiles/tile_elevation_generator.h"
#include "tiles/tile_generated_sources.h"
#include "tiles/tile_imagery.h"
#include "tiles/tile_inflate.h"
#include "tiles/tile_places.h"
#include "tiles/tile_stored_source.h"

namespace tiles {
namespace {

QByteArray Compress(const QByteArray& data)
{
    // compressBound gives the largest size the stream can take; compress2 then lowers size to the
    // bytes actually written, so the buffer is trimmed to that length below.
    uLongf size = compressBound(static_cast<uLong>(data.size()));
    QByteArray out(static_cast<qsizetype>(size), '\0');
    compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(data.constData()),
              static_cast<uLong>(data.size()), 6);
    out.resize(static_cast<qsizetype>(size));
    return out;
}

// Bytes that do not compress to nothing: a pattern with some variety.
QByteArray Sample(int size)
{
    QByteArray data(size, '\0');
    for (int i = 0; i < size; ++i)
        data[i] = static_cast<char>((i * 7919) >> 5);
    return data;
}

TEST(Inflate, WholeStream)
{
    const QByteArray data = Sample(100000);
    // The second argument is the expected size and the third is the limit on output; an expected
    // size of 0 still yields the whole stream.
    const InflateResult r = InflateZlib(Compress(data), 0, 1 << 20);
    EXPECT_TRUE(r.Complete);
    EXPECT_EQ(r.Data, data);
    // The expected size exactly, and a wrong guess, make no difference.
    EXPECT_EQ(InflateZlib(Compress(data), 100000, 100000).Data, data);
    EXPECT_TRUE(InflateZlib(Compress(data), 100000, 100000).Complete);
    // A guess of 17 bytes against 100000 still gives all of the data, so the expected size only
    // sizes the first buffer and never caps the output.
    EXPECT_EQ(InflateZlib(Compress(data), 17, 1 << 20).Data, data);
}

TEST(Inflate, FaultyStreamsKeepWhatWasReadAndNeverClaimSuccess)
{
    const QByteArray data = Sample(200000);
    const QByteArray stream = Compress(data);
    QByteArray flipped = stream;
    // Inverting 16 bytes in the middle of the stream corrupts the compressed blocks after the
    // first half.
    for (qsizetype i = stream.size() / 2; i < stream.size() / 2 + 16; ++i)
        flipped[i] = static_cast<char>(~flipped[i]);
    struct Case {
        const char* What;
        QByteArray Stream;
    };
    const Case cases[] = {
        {"cut in half", stream.left(stream.size() / 2)},
        {"cut before the checksum", stream.left(stream.size() - 4)},
        {"bytes flipped", flipped},
        {"not zlib at all", QByteArray("this is no zlib stream")},
        {"empty", QByteArray()},
        {"header only", stream.left(2)},
    };
    for (const auto& c : cases) {
        const InflateResult r = InflateZlib(c.Stream, data.size(), 1 << 20);
        EXPECT_FALSE(r.Complete) << c.What;
        // Whatever the fault, a result never grows past the real data, and Complete stays false in
        // every case.
        EXPECT_LE(r.Data.size(), data.size()) << c.What;
    }
    // A stream cut short yields a true beginning of the data.
    const InflateResult half = InflateZlib(stream.left(stream.size() / 2), data.size(), 1 << 20);
    EXPECT_GT(half.Data.size(), 0);
    EXPECT_EQ(half.Data, data.left(half.Data.size()));
}

TEST(Inflate, OutputStopsAtTheLimit)
{
    const QByteArray zeros(5000000, '\0');  // compresses to a few kilobytes
    // Five million zeros against a one-million limit: output stops at exactly the limit and is
    // reported incomplete, while a limit equal to the true size, as in the next call, counts as
    // complete.
    const InflateResult r = InflateZlib(Compress(zeros), 0, 1000000);
    EXPECT_FALSE(r.Complete);
    EXPECT_EQ(r.Data.size(), 1000000);
    const InflateResult exact = InflateZlib(Compress(zeros), 0, 5000000);
    EXPECT_TRUE(exact.Complete);
    EXPECT_EQ(exact.Data.size(), 5000000);
}

// A store of named stored tiles, counting lookups.
struct FakeStore {
    std::map<std::string, QByteArray> Tiles;
    // The first callable answers whether a name exists, true only for a present and non-empty
    // entry; the second returns the stored bytes, or an empty array for an unknown name.
    TileStore Store()
    {
        return {[this](std::string_view name) {
                    const auto it = Tiles.find(std::string(name));
                    return it != Tiles.end() && !it->second.isEmpty();
                },
                [this](std::string_view name) {
                    const auto it = Tiles.find(std::string(name));
                    return it == Tiles.end() ? QByteArray() : it->second;
                }};
    }
};

TEST(StoredTiles, InflatedWhenRead)
{
    FakeStore store;
    store.Tiles["CIT054056"] = Fixture("CIT054056.zlib");
    // An empty entry counts as no tile, so Exists for the Features kind at (54, 56) is false.
    store.Tiles["POI054056"] = QByteArray();  // present but empty: no tile
    const StoredTileSource source(store.Store());
    EXPECT_TRUE(source.Exists({TileKind::Cities, 54, 56}));
    EXPECT_FALSE(source.Exists({TileKind::Features, 54, 56}));
    EXPECT_FALSE(source.Exists({TileKind::Cities, 54, 57}));

    QByteArray data;
    ASSERT_EQ(source.Read({TileKind::Cities, 54, 56}, data), TileReadStatus::Complete);
    EXPECT_EQ(data, Fixture("places_three_records.bin"));
    EXPECT_EQ(DecodePlaceTile(data).size(), 3u);
    EXPECT_EQ(source.Read({TileKind::Cities, 1, 1}, data), TileReadStatus::Missing);
    // A read of a missing tile also clears the output array.
    EXPECT_TRUE(data.isEmpty());
}

TEST(StoredTiles, DamagedTilesAreReportedAndStillDecoded)
{
    FakeStore store;
    // An elevation tile that inflates short: a whole stream, but of 3 words.
    store.Tiles["DEM010010"] = Compress(QByteArray("\x88\x13\x88\x53\x00\x00", 6));
    // A city tile whose stream is cut: the whole records before the cut stay.
    const QByteArray records = Fixture("places_three_records.bin").repeated(200);
    const QByteArray stream = Compress(records);
    // Keeping two thirds of a stream of 600 records, all from the fixture, leaves more than 3 and
    // fewer than 600 whole records after decoding.
    store.Tiles["CIT010010"] = stream.left(stream.size() * 2 / 3);
    const StoredTileSource source(store.Store());

    QByteArray data;
    ASSERT_EQ(source.Read({TileKind::Elevation, 10, 10}, data), TileReadStatus::Damaged);
    const auto words = DecodeElevationTile(data);
    EXPECT_EQ(DecodeElevationWord(words[0]).Height, 4000);
    EXPECT_TRUE(DecodeElevationWord(words[0]).Accurate);
    EXPECT_FALSE(DecodeElevationWord(words[1]).Accurate);
    EXPECT_EQ(DecodeElevationWord(words[2]).Height, -1000);
    EXPECT_EQ(words[3], VoidWord);
    EXPECT_EQ(words.back(), VoidWord);

    ASSERT_EQ(source.Read({TileKind::Cities, 10, 10}, data), TileReadStatus::Damaged);
    const auto places = DecodePlaceTile(data);
    EXPECT_GT(places.size(), 3u);
    EXPECT_LT(places.size(), 600u);
    for (const CityData& place : places)
        ASSERT_EQ(place.Country, "BO");
}

// A small global grid: n samples per degree, heights from a function of
// (row from the south, column from longitude 0).
template <typename F>
std::shared_ptr<const ElevationGrid> MakeGrid(int n, F height)
{
    auto grid = std::make_shared<ElevationGrid>();
    grid->SamplesPerDegree = n;
    // Heights are stored row-major with Rows() and Cols() set by SamplesPerDegree, so sample (r,
    // c) sits at r * Cols() + c.
    grid->Heights.resize(static_cast<std::size_t>(grid->Rows()) * grid->Cols());
    for (int r = 0; r < grid->Rows(); ++r)
        for (int c = 0; c < grid->Cols(); ++c)
            grid->Heights[static_cast<std::size_t>(r) * grid->Cols() + c] =
                static_cast<std::int16_t>(height(r, c));
    return grid;
}

std::int16_t WordAt(const QByteArray& tile, int r, int c)
{
    // Each sample is a little-endian 16-bit word, and a row holds DemSide samples.
    const auto* p = reinterpret_cast<const unsigned char*>(tile.constData()) + 2 * (r * DemSide + c);
    return static_cast<std::int16_t>(p[0] | (p[1] << 8));
}

TEST(GeneratedElevation, LevelGroundAndSea)
{
    struct Case {
        int Height;
        std::uint16_t Word;
    };
    const Case cases[] = {
        {500, 0x4000 | 1500}, {1, 0x4000 | 1001}, {0, 0x8000}, {-3000, 0x8000}, {20000, 0x7FFF},
    };
    for (const auto& c : cases) {
        const auto grid = MakeGrid(1, [&](int, int) { return c.Height; });
        for (const auto& [row, col] : {std::pair{54, 56}, std::pair{1, 1}, std::pair{90, 180}}) {
            const QByteArray tile = GenerateElevationTile(*grid, row, col);
            ASSERT_EQ(tile.size(), DemBytes);
            // Every 97th word is checked, on an ordinary tile and on the tiles at both corners of
            // the grid.
            for (int i = 0; i < DemWords; i += 97)
                ASSERT_EQ(static_cast<std::uint16_t>(WordAt(tile, i / DemSide, i % DemSide)), c.Word)
                    << "height " << c.Height << " sample " << i;
        }
    }
}

TEST(GeneratedElevation, GridPointsAreKeptAndPlacedRightWayRound)
{
    // One peak of 3000 m at 16 S 70 W (grid row 74 from the south, column
    // 290 east of longitude 0), sea everywhere else.
    const auto grid = MakeGrid(1, [](int r, int c) { return r == 74 && c == 290 ? 3000 : -100; });
    // In DEM054056 (16..18 S, 70..68 W) that is the north-west corner.
    const QByteArray tile = GenerateElevationTile(*grid, 54, 56);
    const ElevationSample peak = DecodeElevationWord(WordAt(tile, 0, 0));
    EXPECT_EQ(peak.Height, 3000);
    EXPECT_FALSE(peak.Accurate);
    EXPECT_EQ(KindOfWord(WordAt(tile, 0, 0)), SampleKind::Filled);
    // Half a degree south or east the slope still stands above the sea; a
    // whole degree away lie the neighbouring grid points, all sea.
    EXPECT_GT(DecodeElevationWord(WordAt(tile, 120, 0)).Height, 1000);
    EXPECT_GT(DecodeElevationWord(WordAt(tile, 0, 120)).Height, 1000);
    for (const auto& [r, c] : {std::pair{240, 0}, std::pair{0, 240}, std::pair{480, 0}, std::pair{0, 480},
                               std::pair{480, 480}, std::pair{240, 240}})
        EXPECT_EQ(WordAt(tile, r, c), VoidWord) << r << "," << c;
    // The tiles north and west of it hold the same peak on their edges.
    EXPECT_EQ(WordAt(GenerateElevationTile(*grid, 53, 56), 480, 0), WordAt(tile, 0, 0));
    EXPECT_EQ(WordAt(GenerateElevationTile(*grid, 54, 55), 0, 480), WordAt(tile, 0, 0));
}

TEST(GeneratedElevation, SlopesAreInterpolatedExactly)
{
    // Heights rising 10 m a grid row northwards and 1 m a column eastwards:
    // the cubic reproduces a plane, away from the poles and the seam at 0.
    const int n = 12;
    // The c % 2000 keeps heights inside 16 bits; the columns of this tile, 216 to 240 at 12 a
    // degree, stay below 2000, so here the grid is a true plane.
    const auto grid = MakeGrid(n, [](int r, int c) { return 100 + 2 * r + c % 2000; });
    const QByteArray tile = GenerateElevationTile(*grid, 54, 100);  // 16..18 S, 18..20 E
    for (int r = 0; r <= 480; r += 37) {
        for (int c = 0; c <= 480; c += 41) {
            const double lat = -16.0 - r / 240.0;
            const double lon = 18.0 + c / 240.0;
            // For r = 0 and c = 0 (16 S, 18 E) this gives 100 + 2 * 74 * 12 + 18 * 12 = 2092 m.
            const double expected = 100 + 2 * (lat + 90) * n + lon * n;
            // Within the rounding to whole metres.
            ASSERT_NEAR(DecodeElevationWord(WordAt(tile, r, c)).Height, expected, 0.5 + 1e-6)
                << r << "," << c;
        }
    }
}

TEST(GeneratedElevation, NeighboursShareTheirEdgesExactly)
{
    // A rough grid, so that any difference in the edge computation shows.
    const auto grid = MakeGrid(3, [](int r, int c) { return (r * 7919 + c * 104729) % 4000 - 500; });
    struct Case {
        int Row, Col;
    };
    for (const Case t : {Case{54, 56}, Case{1, 1}, Case{89, 179}, Case{45, 90}}) {
        const QByteArray here = GenerateElevationTile(*grid, t.Row, t.Col);
        const QByteArray south = GenerateElevationTile(*grid, t.Row + 1, t.Col);
        // t.Col % 180 + 1 wraps column 180 round to 1, though the cases here stop at 179; the seam
        // itself is checked after the loop.
        const QByteArray east = GenerateElevationTile(*grid, t.Row, t.Col % 180 + 1);
        for (int i = 0; i < DemSide; ++i) {
            // The south edge of one tile (row 480) must match row 0 of the tile below it word for
            // word, and the east edge must likewise match the next tile's west edge.
            ASSERT_EQ(WordAt(here, 480, i), WordAt(south, 0, i)) << t.Row << "," << t.Col << " column " << i;
            ASSERT_EQ(WordAt(here, i, 480), WordAt(east, i, 0)) << t.Row << "," << t.Col << " row " << i;
        }
    }
    // Tile column 180 meets tile column 1 across the 180th meridian.
    const QByteArray last = GenerateElevationTile(*grid, 30, 180);
    const QByteArray first = GenerateElevationTile(*grid, 30, 1);
    for (int i = 0; i < DemSide; ++i)
        ASSERT_EQ(WordAt(last, i, 480), WordAt(first, i, 0)) << "row " << i;
}

TEST(GeneratedElevation, RejectsBadInput)
{
    const auto grid = MakeGrid(1, [](int, int) { return 1; });
    // Tile rows run 1 to 90 and columns 1 to 180; a grid one height short of its size is refused
    // as well.
    EXPECT_THROW(GenerateElevationTile(*grid, 0, 1), std::invalid_argument);
    EXPECT_THROW(GenerateElevationTile(*grid, 91, 1), std::invalid_argument);
    EXPECT_THROW(GenerateElevationTile(*grid, 1, 181), std::invalid_argument);
    ElevationGrid cut = *grid;
    cut.Heights.pop_back();
    EXPECT_THROW(GenerateElevationTile(cut, 1, 1), std::invalid_argument);
}

TEST(Etopo5Stream, OnlyAWholeGridIsTaken)
{
    // At 12 samples a degree the grid holds 180 * 12 + 1 = 2161 rows by 360 * 12 = 4320 columns of
    // little-endian words.
    const int count = 2161 * 4320;
    QByteArray raw(count * 2, '\0');
    raw[0] = '\x34';  // 0x1234 = 4660 m at the south pole, longitude 0
    raw[1] = '\x12';
    raw[2 * (2160 * 4320 + 1)] = '\xFF';  // -1 m at the north pole, 1/12 E
    raw[2 * (2160 * 4320 + 1) + 1] = '\xFF';
    const auto grid = Etopo5GridFromZlib(Compress(raw));
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->SamplesPerDegree, 12);
    EXPECT_EQ(grid->Heights[0], 4660);
    EXPECT_EQ(grid->Heights[2160 * 4320 + 1], -1);
    // One sample short, two bytes over, a truncated stream and no input all give nullptr, so only
    // an exact grid is accepted.
    EXPECT_EQ(Etopo5GridFromZlib(Compress(raw.left(raw.size() - 2))), nullptr);
    EXPECT_EQ(Etopo5GridFromZlib(Compress(raw + "xx")), nullptr);
    EXPECT_EQ(Etopo5GridFromZlib(Compress(raw).chopped(10)), nullptr);
    EXPECT_EQ(Etopo5GridFromZlib({}), nullptr);
}

TEST(TileChain, StoredTilesComeFirstThenTheGeneratedWorld)
{
    FakeStore store;
    QByteArray stored(DemBytes, '\0');  // every word 0: -1000 m, accurate
    store.Tiles["DEM054056"] = Compress(stored);
    store.Tiles["CIT054056"] = Fixture("CIT054056.zlib");
    std::atomic<int> gridLoads = 0;
    TileChain chain;
    // The stored source is appended first, so where both have a tile the stored bytes win and the
    // grid fills only what the store lacks.
    chain.Append(std::make_unique<StoredTileSource>(store.Store()));
    chain.Append(std::make_unique<GeneratedElevationSource>([&] {
        ++gridLoads;
        return MakeGrid(1, [](int, int) { return 250; });
    }));

    QByteArray data;
    EXPECT_TRUE(chain.Exists("DEM054056"));
    // A lowercase name reads the same tile, so tile names are matched regardless of case.
    EXPECT_EQ(chain.Read("dem054056", data), TileReadStatus::Complete);
    EXPECT_EQ(data, stored);
    EXPECT_TRUE(chain.Exists("DEM054057"));
    EXPECT_EQ(chain.Read("DEM054057", data), TileReadStatus::Complete);
    EXPECT_EQ(DecodeElevationWord(WordAt(data, 100, 100)).Height, 250);
    EXPECT_EQ(chain.Read("CIT054056", data), TileReadStatus::Complete);
    EXPECT_EQ(DecodePlaceTile(data).front().Name, "La Paz");

    // No source makes imagery or other places here; names of no tile exist nowhere.
    for (const char* missing : {"SAT036037", "CIT054057", "POI054056", "DEM091001", "ETOPO5", ""}) {
        EXPECT_FALSE(chain.Exists(missing)) << missing;
        data = "stale";
        EXPECT_EQ(chain.Read(missing, data), TileReadStatus::Missing) << missing;
        EXPECT_TRUE(data.isEmpty()) << missing;
    }
    // The grid callable runs once for all the calls above, including the reads that found nothing.
    EXPECT_EQ(gridLoads, 1);
}

TEST(TileChain, ElevationBlocksComeFromTheSourceThatHasTheTile)
{
    FakeStore store;
    QByteArray stored(DemBytes, '\0');  // every word 0: -1000 m, accurate
    store.Tiles["DEM054056"] = Compress(stored);
    TileChain chain;
    chain.Append(std::make_unique<StoredTileSource>(store.Store()));
    chain.Append(
        std::make_unique<GeneratedElevationSource>([] { return MakeGrid(1, [](int, int) { return 250; }); }));
    const ElevationBlock block{470, 3, 11, 7};
    const std::size_t size = 11 * 7;
    std::vector<std::int16_t> words;
    EXPECT_EQ(chain.ReadBlock("DEM054056", block, words), TileReadStatus::Complete);
    EXPECT_EQ(words, std::vector<std::int16_t>(size, 0));
    EXPECT_EQ(chain.ReadBlock("DEM054057", block, words), TileReadStatus::Complete);
    // 250 m from the grid shows up as the filled bit with 1250, the same encoding as a whole
    // generated tile.
    EXPECT_EQ(words, std::vector<std::int16_t>(size, static_cast<std::int16_t>(DemFilledBit | 1250)));
    for (const char* missing : {"SAT036037", "DEM091001", ""}) {
        // Starting from three words of the wrong size, a missing tile still leaves exactly
        // block-sized output, all VoidWord.
        words.assign(3, 1);
        EXPECT_EQ(chain.ReadBlock(missing, block, words), TileReadStatus::Missing) << missing;
        EXPECT_EQ(words, std::vector<std::int16_t>(size, VoidWord)) << missing;
    }
}

TEST(TileChain, GeneratedWorldWithoutItsInputHasNoTiles)
{
    TileChain chain;
    // Loaders that return nullptr leave their sources with no tiles at all instead of failing.
    chain.Append(std::make_unique<GeneratedElevationSource>([] { return nullptr; }));
    chain.Append(std::make_unique<GeneratedImagerySource>([] { return nullptr; }));
    QByteArray data;
    EXPECT_FALSE(chain.Exists("DEM054056"));
    EXPECT_FALSE(chain.Exists("SAT036037"));
    EXPECT_EQ(chain.Read("DEM054056", data), TileReadStatus::Missing);
}

TEST(TileChain, InputIsPreparedOnceForManyThreads)
{
    std::atomic<int> loads = 0;
    const GeneratedElevationSource source([&] {
        ++loads;
        // The sleep keeps the first load running while the other threads arrive, so a second load
        // would show in the count.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        return MakeGrid(1, [](int r, int) { return r * 10; });
    });
    std::vector<QByteArray> tiles(4);
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i)
        threads.emplace_back([&, i] { source.Read({TileKind::Elevation, 54, 56}, tiles[i]); });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(loads, 1);
    for (const QByteArray& tile : tiles) {
        EXPECT_EQ(tile.size(), DemBytes);
        EXPECT_EQ(tile, tiles[0]);
    }
}

}  // namespace
}  // namespace tiles
