#pragma once
// The description of the file last read, and file size and date helpers.
#include <cstdint>
#include <string>

namespace geodoc {

struct FileInfo {
    std::string FileName = "unknown";  // name part of the path
    std::string FilePath = "unknown";  // folder part with a trailing "/"
    // 64 bits: files over 2 GB must not show a negative size.
    std::int64_t FileSize = -1;
    double FileDate = 0;  // last-write time, local date-time (see date_time.h)
    std::string FormatName = "unknown";
    std::string InternalType;
};

// Size in bytes of the regular file at `path`, -1 when there is none.
std::int64_t FileSizeOf(const std::string& path);

// Last-write time of that file as a local date-time, -1 when there is none,
// NaN when the file system gives a time outside the years 1 to 9999 (tmpfs,
// btrfs and NTFS can store such times).
double FileDateOf(const std::string& path);

// "999Bytes", "0.98KB (1000Bytes)", "1.00MB (1048576Bytes)", "1.50GB": the
// thresholds are powers of ten, the divisors powers of two. With
// `withByteCount` the byte count is appended to the KB, MB and GB forms.
std::string FileSizeText(bool withByteCount, std::int64_t size);

}  // namespace geodoc
