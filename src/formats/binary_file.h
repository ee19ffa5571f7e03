#pragma once
// Sequential little-endian reading of the binary GPS formats (OV2, MapSend,
// GPI, Palm address books). Every read is checked against the file's size:
// a read that the file cannot satisfy fails, leaves the position at the end
// of the file and allocates nothing, so a length field that claims more than
// the file holds costs nothing, and a record cut short is told from a
// complete one.
#include <cstdint>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace formats {

class BinaryFile {
public:
    explicit BinaryFile(const std::string& path);

    bool IsOpen() const { return open_; }
    std::uint64_t Size() const { return size_; }
    std::uint64_t Position() const { return pos_; }
    bool AtEnd() const { return pos_ >= size_; }

    // Each returns none when the file ends first.
    std::optional<std::uint8_t> U8();
    std::optional<std::uint16_t> U16();
    std::optional<std::uint32_t> U32();
    std::optional<std::int32_t> I32();
    std::optional<float> F32();
    std::optional<double> F64();
    // `count` bytes as they stand.
    std::optional<std::string> Bytes(std::uint64_t count);
    // A 1-byte length followed by that many bytes.
    std::optional<std::string> PString();

    // Moves `count` bytes forward; false (position at the end) when the file
    // ends first.
    bool Skip(std::uint64_t count);
    // Moves to `position`, at most to the end of the file.
    void Seek(std::uint64_t position);

private:
    // Copies `count` bytes from the position; false when fewer remain.
    bool Read(char* out, std::uint64_t count);
    template <typename Unsigned>
    std::optional<Unsigned> LittleEndian();

    std::ifstream in_;
    std::vector<char> buffer_;
    std::uint64_t bufferStart_ = 0;  // file offset of buffer_[0]
    std::uint64_t bufferSize_ = 0;   // bytes of buffer_ that hold file data
    std::uint64_t pos_ = 0;
    std::uint64_t size_ = 0;
    bool open_ = false;
};

// The text without leading and trailing control characters and blanks
// (bytes up to 0x20).
std::string_view TrimBlanks(std::string_view text);

}  // namespace formats
