/*
 * Tests LinedFileStream, which reads a file through a buffer of a chosen size and returns one line
 * per ReadLine, and also tests LineTextToUtf8. The fixture writes each case's bytes to a fresh
 * file in a per-test folder. ReadAll pairs every line with the stream position taken right after
 * it, so the tests pin both the line text and the byte offset just past each terminator. Most
 * cases repeat over several buffer sizes, so CR LF pairs, UTF-16 units and long lines fall across
 * read boundaries.
 */
#include "formats/lined_file_stream.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace formats {
namespace {

class LinedFileStreamTest : public ::testing::Test {
protected:
    std::string Write(const std::string& bytes)
    {
        // count_ gives every Write in one test its own file name; binary mode keeps the CR and LF
        // bytes as written.
        const std::string path = (dir_ / ("lines" + std::to_string(count_++) + ".txt")).string();
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    // Every line with the position behind it.
    static std::vector<std::pair<std::string, std::int64_t>> ReadAll(LinedFileStream& stream)
    {
        std::vector<std::pair<std::string, std::int64_t>> lines;
        while (!stream.AtEnd()) {
            std::string line(stream.ReadLine());
            // Position is read after ReadLine, so it is the offset past the line's terminator; the
            // loop stops on AtEnd, so an empty file yields no lines.
            lines.emplace_back(std::move(line), stream.Position());
        }
        return lines;
    }

    void TearDown() override { std::filesystem::remove_all(dir_); }

    // The folder name joins the run's random seed and the test name so tests do not share files;
    // TearDown deletes the folder with everything Write made.
    std::filesystem::path dir_ = [] {
        auto dir = std::filesystem::temp_directory_path() /
                   ("veltrano-lines-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                    "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir);
        return dir;
    }();
    int count_ = 0;
};

// Buffer sizes that put a CR and its LF into different reads, split lines
// over many reads, or hold the whole file.
TEST_F(LinedFileStreamTest, LinesEndAtCrLfWhereverTheReadsEnd)
{
    const std::string path = Write("ab\r\ncd\r\n\r\nlast");
    // Offsets count the CR LF bytes: ab plus CR LF ends at 4, cd at 8, the empty line at 10, and
    // last at 14 with no terminator.
    const std::vector<std::pair<std::string, std::int64_t>> expected = {
        {"ab", 4}, {"cd", 8}, {"", 10}, {"last", 14}};
    for (const std::size_t bufferSize : {1, 2, 3, 4, 5, 7, 1024}) {
        SCOPED_TRACE("buffer " + std::to_string(bufferSize));
        LinedFileStream stream(path, bufferSize);
        ASSERT_TRUE(stream.IsOpen());
        EXPECT_EQ(stream.Size(), 14);
        EXPECT_EQ(ReadAll(stream), expected);
        EXPECT_FALSE(stream.Failed());
    }
}

TEST_F(LinedFileStreamTest, LfEndsALineALoneCrDoesNot)
{
    const std::string path = Write("one\ntwo\rthree\r\nfour\n\r\n\nlast\r");
    // A lone CR stays in the text: two, CR, three plus CR LF spans 11 bytes, so that line ends at
    // 4 + 11 = 15.
    const std::vector<std::pair<std::string, std::int64_t>> expected = {
        {"one", 4}, {"two\rthree", 15}, {"four", 20}, {"", 22}, {"", 23}, {"last\r", 28}};
    for (const std::size_t bufferSize : {1, 2, 3, 1024}) {
        LinedFileStream stream(path, bufferSize);
        EXPECT_EQ(ReadAll(stream), expected) << bufferSize;
    }
}

TEST_F(LinedFileStreamTest, CrAtTheEndOfTheFileStaysInTheLastLine)
{
    LinedFileStream stream(Write("abc\r"), 2);
    const std::vector<std::pair<std::string, std::int64_t>> expected = {{"abc\r", 4}};
    EXPECT_EQ(ReadAll(stream), expected);
}

TEST_F(LinedFileStreamTest, ByteOrderMarkIsNoPartOfTheFirstLine)
{
    LinedFileStream stream(Write("\xEF\xBB\xBF"
                                 "ab\r\n\xEF\xBB\xBF"),
                           2);
    // Only the leading mark is dropped, yet its three bytes still count: ab plus CR LF ends at 7,
    // and the second mark is kept as text ending at 10.
    const std::vector<std::pair<std::string, std::int64_t>> expected = {{"ab", 7}, {"\xEF\xBB\xBF", 10}};
    EXPECT_EQ(ReadAll(stream), expected);
}

TEST_F(LinedFileStreamTest, LongLinesAreReturnedWhole)
{
    const std::string line(3000, 'x');
    // Each line is longer than the 1024-byte buffer, so it must be joined from several reads.
    LinedFileStream stream(Write(line + "\r\n" + line + "y"), 1024);
    const std::vector<std::pair<std::string, std::int64_t>> expected = {{line, 3002}, {line + "y", 6003}};
    EXPECT_EQ(ReadAll(stream), expected);
}

TEST_F(LinedFileStreamTest, AtTheEndAnEmptyLineAndThePositionStays)
{
    LinedFileStream stream(Write("x\r\n"));
    EXPECT_EQ(stream.ReadLine(), "x");
    ASSERT_TRUE(stream.AtEnd());
    EXPECT_EQ(stream.ReadLine(), "");
    // Reading past the end returns an empty line without moving the position, which stays at the
    // file size.
    EXPECT_EQ(stream.Position(), 3);

    LinedFileStream empty(Write(""));
    ASSERT_TRUE(empty.IsOpen());
    EXPECT_TRUE(empty.AtEnd());
    EXPECT_EQ(empty.ReadLine(), "");
    EXPECT_EQ(empty.Position(), 0);
}

TEST_F(LinedFileStreamTest, MissingFilesAndFoldersDoNotOpen)
{
    EXPECT_FALSE(LinedFileStream((dir_ / "missing.txt").string()).IsOpen());
    // A folder exists but is not a readable file, so it must fail to open just as a missing path
    // does.
    EXPECT_FALSE(LinedFileStream(dir_.string()).IsOpen());
}

TEST(LineTextToUtf8, KeepsUtf8AndReadsAnythingElseAsWindows1252)
{
    const struct {
        std::string in;
        std::string out;
    } cases[] = {
        {"Plain", "Plain"},
        {"Z\xC3\xBCrich", "Z\xC3\xBCrich"},                // UTF-8 stays
        {"Z\xFCrich", "Z\xC3\xBCrich"},                    // Windows-1252 u umlaut
        {"\x80 5", "\xE2\x82\xAC 5"},                      // the euro sign of Windows-1252
        {"\xC0\xAF", "\xC3\x80\xC2\xAF"},                  // an overlong form is no UTF-8
        {"\xED\xA0\x80", "\xC3\xAD\xC2\xA0\xE2\x82\xAC"},  // nor is a surrogate
        {"end \xC3", "end \xC3\x83"},                      // nor a cut sequence
    };
    // Valid UTF-8 passes unchanged, while an invalid sequence is taken byte by byte as
    // Windows-1252, so each of its bytes becomes one character.
    for (const auto& c : cases)
        EXPECT_EQ(LineTextToUtf8(c.in), c.out) << c.in;
}

// UTF-16 with a mark becomes UTF-8 whatever the reads cut: characters
// beyond U+FFFF (surrogate pairs), CR LF split over reads, and broken
// units at the end.
TEST_F(LinedFileStreamTest, Utf16FilesAreDecoded)
{
    const std::u16string text = u"Z\u00fcrich\r\n\U0001F600 \u20ac\r\nend";
    // Builds the file from the UTF-16 units behind the matching mark, low byte first for
    // little-endian and high byte first otherwise; the emoji takes two units.
    const auto encode = [&text](bool little) {
        std::string bytes = little ? "\xFF\xFE" : "\xFE\xFF";
        for (const char16_t unit : text) {
            const char low = static_cast<char>(unit & 0xFF);
            const char high = static_cast<char>(unit >> 8);
            bytes += little ? std::string{low, high} : std::string{high, low};
        }
        return bytes;
    };
    const std::vector<std::string> expected = {"Z\xC3\xBCrich", "\xF0\x9F\x98\x80 \xE2\x82\xAC", "end"};
    for (const bool little : {true, false}) {
        const std::string path = Write(encode(little));
        for (const std::size_t bufferSize : {1, 2, 3, 5, 1024}) {
            SCOPED_TRACE(std::string(little ? "LE" : "BE") + " buffer " + std::to_string(bufferSize));
            LinedFileStream stream(path, bufferSize);
            std::vector<std::string> lines;
            for (const auto& [line, position] : ReadAll(stream))
                lines.push_back(line);
            EXPECT_EQ(lines, expected);
        }
    }
    // A lone high surrogate and an odd last byte become U+FFFD.
    LinedFileStream broken(
        Write(std::string("\xFF\xFE"
                          "a\0\x3D\xD8"
                          "b\0"
                          "c",
                          9)));
    const auto lines = ReadAll(broken);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].first,
              "a\xEF\xBF\xBD"
              "b\xEF\xBF\xBD");
}

}  // namespace
}  // namespace formats
