// Online tile sources against a tile server the test runs on 127.0.0.1:
// how answers of every kind are taken, the engine's tiles made from web
// tiles, the disk cache, and flying on without the network.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>
#include <QDir>
#include <QTemporaryDir>
#include <QtEndian>
#include <csignal>
#include <cstdio>

#include <filesystem>
#include <memory>

#include "support/tile_server.h"
#include "tiles/http_fetch.h"
#include "tiles/online_source.h"
#include "tiles/tile_disk_cache.h"
#include "tiles/tile_elevation.h"
#include "tiles/tile_imagery.h"
#include "tiles/tile_reading.h"
#include "tiles/web_tile_store.h"

namespace tiles {
namespace {

using testsupport::HttpAnswer;
using testsupport::PngTile;
using testsupport::TileServer;

// The short timeout and pause make failing cases end fast. Two retries mean three attempts in all,
// which is where the counts of 3 below come from. The long HostRetry keeps a host that proved
// unreachable resting for the rest of a test.
FetchOptions QuickOptions()
{
    FetchOptions options;
    options.Timeout = std::chrono::milliseconds(400);
    options.Retries = 2;
    options.FirstPause = std::chrono::milliseconds(5);
    options.HostRetry = std::chrono::milliseconds(60000);
    options.UserAgent = "Veltrano/1.2 (test)";
    return options;
}

QUrl At(const TileServer& server, const char* path)
{
    return QUrl(server.Base() + QLatin1String(path));
}

TEST(HttpFetch, EachKindOfAnswer)
{
    // A 5 MiB body that the fetcher is expected to report as TooLarge. It is declared before the
    // server because the handler captures it by reference.
    const QByteArray big(5 * 1024 * 1024, 'x');
    TileServer server([&](const QString& path, const QByteArray&) {
        if (path == QLatin1String("/ok"))
            return HttpAnswer{200, "tile", {{"Cache-Control", "max-age=60"}, {"ETag", "\"e1\""}}};
        if (path == QLatin1String("/missing"))
            return HttpAnswer{404, "no"};
        if (path == QLatin1String("/error"))
            return HttpAnswer{500, "oops"};
        if (path == QLatin1String("/forbidden"))
            return HttpAnswer{403, "no"};
        // Each attempt waits 3000 ms against a 400 ms timeout, so all three attempts time out and
        // the outcome is Unreachable.
        if (path == QLatin1String("/slow"))
            return HttpAnswer{200, "late", {}, 3000};
        if (path == QLatin1String("/big"))
            return HttpAnswer{200, big};
        // Half of the 100000 bytes are sent and then the connection is reset; this counts as a
        // lost connection and is retried.
        if (path == QLatin1String("/cut"))
            return HttpAnswer{200, QByteArray(100000, 'y'), {}, 0, true};
        return HttpAnswer{404, {}};
    });
    struct Case {
        const char* Path;
        FetchOutcome Outcome;
        int Requests;  // what reached the server: retries only for 5xx and lost connections
    };
    // Traced against two retries: 500, the cut body and the slow answer each reach the server 1 +
    // 2 = 3 times, while 404, 403 and the oversized body are not retried.
    const Case cases[] = {
        {"/ok", FetchOutcome::Ok, 1},
        {"/missing", FetchOutcome::NotFound, 1},
        {"/error", FetchOutcome::Failed, 3},
        {"/forbidden", FetchOutcome::Failed, 1},
        {"/big", FetchOutcome::TooLarge, 1},
        {"/cut", FetchOutcome::Unreachable, 3},
        {"/slow", FetchOutcome::Unreachable, 3},
    };
    for (const Case& c : cases) {
        // A fetcher each: an unreachable answer rests the host for the next.
        HttpFetcher fetcher(QuickOptions());
        const auto replies = fetcher.FetchAll({{At(server, c.Path)}});
        ASSERT_EQ(replies.size(), 1u);
        EXPECT_EQ(replies[0].Outcome, c.Outcome) << c.Path << ": " << qPrintable(replies[0].Error);
        // RequestsFor counts over the server's whole life; each path appears once in the table, so
        // the counts stay separate.
        EXPECT_EQ(server.RequestsFor(QLatin1String(c.Path)), c.Requests) << c.Path;
    }
    // This fetches /ok a second time; its per-path count is no longer checked, so the second
    // request does not matter.
    HttpFetcher fetcher(QuickOptions());
    const auto ok = fetcher.FetchAll({{At(server, "/ok")}});
    EXPECT_EQ(ok[0].Body, "tile");
    EXPECT_EQ(ok[0].ETag, "\"e1\"");
    // max-age=60 puts the expiry 60 s after the moment of the fetch; 5 s of slack allows for the
    // time the test takes.
    EXPECT_NEAR(static_cast<double>(ok[0].Expires), QDateTime::currentSecsSinceEpoch() + 60.0, 5.0);
    // FetchAll has returned, so the last request the server saw is this /ok fetch.
    EXPECT_TRUE(server.LastRequest().contains("User-Agent: Veltrano/1.2"));
}

TEST(HttpFetch, AtMostFourRequestsToAHostAtOnce)
{
    // Every answer waits 60 ms, so requests overlap, and the server's peak of open connections
    // shows how many the fetcher runs at once.
    TileServer server([](const QString&, const QByteArray&) { return HttpAnswer{200, "t", {}, 60}; });
    HttpFetcher fetcher(QuickOptions());
    std::vector<FetchRequest> requests;
    for (int i = 0; i < 12; ++i)
        requests.push_back({QUrl(server.Base() + QStringLiteral("/t%1").arg(i))});
    const auto replies = fetcher.FetchAll(requests);
    for (const FetchReply& reply : replies)
        EXPECT_EQ(reply.Outcome, FetchOutcome::Ok);
    EXPECT_EQ(server.Requests(), 12);
    EXPECT_LE(server.MostAtOnce(), 4);
    // The lower bound shows the requests did run side by side and not one after another.
    EXPECT_GE(server.MostAtOnce(), 2);
}

TEST(HttpFetch, AnUnreachableHostIsLeftAloneForAWhile)
{
    // The server is made on the heap so it can be destroyed while its URL is kept.
    auto server =
        std::make_unique<TileServer>([](const QString&, const QByteArray&) { return HttpAnswer{}; });
    const QUrl url = At(*server, "/t");
    server.reset();  // nobody listens on the port any more
    FetchOptions options = QuickOptions();
    HttpFetcher fetcher(options);
    // The connection is refused, so the outcome is Unreachable and the host rests for HostRetry.
    EXPECT_EQ(fetcher.FetchAll({{url}})[0].Outcome, FetchOutcome::Unreachable);
    EXPECT_TRUE(fetcher.IsHostResting(url.host()));

    // With a HostRetry of zero the rest ends at once, so the host is not resting even right after
    // the failure.
    options.HostRetry = std::chrono::milliseconds(0);
    HttpFetcher eager(options);
    eager.FetchAll({{url}});
    EXPECT_FALSE(eager.IsHostResting(url.host()));
}

TEST(HttpFetch, CachingHeaders)
{
    struct Case {
        const char* CacheControl;
        const char* Expires;
        std::int64_t Expected;
        bool Store;
    };
    // A fixed now makes every expected expiry exact.
    const std::int64_t now = 1'700'000'000;
    // max-age wins over Expires (now + 10, not 2037). no-cache expires at once but is still
    // stored, while no-store is not stored. An Expires that cannot be parsed counts as now, and
    // with neither header the expiry is one day.
    const Case cases[] = {
        {"max-age=3600", "", now + 3600, true},
        {"public, max-age=10", "Thu, 01 Jan 2037 00:00:00 GMT", now + 10, true},
        {"no-cache", "", now, true},
        {"no-store", "", now + 86400, false},
        {"", "Tue, 14 Nov 2023 22:13:20 GMT", now, true},  // exactly `now`
        {"", "garbage", now, true},
        {"", "", now + 86400, true},
    };
    for (const Case& c : cases) {
        // Starts false so the check shows ExpiryOfAnswer set it.
        bool store = false;
        EXPECT_EQ(ExpiryOfAnswer(c.CacheControl, c.Expires, now, store), c.Expected)
            << c.CacheControl << c.Expires;
        EXPECT_EQ(store, c.Store) << c.CacheControl;
    }
}

// Entries of 1000 bytes of body each.
CachedTile Entry(char fill)
{
    // Status 200 and a 1000-byte body of fill; the remaining fields are zero or empty.
    return {200, QByteArray(1000, fill), 0, {}, {}};
}

TEST(TileDiskCache, DropsTheLeastRecentlyUsedPastItsCap)
{
    QTemporaryDir dir;
    // Three entries fit under 3500 bytes and a fourth does not, as the asserted counts show.
    TileDiskCache cache(dir.path(), 3500);
    ASSERT_TRUE(cache.Put(QStringLiteral("s/1/0/0"), Entry('a')));
    ASSERT_TRUE(cache.Put(QStringLiteral("s/1/0/1"), Entry('b')));
    ASSERT_TRUE(cache.Put(QStringLiteral("s/1/1/0"), Entry('c')));
    ASSERT_TRUE(cache.Get(QStringLiteral("s/1/0/0")).has_value());  // a is now the most recent
    // The fourth Put evicts b: a was just read, and c was put after b.
    ASSERT_TRUE(cache.Put(QStringLiteral("s/1/1/1"), Entry('d')));
    EXPECT_TRUE(cache.Get(QStringLiteral("s/1/0/0")).has_value());
    EXPECT_FALSE(cache.Get(QStringLiteral("s/1/0/1")).has_value());
    EXPECT_TRUE(cache.Get(QStringLiteral("s/1/1/0")).has_value());
    EXPECT_TRUE(cache.Get(QStringLiteral("s/1/1/1")).has_value());
    EXPECT_LE(cache.UsedBytes(), 3500);
    EXPECT_EQ(cache.EntryCount(), 3u);

    // A new run finds the same entries and the order of their last use
    // (the reads just above: a, then c, then d).
    TileDiskCache again(dir.path(), 3500);
    EXPECT_EQ(again.EntryCount(), 3u);
    EXPECT_EQ(again.ServiceUse(QStringLiteral("s")).first, 3u);
    // In the reopened cache, adding e evicts a, the oldest recorded use, so the order of use was
    // kept on disk.
    ASSERT_TRUE(again.Put(QStringLiteral("s/1/2/2"), Entry('e')));
    EXPECT_FALSE(again.Get(QStringLiteral("s/1/0/0")).has_value());
    EXPECT_TRUE(again.Get(QStringLiteral("s/1/1/0")).has_value());
    EXPECT_TRUE(again.Get(QStringLiteral("s/1/1/1")).has_value());
}

TEST(TileDiskCache, AnEntryCutShortIsNeverRead)
{
    QTemporaryDir dir;
    // A 1 GiB cap, so nothing is evicted in this test.
    TileDiskCache cache(dir.path(), 1LL << 30);
    const QString key = QStringLiteral("s/9/1/2");
    ASSERT_TRUE(cache.Put(key, Entry('a')));
    // An entry lives as a file named by its key plus ".tile" under the cache folder; cutting 10
    // bytes off it must make Get report nothing rather than a short body.
    const QString path = dir.path() + QStringLiteral("/s/9/1/2.tile");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.resize(file.size() - 10));
    file.close();
    EXPECT_FALSE(cache.Get(key).has_value());

