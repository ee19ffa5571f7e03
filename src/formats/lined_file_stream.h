#pragma once
// The buffered line reader of the text formats (CSV, ITN, NMEA, SDF,
// Navigon). Lines end at CR LF or at LF alone (what Linux and macOS tools
// write); a lone CR is an ordinary byte of the line.
// A UTF-8 byte-order mark at the start of the file is skipped; a file that
// starts with a UTF-16 byte-order mark (either byte order) is decoded from
// UTF-16 to UTF-8, an unpaired surrogate or odd last byte becoming U+FFFD.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace formats {

class LinedFileStream {
public:
    static constexpr std::size_t DefaultBufferSize = std::size_t{64} << 10;

    // Opens the file for reading; see IsOpen. `bufferSize` is the size of one
    // read (at least 1); lines longer than that are built up across reads.
    explicit LinedFileStream(const std::string& path, std::size_t bufferSize = DefaultBufferSize);
    LinedFileStream(const LinedFileStream&) = delete;
    LinedFileStream& operator=(const LinedFileStream&) = delete;
    ~LinedFileStream();

    bool IsOpen() const { return fd_ >= 0; }
    // A read failed before the end of the file; the stream then stands at its
    // end.
    bool Failed() const { return failed_; }
    // A line ran past MaxLineLength bytes; the stream then stands at its end.
    bool LineTooLong() const { return tooLong_; }
    static constexpr std::size_t MaxLineLength = std::size_t{1} << 20;

    // Size of the file when it was opened; reading stops there.
    std::int64_t Size() const { return size_; }
    // Just behind the last line returned and its line end: a file offset, or
    // for a UTF-16 file an offset in its text as decoded.
    std::int64_t Position() const { return position_; }
    bool AtEnd() const { return begin_ == end_ && loaded_ >= size_ && carried_ == 0; }

    // The next line without its CR LF or LF; the last line of a file may
    // have none.
    // Empty at the end of the file (test AtEnd first: an empty line is a
    // line too). The text stays valid until the next call.
    std::string_view ReadLine();

private:
    // Reads more of the file behind the buffered bytes; false at the end or
    // on a failure.
    bool Fill();
    // Decodes the first `count` bytes of raw_ behind the buffered text and
    // keeps what does not make a whole character for the next read.
    void DecodeUtf16(std::size_t count);
    void AppendUtf8(char32_t c);
    // U+FFFD for bytes left over at the end; false when there are none.
    bool FlushCarried();

    enum class Utf16 { None, LittleEndian, BigEndian };

    int fd_ = -1;
    std::int64_t size_ = 0;
    std::int64_t position_ = 0;  // file offset of buffer_[begin_]
    std::int64_t loaded_ = 0;    // file offset behind buffer_[end_ - 1]
    std::size_t readSize_;
    std::vector<char> buffer_;
    std::size_t begin_ = 0;  // first byte not yet returned
    std::size_t end_ = 0;    // behind the last byte loaded
    bool failed_ = false;
    bool tooLong_ = false;
    Utf16 utf16_ = Utf16::None;
    std::vector<char> raw_;    // bytes read from a UTF-16 file
    std::size_t carried_ = 0;  // bytes at the start of raw_ not decoded yet
};

// A text of a line as UTF-8: kept when it already is valid UTF-8 (plain
// ASCII included), otherwise read as Windows-1252, the code page the
// formats' Windows programs write.
std::string LineTextToUtf8(std::string_view text);

// Blanks and control characters (bytes up to 32) removed at both ends.
inline std::string_view TrimLine(std::string_view text)
{
    while (!text.empty() && static_cast<unsigned char>(text.front()) <= ' ')
        text.remove_prefix(1);
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ')
        text.remove_suffix(1);
    return text;
}

}  // namespace formats
