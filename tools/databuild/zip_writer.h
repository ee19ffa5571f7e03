#pragma once
// A minimal ZIP archive writer: every entry deflated, with its sizes and
// CRC-32 in the local header (no data descriptors), so that a reader that
// scans the archive from the front can skip and check every entry.
#include <string>
#include <vector>

namespace databuild {

struct ZipEntry {
    std::string Name;  // path inside the archive, "/" between folders
    std::string Data;
};

// The archive's bytes. Entries carry a fixed time stamp (2024-01-01 00:00),
// so the same entries always give the same archive.
std::string ZipArchive(const std::vector<ZipEntry>& entries);

}  // namespace databuild
