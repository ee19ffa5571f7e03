#include "formats/binary_file.h"

#include <gtest/gtest.h>

#include "formats/binary_layouts.h"

namespace formats {
namespace {

using namespace binlayout;

// 100,000 little-endian counters: larger than the reading buffer several
// times over, so reads cross buffer boundaries at every alignment.
constexpr std::uint32_t CounterCount = 100'000;

std::string Counters()
{
    Bytes out;
    for (std::uint32_t i = 0; i < CounterCount; ++i)
        out.U32(i);
    return out;
}

std::uint32_t CounterAt(const std::string& bytes, std::size_t offset)
{
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(bytes[offset + static_cast<std::size_t>(i)]);
    return v;
}

TEST(BinaryFile, ReadsAcrossBufferBoundariesAtAnyAlignment)
{
    ScratchDir dir;
    const std::string bytes = Counters();
    const std::string path = dir.Write("counters.bin", bytes);
    for (const std::uint64_t start : {0, 1, 2, 3}) {
        BinaryFile file(path);
        ASSERT_TRUE(file.IsOpen());
        ASSERT_EQ(file.Size(), bytes.size());
        file.Seek(start);
        for (std::uint64_t offset = start; offset + 4 <= bytes.size(); offset += 4) {
            const auto value = file.U32();
            ASSERT_TRUE(value) << offset;
            ASSERT_EQ(*value, CounterAt(bytes, offset)) << offset;
        }
        EXPECT_FALSE(file.U32());  // fewer than 4 bytes left (or none)
        EXPECT_TRUE(file.AtEnd());
    }
}

TEST(BinaryFile, SkipsSeeksAndLongReads)
{
    ScratchDir dir;
    const std::string bytes = Counters();
    BinaryFile file(dir.Write("counters.bin", bytes));
    ASSERT_TRUE(file.Skip(4 * 70'000));
    EXPECT_EQ(file.U32(), 70'000u);
    file.Seek(4 * 5);  // backwards, into a buffer read long ago
    EXPECT_EQ(file.U32(), 5u);
    const auto slice = file.Bytes(200'001);  // spans several buffers
    ASSERT_TRUE(slice);
    EXPECT_EQ(*slice, bytes.substr(24, 200'001));
    EXPECT_EQ(file.Position(), 24u + 200'001u);
    file.Seek(bytes.size() - 2);
    EXPECT_EQ(file.U16(), CounterAt(bytes, bytes.size() - 4) >> 16);
    EXPECT_TRUE(file.AtEnd());
}

// A length that claims more than the file holds fails at once (nothing is
// allocated for it) and leaves the position at the end.
TEST(BinaryFile, ReadsBeyondTheEndFailAndStayAtTheEnd)
{
    ScratchDir dir;
    BinaryFile file(dir.Write("short.bin", Bytes().U32(0x01020304).U8(9).PString("abc").str()));
    EXPECT_EQ(file.I32(), 0x01020304);
    EXPECT_EQ(file.PString(), std::nullopt);  // 9 bytes claimed, 4 left
    EXPECT_TRUE(file.AtEnd());
    EXPECT_EQ(file.U8(), std::nullopt);
    file.Seek(4);
    EXPECT_EQ(file.U8(), 9);
    EXPECT_EQ(file.PString(), "abc");
    EXPECT_EQ(file.Bytes(0), "");
    EXPECT_EQ(file.Bytes(1), std::nullopt);
    EXPECT_FALSE(file.Skip(1));
    file.Seek(0);
    EXPECT_EQ(file.Bytes(std::uint64_t{1} << 40), std::nullopt);
    EXPECT_TRUE(file.AtEnd());
    file.Seek(100);
    EXPECT_EQ(file.Position(), 9u);
    EXPECT_FALSE(BinaryFile((dir.Path() / "missing.bin").string()).IsOpen());
}

}  // namespace
}  // namespace formats
