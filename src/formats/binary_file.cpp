/*
 * Reads a file as little-endian values through a 64 KiB window. The size comes from opening the
 * file at its end, and each read checks the bytes it needs against that size. A read that cannot
 * be met in full moves the position to the end and fails, so the reads after it fail too. Numbers
 * are built from their bytes, and a pstring is a length byte followed by that many bytes.
 */
#include "formats/binary_file.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace formats {
namespace {

constexpr std::size_t BufferBytes = std::size_t{1} << 16;

}  // namespace

BinaryFile::BinaryFile(const std::string& path) : buffer_(BufferBytes)
{
    // Opening at the end lets tellg give the size, and open_ stays false when either step fails.
    in_.open(path, std::ios::binary | std::ios::ate);
    if (!in_)
        return;
    const std::streamoff end = in_.tellg();
    if (end < 0)
        return;
    size_ = static_cast<std::uint64_t>(end);
    open_ = true;
}

bool BinaryFile::Read(char* out, std::uint64_t count)
{
    // The min(pos_, size_) keeps the unsigned subtraction from wrapping.
    if (count > size_ - std::min(pos_, size_)) {
        pos_ = size_;
        return false;
    }
    while (count > 0) {
        // Refills only when pos_ lies outside the buffered window, reading from pos_ so that the
        // window starts at the byte wanted.
        if (pos_ < bufferStart_ || pos_ >= bufferStart_ + bufferSize_) {
            in_.clear();
            in_.seekg(static_cast<std::streamoff>(pos_));
            in_.read(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
            bufferStart_ = pos_;
            bufferSize_ = static_cast<std::uint64_t>(in_.gcount());
            if (bufferSize_ == 0) {  // the file shrank while being read
                pos_ = size_;
                return false;
            }
        }
        const std::uint64_t offset = pos_ - bufferStart_;
        const std::uint64_t part = std::min(count, bufferSize_ - offset);
        std::memcpy(out, buffer_.data() + offset, part);
        out += part;
        pos_ += part;
        count -= part;
    }
    return true;
}

template <typename Unsigned>
std::optional<Unsigned> BinaryFile::LittleEndian()
{
    unsigned char bytes[sizeof(Unsigned)];
    if (!Read(reinterpret_cast<char*>(bytes), sizeof bytes))
        return std::nullopt;
    Unsigned value = 0;
    // Combines the bytes from the last to the first, so the first byte ends up lowest: bytes 01 02
    // give 0x0201.
    for (std::size_t i = sizeof bytes; i-- > 0;)
        value = static_cast<Unsigned>((value << 8) | bytes[i]);
    return value;
}

std::optional<std::uint8_t> BinaryFile::U8()
{
    return LittleEndian<std::uint8_t>();
}
std::optional<std::uint16_t> BinaryFile::U16()
{
    return LittleEndian<std::uint16_t>();
}
std::optional<std::uint32_t> BinaryFile::U32()
{
    return LittleEndian<std::uint32_t>();
}

std::optional<std::int32_t> BinaryFile::I32()
{
    const auto value = LittleEndian<std::uint32_t>();
    if (!value)
        return std::nullopt;
    return static_cast<std::int32_t>(*value);
}

std::optional<float> BinaryFile::F32()
{
    const auto bits = LittleEndian<std::uint32_t>();
    if (!bits)
        return std::nullopt;
    return std::bit_cast<float>(*bits);
}

std::optional<double> BinaryFile::F64()
{
    const auto bits = LittleEndian<std::uint64_t>();
    if (!bits)
        return std::nullopt;
    return std::bit_cast<double>(*bits);
}

std::optional<std::string> BinaryFile::Bytes(std::uint64_t count)
{
    // The check comes before the string is allocated, so a count that runs past the end never
    // allocates.
    if (count > size_ - std::min(pos_, size_)) {
        pos_ = size_;
        return std::nullopt;
    }
    std::string text(count, '\0');
    if (!Read(text.data(), count))
        return std::nullopt;
    return text;
}

std::optional<std::string> BinaryFile::PString()
{
    const auto length = U8();
    if (!length)
        return std::nullopt;
    return Bytes(*length);
}

bool BinaryFile::Skip(std::uint64_t count)
{
    if (count > size_ - std::min(pos_, size_)) {
        pos_ = size_;
        return false;
    }
    pos_ += count;
    return true;
}

void BinaryFile::Seek(std::uint64_t position)
{
    // The position is clamped to the size, so a read after a seek past the end fails.
    pos_ = std::min(position, size_);
}

std::string_view TrimBlanks(std::string_view text)
{
    // Any byte up to 0x20, control characters included, counts as blank; bytes from 0x80 up do
    // not.
    const auto blank = [](char c) { return static_cast<unsigned char>(c) <= 0x20; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

}  // namespace formats
