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
    }
}

LinedFileStream::~LinedFileStream()
{
    if (fd_ >= 0)
        ::close(fd_);
}

bool LinedFileStream::Fill()
{
    if (fd_ < 0 || loaded_ >= size_)
        return false;
    // Keep the unreturned bytes (the line being built) and make room for one
    // more read behind them.
    if (begin_ > 0) {
        std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
        end_ -= begin_;
        begin_ = 0;
    }
    if (buffer_.size() - end_ < readSize_)
        buffer_.resize(std::max(buffer_.size() * 2, end_ + readSize_));
    const auto wanted = static_cast<std::size_t>(
        std::min<std::int64_t>(static_cast<std::int64_t>(readSize_), size_ - loaded_));
    for (;;) {
        const ssize_t got = ::read(fd_, buffer_.data() + end_, wanted);
        if (got > 0) {
            end_ += static_cast<std::size_t>(got);
            loaded_ += got;
            return true;
        }
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            failed_ = true;
        // A file that shrank since it was opened ends where its bytes end.
        size_ = loaded_;
        return false;
    }
}

std::string_view LinedFileStream::ReadLine()
{
    if (AtEnd())
        return {};
    std::size_t scanned = 0;  // bytes of the line looked at, from begin_
    for (;;) {
        const char* start = buffer_.data() + begin_;
        const std::size_t available = end_ - begin_;
        const void* cr =
            scanned < available ? std::memchr(start + scanned, '\r', available - scanned) : nullptr;
        if (cr) {
            const auto at = static_cast<std::size_t>(static_cast<const char*>(cr) - start);
            if (at + 1 < available) {
                if (start[at + 1] == '\n') {
                    begin_ += at + 2;
                    position_ += static_cast<std::int64_t>(at + 2);
                    return {start, at};
                }
                scanned = at + 1;  // a lone CR belongs to the line
                continue;
            }
            // The CR is the last byte loaded: its LF may come with the next read.
            scanned = at;
            if (Fill())
                continue;
        } else {
            scanned = available;
            if (Fill())
                continue;
        }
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
