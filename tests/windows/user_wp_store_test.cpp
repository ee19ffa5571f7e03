// Reading the user's waypoint store.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <cmath>
#include <random>

#include "windows/user_wp_store.h"

namespace windows {
namespace {

// Joins the folder given by the VELTRANO_FIXTURES macro, which must expand to a string literal for
// the concatenation to compile, with the engine subfolder and the file name; Latin-1 conversion is
// enough for the plain ASCII names passed here.
QString Fixture(const char* name)
{
    return QStringLiteral(VELTRANO_FIXTURES "/engine/") + QString::fromLatin1(name);
}

TEST(UserWpStore, ReadsSectionsInOrderUntilTheFirstGap)
{
    const std::vector<StoredWaypoint> wps = ReadUserWpStore(Fixture("user_waypoints_gap.ini"));
    // ASSERT rather than EXPECT, so a short result ends the test before wps[1] is indexed.
    ASSERT_EQ(wps.size(), 2u);
    const StoredWaypoint& a = wps[0];
    EXPECT_EQ(a.Name, "Summit");
    // EXPECT_DOUBLE_EQ allows 4 ULPs, so a decimal in the file only has to parse to the nearest
    // double of the literal.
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
    // The expected name holds a comma and double quotes, so the reader must keep both inside the
    // value instead of splitting on the comma or stripping the quotes.
    EXPECT_EQ(b.Name,
              "Pe\xC3\xB1"
              "as, \"the rocks\"");
    EXPECT_DOUBLE_EQ(b.Lat, 40.5);
    EXPECT_DOUBLE_EQ(b.Lon, 0);
    // 0xFF00 is 65280; the value in the file is hexadecimal, the field holds the plain number.
    EXPECT_EQ(b.Colour, 0xFF00u);
    EXPECT_DOUBLE_EQ(b.Alt, 0);
    EXPECT_EQ(b.AltKind, 1);
    // 255 is what any code congruent to 255 modulo 256 becomes, for example -1 or 511.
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
    // A missing Name key gives the default name ("noname" in HandEditedStores), while an empty
    // Name= gives "", as the line above expects.
    EXPECT_DOUBLE_EQ(wps[0].Lat, 1e-6);
    EXPECT_EQ(wps[0].Colour, 255u);
    EXPECT_DOUBLE_EQ(wps[0].Alt, 12.5);
    EXPECT_EQ(wps[0].Icon, 4);
    EXPECT_EQ(wps[0].AltKind, 0);
    // The test name covers quotes, and the expected value holds no quote characters.
    EXPECT_EQ(wps[1].Name, "Quoted");
    EXPECT_EQ(wps[1].Colour, 255u);  // beyond 32 bits: the default
    // Show defaults to true, as the all-defaults cases of HandEditedStores also expect.
    EXPECT_TRUE(wps[1].Show);
}

// Every call writes to the same file name, and QFile's WriteOnly mode truncates, so each case
// replaces the previous text completely.
QString WriteText(const QTemporaryDir& dir, const std::string& text)
{
    const QString path = dir.filePath(QStringLiteral("UserWaypoints.ini"));
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(text.data(), static_cast<qint64>(text.size()));
    // The QFile is destroyed as the function returns, which closes and flushes it before the
    // caller reads the path.
    return path;
}

// Stores edited by hand: what each one reads as.
TEST(UserWpStore, HandEditedStores)
{
    struct Case {
        const char* what;
        std::string text;
        std::vector<StoredWaypoint> expected;
    };
    // The "every key missing" case expects this value, and other cases spell the same result as
    // wp("noname", 0, 0, 255, 0, 0, 0, true), so both can pass only if a default StoredWaypoint
    // has exactly those fields.
    StoredWaypoint defaults;
    // Builds a waypoint in aggregate field order (name, lat, lon, colour, alt, altKind, icon,
    // show), narrowing plain ints to uint8 so the table can use literals.
    auto wp = [](std::string name, double lat, double lon, std::uint32_t colour, double alt, int altKind,
                 int icon, bool show) {
        return StoredWaypoint{std::move(name),
                              lat,
                              lon,
                              colour,
                              alt,
                              static_cast<std::uint8_t>(altKind),
                              static_cast<std::uint8_t>(icon),
                              show};
    };
    // Points worth reading closely: only a parse giving zero hides a point (Show=2 and Show=no
    // stay shown, Show=0x0 hides); Waypoint3 written before Waypoint2 still reads as the third,
    // and the missing Waypoint4 stops reading before Waypoint5; keys before any section are
    // dropped; the binary case passes an explicit length of 9 so its embedded NUL bytes stay in
    // the text.
    const Case cases[] = {
        {"every key missing", "[Waypoint1]\n", {defaults}},
        {"numbering starts at 1", "[Waypoint2]\nName=B\n", {}},
        {"a leading zero is another section", "[Waypoint01]\nName=A\n", {}},
        {"section 0 is not read",
         "[Waypoint0]\nName=Z\n[Waypoint1]\nName=A\n",
         {wp("A", 0, 0, 255, 0, 0, 0, true)}},
        {"keys in other cases, blanks around",
         "[WAYPOINT1]\r\n  nAmE = Camp  \r\nLAT=1.5\r\nlon = -2.25\r\n",
         {wp("Camp", 1.5, -2.25, 255, 0, 0, 0, true)}},
        {"hexadecimal colours",
         "[Waypoint1]\nColor=0xFF00\n[Waypoint2]\nColor=0XFF\n[Waypoint3]\nColor=0xZZ\n",
         {wp("noname", 0, 0, 0xFF00, 0, 0, 0, true), wp("noname", 0, 0, 0xFF, 0, 0, 0, true),
          wp("noname", 0, 0, 255, 0, 0, 0, true)}},
        {"show flags",
         "[Waypoint1]\nShow=0\n[Waypoint2]\nShow=2\n[Waypoint3]\nShow=no\n[Waypoint4]\nShow=0x0\n",
         {wp("noname", 0, 0, 255, 0, 0, 0, false), wp("noname", 0, 0, 255, 0, 0, 0, true),
          wp("noname", 0, 0, 255, 0, 0, 0, true), wp("noname", 0, 0, 255, 0, 0, 0, false)}},
        {"unreadable numbers take the defaults",
         "[Waypoint1]\nLat=12,5\nLon=1.2.3\nAlt=high\nAltKind=x\nIcon=\nColor=12ab\n",
         {defaults}},
        {"numbers that are not finite", "[Waypoint1]\nLat=nan\nLon=inf\nAlt=-INFINITY\n", {defaults}},
        {"exponents and signs",
         "[Waypoint1]\nLat=+1E-6\nLon=-1.5e2\nAlt=2E3\n",
         {wp("noname", 1e-6, -150, 255, 2000, 0, 0, true)}},
        {"codes keep their low 8 bits",
         "[Waypoint1]\nAltKind=257\nIcon=-1\n",
         {wp("noname", 0, 0, 255, 0, 1, 255, true)}},
        {"byte order mark",
         "\xEF\xBB\xBF[Waypoint1]\nName=\xC5\x81ysica\n",
         {wp("\xC5\x81ysica", 0, 0, 255, 0, 0, 0, true)}},
        {"comments, junk lines and keys before any section",
         "Name=Lost\n; a comment\n[Waypoint1]\njunk\n=value\nName=A=B\n",
         {wp("A=B", 0, 0, 255, 0, 0, 0, true)}},
        {"the first gap ends the list",
         "[Waypoint1]\nName=A\n[Waypoint3]\nName=C\n[Waypoint2]\nName=B\n"
         "[Waypoint5]\nName=E\n",
         {wp("A", 0, 0, 255, 0, 0, 0, true), wp("B", 0, 0, 255, 0, 0, 0, true),
          wp("C", 0, 0, 255, 0, 0, 0, true)}},
        {"empty file", "", {}},
        {"binary junk", std::string("\0\xFF[\n]\0=\x80", 9), {}},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const Case& c : cases) {
        const std::vector<StoredWaypoint> read = ReadUserWpStore(WriteText(dir, c.text));
        // ASSERT inside the loop stops the whole test at the first size mismatch, so cases after
        // it are not checked.
        ASSERT_EQ(read.size(), c.expected.size()) << c.what;
        for (std::size_t i = 0; i < read.size(); ++i) {
            const StoredWaypoint& a = read[i];
            const StoredWaypoint& e = c.expected[i];
            EXPECT_EQ(a.Name, e.Name) << c.what;
            // Doubles are compared exactly: each expected literal, such as 1e-6 for "+1E-6", must
            // parse to the very same double.
            EXPECT_EQ(a.Lat, e.Lat) << c.what;
            EXPECT_EQ(a.Lon, e.Lon) << c.what;
            EXPECT_EQ(a.Colour, e.Colour) << c.what;
            EXPECT_EQ(a.Alt, e.Alt) << c.what;
            EXPECT_EQ(a.AltKind, e.AltKind) << c.what;
            EXPECT_EQ(a.Icon, e.Icon) << c.what;
            EXPECT_EQ(a.Show, e.Show) << c.what;
        }
    }
}

// Random texts built from the pieces of a store: reading never fails and
// never gives a number that is not finite.
TEST(UserWpStore, RandomTextsReadSafely)
{
    const std::string pieces[] = {"[Waypoint1]",
                                  "[Waypoint2]",
                                  "[waypoint3",
                                  "]",
                                  "[",
                                  "Name=",
                                  "Lat=",
                                  "Lon=",
                                  "Color=",
                                  "Alt=",
                                  "AltKind=",
                                  "Icon=",
                                  "Show=",
                                  "0x",
                                  "-",
                                  "1e308",
                                  "1e999",
                                  "nan",
                                  "9",
                                  ".",
                                  ",",
                                  "=",
                                  "\"",
                                  "'",
                                  "\n",
                                  "\r\n",
                                  " ",
                                  "\xFF",
                                  "\xC5",
                                  ";",
                                  std::string(1, '\0')};
    // A fixed seed produces the same 500 texts on every run, so a failure can be reproduced.
    std::mt19937 random(20261216);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (int round = 0; round < 500; ++round) {
        std::string text;
        // Each text has between 0 and 199 pieces.
        const int n = static_cast<int>(random() % 200);
        for (int i = 0; i < n; ++i) {
            text += pieces[random() % std::size(pieces)];
        }
        // Adjacent pieces such as "9" followed by "1e999" build numbers that overflow a double,
        // and the reader must not crash or throw on them.
        for (const StoredWaypoint& wp : ReadUserWpStore(WriteText(dir, text))) {
            // Streaming the text shows the exact input that produced the bad number.
            EXPECT_TRUE(std::isfinite(wp.Lat) && std::isfinite(wp.Lon) && std::isfinite(wp.Alt)) << text;
        }
    }
}

TEST(UserWpStore, MissingFileHasNoWaypoints)
{
    // A path that does not exist reads as an empty list, not as an error.
    EXPECT_TRUE(ReadUserWpStore(Fixture("no_such_store.ini")).empty());
}

}  // namespace
}  // namespace windows
