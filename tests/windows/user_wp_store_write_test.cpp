// Writing the user's waypoint store: its layout, what survives a write and
// a read, and that a write which fails or is cut short by a kill leaves the
// previous store whole.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <limits>
#include <random>

#include "user_wp_store_samples.h"
#include "windows/user_wp_store.h"

namespace windows {
namespace {

QByteArray Bytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray TextOf(const std::vector<StoredWaypoint>& waypoints)
{
    const std::string text = UserWpStoreText(waypoints);
    return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

void ExpectSame(const std::vector<StoredWaypoint>& read, const std::vector<StoredWaypoint>& written)
{
    ASSERT_EQ(read.size(), written.size());
    for (std::size_t i = 0; i < read.size(); ++i) {
        const StoredWaypoint& a = read[i];
        const StoredWaypoint& e = written[i];
        EXPECT_EQ(a.Name, e.Name) << i;
        EXPECT_EQ(a.Lat, e.Lat) << e.Name;
        EXPECT_EQ(a.Lon, e.Lon) << e.Name;
        EXPECT_EQ(a.Colour, e.Colour) << e.Name;
        EXPECT_EQ(a.Alt, e.Alt) << e.Name;
        EXPECT_EQ(a.AltKind, e.AltKind) << e.Name;
        EXPECT_EQ(a.Icon, e.Icon) << e.Name;
        EXPECT_EQ(a.Show, e.Show) << e.Name;
    }
}

class UserWpStoreWrite : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString Path() const { return dir.filePath(QStringLiteral("data/UserWaypoints.ini")); }
    // Every file of the store's folder, to find files left behind.
    QStringList FolderFiles() const
    {
        return QDir(dir.filePath(QStringLiteral("data"))).entryList(QDir::Files | QDir::Hidden);
    }

    QTemporaryDir dir;
};

TEST_F(UserWpStoreWrite, SectionsAndKeysInOrder)
{
    StoredWaypoint summit{"Summit", -18.10425, -69.51342, 65535, 5000, 1, 0, true};
    StoredWaypoint hidden{"\xC5\x81ysica", 50.8989, 20.8978, 0xFF0000, 612.5, 0, 255, false};
    EXPECT_EQ(
        UserWpStoreText({summit, hidden}),
        "[Waypoint1]\r\nName=Summit\r\nLat=-18.10425\r\nLon=-69.51342\r\nColor=65535\r\nAlt=5000\r\n"
        "AltKind=1\r\nIcon=0\r\nShow=1\r\n"
        "[Waypoint2]\r\nName=\xC5\x81ysica\r\nLat=50.8989\r\nLon=20.8978\r\nColor=16711680\r\nAlt=612.5\r\n"
        "AltKind=0\r\nIcon=255\r\nShow=0\r\n");
}

// Whatever the window can hold is read back exactly.
TEST_F(UserWpStoreWrite, WrittenStoresReadBackExactly)
{
    std::vector<StoredWaypoint> waypoints = storetest::SampleWaypoints(40);
    const StoredWaypoint extremes[] = {
        {"Cerro Uturuncu \xE2\x80\x93 cumbre", 1e-20, -179.99999, 0xFFFFFFFF, 1e20, 1, 4, true},
        {"\"quoted\"", 0.1 + 0.2, 1.0 / 3, 0x80000000, -0.0001, 0, 3, true},
        {"'single'", -90, 180, 0, -12345.678901234, 1, 2, false},
        {"[Waypoint1]", 5e-5, -5e-5, 1, 0, 0, 1, true},
        {"; not a comment = a name", std::numeric_limits<double>::min(), 1e300, 2, 3, 0, 0, true},
    };
    waypoints.insert(waypoints.begin() + 3, std::begin(extremes), std::end(extremes));
    ASSERT_TRUE(WriteUserWpStore(Path(), waypoints).Ok);
    const std::vector<StoredWaypoint> read = ReadUserWpStore(Path());
    // Numbers are written with 15 significant digits: equal to that
    // precision, and exact where they have no more.
    ASSERT_EQ(read.size(), waypoints.size());
    for (std::size_t i = 0; i < read.size(); ++i) {
        EXPECT_NEAR(read[i].Lat, waypoints[i].Lat, std::abs(waypoints[i].Lat) * 1e-14) << i;
        EXPECT_NEAR(read[i].Lon, waypoints[i].Lon, std::abs(waypoints[i].Lon) * 1e-14) << i;
        EXPECT_NEAR(read[i].Alt, waypoints[i].Alt, std::abs(waypoints[i].Alt) * 1e-14) << i;
        waypoints[i].Lat = read[i].Lat;
        waypoints[i].Lon = read[i].Lon;
        waypoints[i].Alt = read[i].Alt;
    }
    ExpectSame(read, waypoints);
    EXPECT_EQ(read[3].Lat, 1e-20);
    // Writing what was read gives the same bytes.
    const QByteArray first = Bytes(Path());
    ASSERT_TRUE(WriteUserWpStore(Path(), read).Ok);
    EXPECT_EQ(Bytes(Path()), first);
    EXPECT_EQ(FolderFiles(), QStringList{QStringLiteral("UserWaypoints.ini")});
}

TEST_F(UserWpStoreWrite, NoWaypointsRemoveTheStore)
{
    ASSERT_TRUE(WriteUserWpStore(Path(), storetest::SampleWaypoints(2)).Ok);
    ASSERT_TRUE(QFile::exists(Path()));
    EXPECT_TRUE(WriteUserWpStore(Path(), {}).Ok);
    EXPECT_FALSE(QFile::exists(Path()));
    // Nothing to remove is no failure.
    EXPECT_TRUE(WriteUserWpStore(Path(), {}).Ok);
    EXPECT_TRUE(FolderFiles().isEmpty());
}

// Writes that fail: the folder may not be written, or the disk is full
// (a file size limit makes every write beyond it fail, as a full disk
// does). The previous store stays byte for byte and the failure is told.
TEST_F(UserWpStoreWrite, FailedWritesKeepThePreviousStore)
{
    ASSERT_TRUE(WriteUserWpStore(Path(), storetest::SampleWaypoints(3)).Ok);
    const QByteArray before = Bytes(Path());
    const QString folder = dir.filePath(QStringLiteral("data"));
    struct Case {
        const char* what;
        int count;
        QStringList options;
        bool readOnlyFolder;
    };
    const Case cases[] = {
        {"read-only folder", 500, {QStringLiteral("--unprivileged")}, true},
        {"disk full", 500, {QStringLiteral("--file-size-limit"), QString::number(before.size() / 2)}, false},
        // A store smaller than any write buffer fails only when the file is
        // closed.
        {"disk full, small store", 2, {QStringLiteral("--file-size-limit"), QStringLiteral("100")}, false},
    };
    for (const Case& c : cases) {
        // The unprivileged user must reach the folder, not write into it.
        chmod(QFile::encodeName(dir.path()).constData(), 0755);
        chmod(QFile::encodeName(folder).constData(), c.readOnlyFolder ? 0555 : 0755);
        QProcess probe;
        probe.start(QStringLiteral(USER_WP_STORE_PROBE),
                    QStringList{Path(), QString::number(c.count)} + c.options);
        ASSERT_TRUE(probe.waitForFinished(30000)) << c.what;
        chmod(QFile::encodeName(folder).constData(), 0755);
        EXPECT_EQ(probe.exitCode(), 1) << c.what << ": " << probe.readAllStandardError().toStdString();
        EXPECT_FALSE(probe.readAllStandardError().trimmed().isEmpty()) << c.what;
        EXPECT_EQ(Bytes(Path()), before) << c.what;
        EXPECT_EQ(FolderFiles(), QStringList{QStringLiteral("UserWaypoints.ini")}) << c.what;
    }
    // The same probe writes the store when nothing is in the way.
    QProcess probe;
    probe.start(QStringLiteral(USER_WP_STORE_PROBE), {Path(), QStringLiteral("500")});
    ASSERT_TRUE(probe.waitForFinished(30000));
    EXPECT_EQ(probe.exitCode(), 0);
    EXPECT_EQ(Bytes(Path()), TextOf(storetest::SampleWaypoints(500)));
}

// A process killed at any moment of saving leaves either the old store or
// the new one, never an empty or partly written file.
TEST_F(UserWpStoreWrite, KillDuringSavingLeavesAWholeStore)
{
    // A save of this many takes a few hundred milliseconds here, most of it
    // waiting for the disk; the kills fall anywhere in the first few saves.
    const int count = 2000;
    const QByteArray older = TextOf(storetest::SampleWaypoints(count));
    const QByteArray newer = TextOf(storetest::SampleWaypoints(count + 1));
    std::mt19937 random(14);
    int sawOlder = 0, sawNewer = 0;
    for (int round = 0; round < 30; ++round) {
        QProcess probe;
        probe.start(QStringLiteral(USER_WP_STORE_PROBE),
                    {Path(), QString::number(count), QStringLiteral("--loop")});
        ASSERT_TRUE(probe.waitForReadyRead(30000));
        ASSERT_EQ(probe.readLine().trimmed(), "ready");
        QThread::usleep(random() % 600000);
        ::kill(static_cast<pid_t>(probe.processId()), SIGKILL);
        ASSERT_TRUE(probe.waitForFinished(30000));
        const QByteArray store = Bytes(Path());
        ASSERT_TRUE(store == older || store == newer)
            << "round " << round << ": a store of " << store.size() << " bytes";
        sawOlder += store == older;
        sawNewer += store == newer;
    }
    // Both stores were caught in turn, so kills landed all through the loop.
    EXPECT_GT(sawOlder, 0);
    EXPECT_GT(sawNewer, 0);
}

}  // namespace
}  // namespace windows