    // A writer killed again and again while it replaces an entry: what is
    // read is one whole entry or the other, never a part.
    const QByteArray first(3 << 20, 'p');
    const QByteArray second(3 << 20, 'q');
    ASSERT_TRUE(cache.Put(key, {200, first, 0, {}, {}}));
    for (int round = 0; round < 5; ++round) {
        // The child puts the two bodies in turn without end and never returns to the test code;
        // only SIGKILL stops it.
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            TileDiskCache writer(dir.path(), 1LL << 30);
            for (int n = 0;; ++n)
                writer.Put(key, {200, n % 2 ? first : second, 0, {}, {}});
        }
        // The pause grows by 7 ms each round (30, 37, 44, 51, 58 ms), so the kills land at
        // different points of a write.
        usleep(30000 + round * 7000);
        kill(child, SIGKILL);
        int status = 0;
        // The child is reaped before reading, so no writer runs during the check.
        waitpid(child, &status, 0);
        // A fresh cache each round reads what is on disk, not the state the parent's cache holds
        // in memory.
        TileDiskCache reader(dir.path(), 1LL << 30);
        const auto entry = reader.Get(key);
        ASSERT_TRUE(entry.has_value());
        EXPECT_TRUE(entry->Body == first || entry->Body == second) << "round " << round;
    }
}

