#include "formats/lined_file_stream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "util/cp1252.h"

namespace formats {

LinedFileStream::LinedFileStream(const std::string& path, std::size_t bufferSize)
    : readSize_(std::max<std::size_t>(bufferSize, 1))
{
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0)
        return;
    struct stat info {};
    if (::fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd_);
        fd_ = -1;
        return;
    }
    size_ = info.st_size;
    buffer_.resize(readSize_);
    // Text editors and spreadsheets begin UTF-8 files with a byte-order
    // mark; it belongs to no line.
    char mark[3];
    if (size_ >= 3 && ::pread(fd_, mark, sizeof mark, 0) == 3 && std::memcmp(mark, "\xEF\xBB\xBF", 3) == 0 &&
        ::lseek(fd_, 3, SEEK_SET) == 3) {
        position_ = loaded_ = 3;
    } else if (size_ >= 2 && ::pread(fd_, mark, 2, 0) == 2 && ::lseek(fd_, 2, SEEK_SET) == 2) {
        // Spreadsheets also save "Unicode text" as UTF-16 with a mark.
        if (std::memcmp(mark, "\xFF\xFE", 2) == 0)
            utf16_ = Utf16::LittleEndian;
        else if (std::memcmp(mark, "\xFE\xFF", 2) == 0)
            utf16_ = Utf16::BigEndian;
        else
            ::lseek(fd_, 0, SEEK_SET);
        if (utf16_ != Utf16::None)
            position_ = loaded_ = 2;
    }
}

LinedFileStream::~LinedFileStream()
{
    if (fd_ >= 0)
        ::close(fd_);
}

bool LinedFileStream::Fill()
{
    if (fd_ < 0)
        return false;
    if (loaded_ >= size_)
        return FlushCarried();
    // Keep the unreturned bytes (the line being built) and make room for one
    // more read behind them.
    if (begin_ > 0) {
        std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
        end_ -= begin_;
        begin_ = 0;
    }
    // UTF-16 gives at most 3 UTF-8 bytes for every 2 bytes read.
    const std::size_t room = utf16_ == Utf16::None ? readSize_ : readSize_ / 2 * 3 + 8;
    if (buffer_.size() - end_ < room)
        buffer_.resize(std::max(buffer_.size() * 2, end_ + room));
    const auto wanted = static_cast<std::size_t>(
        std::min<std::int64_t>(static_cast<std::int64_t>(readSize_), size_ - loaded_));
    if (utf16_ != Utf16::None && raw_.size() < wanted + 4)
        raw_.resize(wanted + 4);
    for (;;) {
        char* const into = utf16_ == Utf16::None ? buffer_.data() + end_ : raw_.data() + carried_;
        const ssize_t got = ::read(fd_, into, wanted);
        if (got > 0) {
            loaded_ += got;
            if (utf16_ == Utf16::None)
                end_ += static_cast<std::size_t>(got);
            else
                DecodeUtf16(carried_ + static_cast<std::size_t>(got));
            return true;
        }
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            failed_ = true;
        // A file that shrank since it was opened ends where its bytes end.
        size_ = loaded_;
        return FlushCarried();
    }
}

bool LinedFileStream::FlushCarried()
{
    if (carried_ == 0)
        return false;
    // An odd byte or half a surrogate pair at the end of a UTF-16 file.
    if (buffer_.size() < end_ + 4)
        buffer_.resize(end_ + 4);
    AppendUtf8(0xFFFD);
    carried_ = 0;
    return true;
}

void LinedFileStream::AppendUtf8(char32_t c)
{
    char* out = buffer_.data() + end_;
    if (c < 0x80) {
        *out++ = static_cast<char>(c);
    } else if (c < 0x800) {
        *out++ = static_cast<char>(0xC0 | (c >> 6));
        *out++ = static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        *out++ = static_cast<char>(0xE0 | (c >> 12));
        *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (c & 0x3F));
    } else {
        *out++ = static_cast<char>(0xF0 | (c >> 18));
        *out++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (c & 0x3F));
    }
    end_ = static_cast<std::size_t>(out - buffer_.data());
}

