// What the text readers share: missing, empty and unreadable files, and
// their entries in the format table.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "formats/delimited_reader.h"
#include "formats/format_table.h"
#include "formats/item_dump.h"
#include "formats/lined_file_stream.h"
#include "formats/navigon_reader.h"
#include "formats/nmea_reader.h"
#include "formats/sdf_reader.h"

namespace formats {
namespace {

// One reader under test: its id in the format table, the function called directly, and the result
// code it must give for an empty file.
struct TextReader {
    ReaderId id;
    ReaderFn function;
    int emptyFileResult;
};

// For an empty file, the delimited, itinerary and NMEA readers succeed with nothing loaded, while
// the SDF and Navigon readers report -2.
const TextReader Readers[] = {
    {ReaderId::Delimited, ReadDelimitedFile, 0},
    {ReaderId::Itinerary, ReadItineraryFile, 0},
    {ReaderId::Nmea, ReadNmeaFile, 0},
    {ReaderId::Sdf, ReadSdfFile, -2},
    {ReaderId::NavigonMN6, ReadNavigonMN6File, -2},
    {ReaderId::NavigonMN5, ReadNavigonMN5File, -2},
    {ReaderId::NavigonMN4, ReadNavigonMN4File, -2},
};

class TextReadersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The folder name joins the process id and the test name, so concurrent test processes and
        // the tests of this fixture each get their own folder, which TearDown removes with its
        // contents.
        dir_ = std::filesystem::temp_directory_path() /
               ("veltrano-text-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    // A regular file that this process cannot open for reading, or empty
    // when there is none (root reads files of any mode).
    std::string UnreadableFile()
    {
        const std::string path = (dir_ / "locked.csv").string();
        // The stream is a temporary, so the line is written and the file closed before chmod
        // removes every permission.
        std::ofstream(path) << "1,2,x\r\n";
        ::chmod(path.c_str(), 0);
        for (const std::string& candidate : {path, std::string("/proc/sys/vm/compact_memory")}) {
            std::error_code error;
            // The error_code overload does not throw, so a candidate that does not exist is simply
            // skipped.
            if (!std::filesystem::is_regular_file(candidate, error))
                continue;
            // Whether a file can be read is tested by actually opening it; the first candidate
            // whose open fails is returned.
            const int fd = ::open(candidate.c_str(), O_RDONLY);
            if (fd < 0)
                return candidate;
            ::close(fd);
        }
        return {};
    }

    std::filesystem::path dir_;
};

TEST_F(TextReadersTest, NoPathNoFileOrAFolderGiveMinusOne)
{
    for (const TextReader& reader : Readers) {
        geodoc::ReadTarget target;
        // Each of the three paths, empty, nonexistent and a folder, must give -1 for every reader
        // in the table.
        EXPECT_EQ(geodoc::ResultCode(reader.function("", target)), -1) << ReaderName(reader.id);
        EXPECT_EQ(geodoc::ResultCode(reader.function((dir_ / "missing").string(), target)), -1)
            << ReaderName(reader.id);
        EXPECT_EQ(geodoc::ResultCode(reader.function(dir_.string(), target)), -1) << ReaderName(reader.id);
    }
}

TEST_F(TextReadersTest, EmptyFileLoadsNothing)
{
    const std::string path = (dir_ / "empty").string();
    // Constructing and discarding the stream creates the file with zero length.
    std::ofstream{path};
    for (const TextReader& reader : Readers) {
        geodoc::ReadTarget target;
        EXPECT_EQ(geodoc::ResultCode(reader.function(path, target)), reader.emptyFileResult)
            << ReaderName(reader.id);
    }
}

TEST_F(TextReadersTest, FileThatCannotBeOpenedIsReportedAndLeavesTheTree)
{
    const std::string path = UnreadableFile();
    if (path.empty())
        GTEST_SKIP() << "every file can be opened here";
    const std::string csv = VELTRANO_FIXTURES "/csv/madrid.csv";
    for (const TextReader& reader : Readers) {
        geodoc::ReadTarget target;
        // Each reader gets a target that already holds the CSV fixture's tree, so a read that
        // cannot open its file can be shown to leave that tree unchanged.
        ASSERT_EQ(ReadDelimitedFile(csv, target), geodoc::ReaderResult::Ok);
        const std::string before = testing::Dump(target.ItemTree);
        EXPECT_EQ(reader.function(path, target), geodoc::ReaderResult::CannotOpen) << ReaderName(reader.id);
        EXPECT_EQ(testing::Dump(target.ItemTree), before) << ReaderName(reader.id);
        // With an empty third argument, ResultMessage gives this same text for every reader in the
        // table.
        EXPECT_EQ(ResultMessage(reader.id, geodoc::ReaderResult::CannotOpen, ""), "Cannot open source file");
    }
}

TEST(TextReaderFormats, TableRunsTheReadersAndNamesTheirOwnCodes)
{
    for (const TextReader& reader : Readers) {
        const std::string csv = VELTRANO_FIXTURES "/csv/madrid.csv";
        geodoc::ReadTarget direct, table;
        ASSERT_NE(ReaderOf(reader.id), nullptr) << ReaderName(reader.id);
        // The table entry and the direct call read the same CSV file into separate targets; equal
        // results and equal dumps show that ReaderOf returns this reader.
        EXPECT_EQ(ReaderOf(reader.id)(csv, table), reader.function(csv, direct)) << ReaderName(reader.id);
        EXPECT_EQ(testing::Dump(table.ItemTree), testing::Dump(direct.ItemTree)) << ReaderName(reader.id);
        // Only the SDF reader names BadDateTime; for every other reader, ResultMessage returns
        // nullopt for that code.
        EXPECT_EQ(ResultMessage(reader.id, geodoc::ReaderResult::BadDateTime, ""),
                  reader.id == ReaderId::Sdf ? std::optional<std::string_view>("Invalid date or time")
                                             : std::nullopt)
            << ReaderName(reader.id);
    }
}

}  // namespace
}  // namespace formats