TEST(TileDiskCache, ClearedWholeAndUsableAfter)
{
    QTemporaryDir dir;
    TileDiskCache cache(dir.path(), 1LL << 30);
    for (const char* key : {"s/1/0/0", "s/1/0/1", "t/2/1/1"})
        ASSERT_TRUE(cache.Put(QLatin1String(key), Entry('a')));
    const long long used = cache.UsedBytes();
    ASSERT_GT(used, 3000);
    EXPECT_EQ(cache.Clear(), used);
    EXPECT_EQ(cache.UsedBytes(), 0);
    EXPECT_EQ(cache.EntryCount(), 0u);
    EXPECT_FALSE(cache.Get(QStringLiteral("s/1/0/0")).has_value());
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("t/2/1/1.tile"))));
    // Another run finds nothing; the cache fills again as before.
    EXPECT_EQ(TileDiskCache(dir.path(), 1LL << 30).EntryCount(), 0u);
    ASSERT_TRUE(cache.Put(QStringLiteral("s/1/0/0"), Entry('b')));
    EXPECT_EQ(cache.Get(QStringLiteral("s/1/0/0"))->Body, QByteArray(1000, 'b'));
    EXPECT_EQ(cache.EntryCount(), 1u);
}

// A service of 256-pixel tiles whose colour tells the tile: red = x % 256,
// green = y % 256, blue = zoom * 10.
HttpAnswer ColourTiles(const QString& path)
{
    // "/9/256/255.png" splits into "9", "256" and "255.png", and section drops the ".png".
    const QStringList parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (parts.size() != 3)
        return {404, {}};
    const int z = parts[0].toInt();
    const int x = parts[1].toInt();
    const int y = parts[2].section(QLatin1Char('.'), 0, 0).toInt();
    // For zoom 9, x 256, y 255 this gives red 0, green 255, blue 90, the pixel the imagery test
    // expects at column 0.
    const unsigned colour = (static_cast<unsigned>(x % 256) << 16) | (static_cast<unsigned>(y % 256) << 8) |
                            static_cast<unsigned>(z * 10);
    return {200, PngTile(256, [colour](int, int) { return colour; })};
}

