// Reading the user's waypoint store.
#include <gtest/gtest.h>

#include "engine/user_wp_store.h"

namespace engine {
namespace {

QString Fixture(const char* name)
{
    return QStringLiteral(VELTRANO_FIXTURES "/engine/") + QString::fromLatin1(name);
}

TEST(UserWpStore, ReadsSectionsInOrderUntilTheFirstGap)
{
    const std::vector<StoredWaypoint> wps = ReadUserWpStore(Fixture("user_waypoints_gap.ini"));
    ASSERT_EQ(wps.size(), 2u);
    const StoredWaypoint& a = wps[0];
    EXPECT_EQ(a.Name, "Summit");
    EXPECT_DOUBLE_EQ(a.Lat, -18.10425);
    EXPECT_DOUBLE_EQ(a.Lon, -69.51342);
    EXPECT_EQ(a.Colour, 65535u);
    EXPECT_DOUBLE_EQ(a.Alt, 5000);
    EXPECT_EQ(a.AltKind, 1);
    EXPECT_EQ(a.Icon, 0);
    EXPECT_TRUE(a.Show);
    // Section and key names in any case; UTF-8 names kept; bad numbers take
    // their defaults; hexadecimal colours; codes keep their low 8 bits.
    const StoredWaypoint& b = wps[1];
    EXPECT_EQ(b.Name,
              "Pe\xC3\xB1"
              "as, \"the rocks\"");
    EXPECT_DOUBLE_EQ(b.Lat, 40.5);
    EXPECT_DOUBLE_EQ(b.Lon, 0);
    EXPECT_EQ(b.Colour, 0xFF00u);
    EXPECT_DOUBLE_EQ(b.Alt, 0);
    EXPECT_EQ(b.AltKind, 1);
    EXPECT_EQ(b.Icon, 255);
    EXPECT_FALSE(b.Show);
}

TEST(UserWpStore, DefaultsRepeatedSectionsAndQuotes)
{
    const std::vector<StoredWaypoint> wps = ReadUserWpStore(Fixture("user_waypoints_defaults.ini"));
    ASSERT_EQ(wps.size(), 2u);
    // An empty name stays empty (the point is then named by its position);
    // the first of two sections of the same name counts.
    EXPECT_EQ(wps[0].Name, "");
    EXPECT_DOUBLE_EQ(wps[0].Lat, 1e-6);
    EXPECT_EQ(wps[0].Colour, 255u);
    EXPECT_DOUBLE_EQ(wps[0].Alt, 12.5);
    EXPECT_EQ(wps[0].Icon, 4);
    EXPECT_EQ(wps[0].AltKind, 0);
    EXPECT_EQ(wps[1].Name, "Quoted");
    EXPECT_EQ(wps[1].Colour, 255u);  // beyond 32 bits: the default
    EXPECT_TRUE(wps[1].Show);
}

TEST(UserWpStore, MissingFileHasNoWaypoints)
{
    EXPECT_TRUE(ReadUserWpStore(Fixture("no_such_store.ini")).empty());
}

}  // namespace
}  // namespace engine