void LinedFileStream::DecodeUtf16(std::size_t count)
{
    const auto unit = [this](std::size_t at) {
        const auto a = static_cast<unsigned char>(raw_[at]);
        const auto b = static_cast<unsigned char>(raw_[at + 1]);
        return static_cast<char32_t>(utf16_ == Utf16::LittleEndian ? a | (b << 8) : (a << 8) | b);
    };
    std::size_t at = 0;
    while (at + 2 <= count) {
        const char32_t first = unit(at);
        if (first >= 0xD800 && first <= 0xDBFF) {
            if (at + 4 > count)
                break;  // its pair comes with the next read
            const char32_t second = unit(at + 2);
            if (second >= 0xDC00 && second <= 0xDFFF) {
                AppendUtf8(0x10000 + ((first - 0xD800) << 10) + (second - 0xDC00));
                at += 4;
                continue;
            }
            AppendUtf8(0xFFFD);
        } else {
            AppendUtf8(first >= 0xDC00 && first <= 0xDFFF ? 0xFFFD : first);
        }
        at += 2;
    }
    carried_ = count - at;
    std::memmove(raw_.data(), raw_.data() + at, carried_);
}

std::string_view LinedFileStream::ReadLine()
{
    if (AtEnd())
        return {};
    std::size_t scanned = 0;  // bytes of the line looked at, from begin_
    for (;;) {
        const char* start = buffer_.data() + begin_;
        const std::size_t available = end_ - begin_;
        const void* lf =
            scanned < available ? std::memchr(start + scanned, '\n', available - scanned) : nullptr;
        if (lf) {
            const auto at = static_cast<std::size_t>(static_cast<const char*>(lf) - start);
            begin_ += at + 1;
            position_ += static_cast<std::int64_t>(at + 1);
            // CR LF and LF alike; a lone CR elsewhere stays in the line.
            return {start, at > 0 && start[at - 1] == '\r' ? at - 1 : at};
        }
        scanned = available;
        if (scanned > MaxLineLength) {
            // No text format has such lines: the file is corrupt, and its
            // line is not held in memory whatever its length.
            tooLong_ = true;
            begin_ = end_ = 0;
            loaded_ = size_;
            carried_ = 0;
            return {};
        }
        if (Fill())
            continue;
        // End of the file: the rest is the last line, without line end.
        const std::string_view line(buffer_.data() + begin_, end_ - begin_);
        position_ += static_cast<std::int64_t>(line.size());
        begin_ = end_;
        return line;
    }
}

namespace {

// Length of the UTF-8 sequence starting at text[i], 0 when it is malformed
// (overlong forms, surrogates and values above U+10FFFF included).
std::size_t Utf8SequenceLength(std::string_view text, std::size_t i)
{
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0)
            low = 0xA0;
        if (lead == 0xED)
            high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            low = 0x90;
        if (lead == 0xF4)
            high = 0x8F;
    } else {
        return 0;
    }
    if (i + length > text.size())
        return 0;
    if (byte(i + 1) < low || byte(i + 1) > high)
        return 0;
    for (std::size_t k = 2; k < length; ++k) {
        if (byte(i + k) < 0x80 || byte(i + k) > 0xBF)
            return 0;
    }
    return length;
}

bool IsUtf8(std::string_view text)
{
    for (std::size_t i = 0; i < text.size();) {
        if (static_cast<unsigned char>(text[i]) < 0x80) {
            ++i;
            continue;
        }
        const std::size_t length = Utf8SequenceLength(text, i);
        if (length == 0)
            return false;
        i += length;
    }
    return true;
}

}  // namespace

std::string LineTextToUtf8(std::string_view text)
{
    if (IsUtf8(text))
        return std::string(text);
    return util::Cp1252ToUtf8(text);
}

}  // namespace formats