TileService Service(const TileServer& server, ServiceKind kind, const char* name)
{
    TileService service;
    service.Name = QLatin1String(name);
    service.Kind = kind;
    service.UrlTemplate = server.Base() + QStringLiteral("/{z}/{x}/{y}.png");
    return service;
}

// The members are initialised in the order they are declared: Store takes the Fetcher and Cache
// made before it, and Source takes the Store.
struct Online {
    std::shared_ptr<TileDiskCache> Cache;
    std::shared_ptr<HttpFetcher> Fetcher;
    std::shared_ptr<WebTileStore> Store;
    std::unique_ptr<OnlineTileSource> Source;

    Online(const TileService& service, const QString& cacheFolder, FetchOptions options = QuickOptions())
        : Cache(std::make_shared<TileDiskCache>(cacheFolder, 1LL << 30)),
          Fetcher(std::make_shared<HttpFetcher>(options)),
          Store(std::make_shared<WebTileStore>(service, Fetcher, Cache)),
          Source(std::make_unique<OnlineTileSource>(Store, nullptr))
    {
    }
};

// Pixel (k from the north, c from the west) of an imagery tile.
std::array<int, 3> ImageryPixel(const QByteArray& data, int k, int c)
{
    // Rows are stored with the south first, so row SatSide - 1 - k holds the k-th row from the
    // north; each pixel is three bytes.
    const auto* at = reinterpret_cast<const uchar*>(data.constData()) +
                     static_cast<std::size_t>(SatSide - 1 - k) * SatRowBytes + 3 * c;
    return {at[0], at[1], at[2]};
}

TEST(OnlineSource, ImageryResampledFromTheZoomJustFiner)
{
    TileServer server([](const QString& path, const QByteArray&) { return ColourTiles(path); });
    QTemporaryDir dir;
    Online online(Service(server, ServiceKind::Imagery, "colours"), dir.path());
    QByteArray data;
    // SAT030061: 0..3 N, 0..3 E. At zoom 9 tile x 256 starts at 0 E; a
    // tile is 0.703125 degrees wide.
    ASSERT_EQ(online.Source->Read({TileKind::Imagery, 30, 61}, data), TileReadStatus::Complete);
    ASSERT_EQ(data.size(), SatBytes);
    EXPECT_EQ(ImageryPixel(data, 719, 0), (std::array<int, 3>{0, 255, 90}));    // tile x 256, y 255
    // Column 200 lies past the 0.703125-degree edge of tile x 256, so red comes from x 257.
    EXPECT_EQ(ImageryPixel(data, 719, 200), (std::array<int, 3>{1, 255, 90}));  // 0.83 E: x 257
    // The pixel over 0.7031 E (168.75 pixels of the tile's) mixes x 256 and
    // x 257 by area: a quarter of it lies in 257.
    const auto mixed = ImageryPixel(data, 719, 168);
    EXPECT_EQ(mixed[0], 0);  // 0.25 rounds down
    EXPECT_EQ(ImageryPixel(data, 719, 169)[0], 1);
    // Each tile the server answered was stored: the service's entry count equals the requests
    // served.
    EXPECT_EQ(online.Cache->ServiceUse(QStringLiteral("colours")).first,
              static_cast<std::size_t>(server.Requests()));
}

