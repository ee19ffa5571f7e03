/*
 * Checks the text for file sizes, the lookup of file size and date, and how a file date beyond the
 * calendar shows in the file information branch. The date tests set a temporary file's times with
 * utimes and read them back through FileDateOf and DecodeDateTime.
 */
#include "geodoc/file_info.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>

#include <sys/stat.h>
#include <sys/time.h>

#include "geodoc/date_time.h"
#include "geodoc/geo_document.h"

namespace geodoc {
namespace {

TEST(FileSizeText, UsesDecimalThresholdsAndBinaryDivisors)
{
    struct Case {
        bool withBytes;
        std::int64_t size;
        const char* text;
    };
    // Thresholds are decimal and the divisor binary: 1000 bytes reach the KB step, but 1000 / 1024
    // is 0.977, written 0.98KB, and 1000000 / 1048576 is 0.954, written 0.95MB; below 1000 only
    // bytes are given, and withBytes adds the exact count in parentheses.
    const Case cases[] = {
        {true, -1, "-1Bytes"},
        {true, 0, "0Bytes"},
        {true, 999, "999Bytes"},
        {true, 1000, "0.98KB (1000Bytes)"},
        {false, 1000, "0.98KB"},
        {true, 1024, "1.00KB (1024Bytes)"},
        {true, 999'999, "976.56KB (999999Bytes)"},
        {true, 1'000'000, "0.95MB (1000000Bytes)"},
        {true, 1'048'576, "1.00MB (1048576Bytes)"},
        {true, 999'999'999, "953.67MB (999999999Bytes)"},
        {true, 1'000'000'000, "0.93GB (1000000000Bytes)"},
        {false, 5'368'709'120, "5.00GB"},
        {true, 5'368'709'120, "5.00GB (5368709120Bytes)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FileSizeText(c.withBytes, c.size), c.text) << c.size;
}

TEST(FileSizeOf, GivesTheSizeOfFilesOnly)
{
    const std::string fixture = VELTRANO_FIXTURES "/geodoc/ten_bytes.txt";
    EXPECT_EQ(FileSizeOf(fixture), 10);
    EXPECT_EQ(FileSizeOf(VELTRANO_FIXTURES "/geodoc/no_such_file.txt"), -1);
    // A folder exists but is not a file, so it gets the same -1 as a missing path.
    EXPECT_EQ(FileSizeOf(VELTRANO_FIXTURES "/geodoc"), -1);  // a folder
    EXPECT_EQ(FileSizeOf(""), -1);
    EXPECT_EQ(FileDateOf(VELTRANO_FIXTURES "/geodoc/no_such_file.txt"), -1);
}

TEST(FileDateOf, GivesTheLastWriteTimeInLocalTime)
{
    const auto path = std::filesystem::temp_directory_path() / "veltrano_geodoc_date.txt";
    std::ofstream(path) << "x";
    // tm_mon counts from 0, so 4 is May as checked below, and tm_isdst -1 leaves daylight time to
    // mktime so the same local clock time comes back.
    std::tm local{};
    local.tm_year = 2020 - 1900;
    local.tm_mon = 4;
    local.tm_mday = 17;
    local.tm_hour = 10;
    local.tm_min = 20;
    local.tm_sec = 30;
    local.tm_isdst = -1;
    // Both the access and the modification time are set to the same instant.
    const timeval times[2] = {{std::mktime(&local), 0}, {std::mktime(&local), 0}};
    ASSERT_EQ(::utimes(path.c_str(), times), 0);
    const DateTimeParts p = DecodeDateTime(FileDateOf(path.string()));
    // The file is removed before the checks so that failing checks still leave no file behind.
    std::filesystem::remove(path);
    EXPECT_EQ(p.Year, 2020);
    EXPECT_EQ(p.Month, 5);
    EXPECT_EQ(p.Day, 17);
    EXPECT_EQ(p.Hour, 10);
    EXPECT_EQ(p.Minute, 20);
    EXPECT_EQ(p.Second, 30);
}

// tmpfs, btrfs and NTFS store times outside the years 1 to 9999; such a
// file has no date, and its information says so.
TEST(FileDateOf, TimesOutsideTheCalendarGiveNoDate)
{
    // /dev/shm is used because it is commonly tmpfs, one of the file systems the comment names.
    const std::filesystem::path path = "/dev/shm/veltrano_geodoc_far_date.txt";
    std::ofstream(path) << "x";
    // Each time lies 400 days beyond one end of the range, one after it and one before it.
    for (const time_t seconds : {time_t{253402300800} + 86400 * 400, time_t{-62135596800} - 86400 * 400}) {
        const timeval times[2] = {{seconds, 0}, {seconds, 0}};
        struct stat info {};
        // The time is read back with stat; where the file system refuses or alters it, the test is
        // skipped rather than failed.
        if (::utimes(path.c_str(), times) != 0 || ::stat(path.c_str(), &info) != 0 ||
            info.st_mtime != seconds) {
            std::filesystem::remove(path);
            GTEST_SKIP() << "the file system cannot store such times";
        }
        EXPECT_TRUE(std::isnan(FileDateOf(path.string()))) << seconds;
        ReadTarget target;
        DocumentBuilder mod(target);
        mod.SetFileInfo(path.string());
        mod.NewGeoDocument();
        mod.NewItemFor(mod.DocumentElement()).Name = "Root";
        mod.FillItemTree();
        const ItemTree& tree = target.ItemTree;
        // File information is the last child of the first node, and Date is its last line.
        const ItemTree::NodeId infoNode = tree.Child(tree.FirstNode(), tree.ChildCount(tree.FirstNode()) - 1);
        EXPECT_EQ(tree.Label(tree.Child(infoNode, tree.ChildCount(infoNode) - 1)), "Date: unknown");
    }
    std::filesystem::remove(path);
}

}  // namespace
}  // namespace geodoc