TEST(OnlineSource, ElevationAveragedAndAccurate)
{
    // Terrarium heights: 1234.25 m everywhere east of 0 E, 100 m west of it.
    TileServer server([](const QString& path, const QByteArray&) {
        // In "/z/x/y.png" section 0 is empty, so section 1 is the zoom and section 2 is x.
        const int x = path.section(QLatin1Char('/'), 2, 2).toInt();
        const int z = path.section(QLatin1Char('/'), 1, 1).toInt();
        // At zoom z the tiles from x = 2^z / 2 onward start at 0 E.
        const bool east = x >= (1 << z) / 2;
        // 1234.25 + 32768 = 34002.25 = 132 * 256 + 210 + 64 / 256.
        const unsigned colour = east ? 0x84D240u : 0x806400u;
        return HttpAnswer{200, PngTile(256, [colour](int, int) { return colour; })};
    });
    QTemporaryDir dir;
    Online online(Service(server, ServiceKind::Elevation, "heights"), dir.path());
    QByteArray data;
    // DEM045091: 0..2 N, 0..2 E; its west edge samples straddle 0 E.
    ASSERT_EQ(online.Source->Read({TileKind::Elevation, 45, 91}, data), TileReadStatus::Complete);
    const auto words = DecodeElevationTile(data);
    // A sample well inside the east part; the 0.25 m does not show in Height.
    const ElevationSample inside = DecodeElevationWord(words[240 * DemSide + 240]);
    EXPECT_EQ(inside.Height, 1234);
    EXPECT_TRUE(inside.Accurate);
    // The west edge sample's area is half west of 0 E: (1234.25 + 100) / 2.
    EXPECT_EQ(DecodeElevationWord(words[240 * DemSide]).Height, 667);
}

TEST(OnlineSource, MissingTilesComeFromACoarserZoom)
{
    TileServer server([](const QString& path, const QByteArray&) {
        // Every zoom 9 tile is missing, so the source must fall back to zoom 8.
        if (path.startsWith(QLatin1String("/9/")))
            return HttpAnswer{404, {}};
        return ColourTiles(path);
    });
    QTemporaryDir dir;
    Online online(Service(server, ServiceKind::Imagery, "coarse"), dir.path());
    QByteArray data;
    ASSERT_EQ(online.Source->Read({TileKind::Imagery, 30, 61}, data), TileReadStatus::Complete);
    // Zoom 8 tile 128, 127 gives red 128, green 127 and blue 80.
    EXPECT_EQ(ImageryPixel(data, 719, 0), (std::array<int, 3>{128, 127, 80}));  // zoom 8's tile 128, 127
    EXPECT_GT(server.RequestsFor(QStringLiteral("/8/128/127.png")), 0);
}

TEST(OnlineSource, BadAnswersAreMissingAndReportedOnce)
{
    TileServer server([](const QString& path, const QByteArray&) {
        // Zoom 9 answers are not images, zoom 8 answers are 100-pixel PNGs, and everything else is
        // 404, so no zoom offers a usable tile.
        if (path.startsWith(QLatin1String("/9/")))
            return HttpAnswer{200, "not an image at all"};
        if (path.startsWith(QLatin1String("/8/")))
            return HttpAnswer{200, PngTile(100, [](int, int) { return 0xFF0000u; })};  // the wrong size
        return HttpAnswer{404, {}};
    });
    QTemporaryDir dir;
    Online online(Service(server, ServiceKind::Imagery, "bad"), dir.path());
    QByteArray data;
    // Standard error is captured across both reads: the second read meets the same bad answers and
    // must not report them again, so only one line is expected.
    testing::internal::CaptureStderr();
    EXPECT_EQ(online.Source->Read({TileKind::Imagery, 30, 61}, data), TileReadStatus::Missing);
    EXPECT_EQ(online.Source->Read({TileKind::Imagery, 30, 62}, data), TileReadStatus::Missing);
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
    EXPECT_NE(errors.find("no image of the expected size"), std::string::npos) << errors;
    EXPECT_TRUE(data.isEmpty());
}

TEST(OnlineSource, OfflineRestartFliesFromTheCache)
{
    QTemporaryDir dir;
    QByteArray online;
    {
        // Answers that must be asked again at once: only the cache's stale
        // copies can serve the restart.
        TileServer server([](const QString& path, const QByteArray&) {
            // no-cache gives an expiry of now, as CachingHeaders shows, so every cached copy is
            // stale at once.
            HttpAnswer answer = ColourTiles(path);
            answer.Headers.append(qMakePair(QByteArray("Cache-Control"), QByteArray("no-cache")));
            return answer;
        });
        Online first(Service(server, ServiceKind::Imagery, "colours"), dir.path());
        ASSERT_EQ(first.Source->Read({TileKind::Imagery, 30, 61}, online), TileReadStatus::Complete);
        // This server exists only to give a URL whose port then has no listener.
        auto gone =
            std::make_unique<TileServer>([](const QString&, const QByteArray&) { return HttpAnswer{}; });
        TileService service = Service(*gone, ServiceKind::Imagery, "colours");
        gone.reset();  // the service's host now refuses connections

        // The restart uses the same cache folder, so its new cache finds the entries the first run
        // stored.
        Online restart(service, dir.path());
        QByteArray again;
        ASSERT_EQ(restart.Source->Read({TileKind::Imagery, 30, 61}, again), TileReadStatus::Complete);
        EXPECT_EQ(again, online);
        // The stale copies made the restart try the network; the refused connection left the host
        // resting, yet the stale tile was still served.
        EXPECT_TRUE(restart.Fetcher->IsHostResting(QStringLiteral("127.0.0.1")));
        // A tile never cached is pending, not missing for good.
        QByteArray never;
        // Tile 30, 63 was never read, so nothing is cached for it.
        EXPECT_EQ(restart.Source->Read({TileKind::Imagery, 30, 63}, never), TileReadStatus::Pending);
    }
}

// Counts this process's file descriptors whose link target starts with "socket:", using Linux's
// /proc.
int OpenSockets()
{
    int sockets = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code error;
        const auto target = std::filesystem::read_symlink(entry.path(), error);
        // rfind with position 0 tests only for the prefix.
        sockets += !error && target.string().rfind("socket:", 0) == 0;
    }
    return sockets;
}

TEST(TileChainSettings, NoSourceConfiguredOpensNoSocket)
{
    QTemporaryDir dir;
    ChainSettings settings;
    settings.CacheFolder = dir.path();
    const int before = OpenSockets();
    // With no services the chain has no stores, and reading through it must open no socket.
    const auto chain = BuildTileChain(settings);
    EXPECT_TRUE(chain.Stores.empty());
    QByteArray data;
    for (const char* name : {"SAT031061", "DEM046091", "SAT001001"})
        chain.Chain->Read(name, data);
    EXPECT_EQ(OpenSockets(), before);
}

TEST(TileChainSettings, CreditsOfTheServicesInTheirOrderEachOnce)
{
    QTemporaryDir dir;
    ChainSettings settings;
    settings.CacheFolder = dir.path();
    // The second credit is empty, and the fourth equals the first once its extra spaces are
    // collapsed; the expected list keeps one copy of each in order.
    const char* credits[] = {"© Example imagery, 2026", "", "Relief: Example", "  © Example imagery,  2026 "};
    for (const char* credit : credits) {
        TileService service;
        // Names s0 to s3, taken from the count pushed so far.
        service.Name = QStringLiteral("s%1").arg(settings.Services.size());
        // A port nothing listens on: building the chain asks nobody anyway.
        service.UrlTemplate = QStringLiteral("http://127.0.0.1:9/{z}/{x}/{y}.png");
        service.Attribution = QString::fromUtf8(credit);
        settings.Services.push_back(service);
    }
    const int before = OpenSockets();
    const auto chain = BuildTileChain(settings);
    ASSERT_EQ(chain.Stores.size(), 4u);
    EXPECT_EQ(ServiceCredits(chain.Stores),
              (QStringList{QStringLiteral("© Example imagery, 2026"), QStringLiteral("Relief: Example")}));
    EXPECT_EQ(OpenSockets(), before);
    // With no stores there are no credits.
    EXPECT_TRUE(ServiceCredits({}).isEmpty());
}

}  // namespace
}  // namespace tiles
