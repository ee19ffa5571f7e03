/*
 * Reads and writes whole files as raw bytes and zlib-compresses a buffer in one call. Writes first
 * go to a sibling file ending in ".part", which is then renamed over the target. Every failure
 * surfaces as an exception.
 */
#include "file_io.h"

#include <zlib.h>

#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>

namespace databuild {

std::string ReadFileBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot open " + path.string());
    // The istreambuf iterators read to end of file; bad() then tells a read error apart from the
    // normal end.
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        throw std::runtime_error("cannot read " + path.string());
    return bytes;
}

void WriteFileBytes(const std::filesystem::path& path, std::string_view bytes)
{
    // create_directories without an error_code throws filesystem_error if the folders cannot be
    // made.
    if (path.has_parent_path())
        std::filesystem::create_directories(path.parent_path());
    std::filesystem::path temp = path;
    // For example, "out.bin" is written as "out.bin.part" in the same folder, so the rename stays
    // within one directory.
    temp += ".part";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // Closing before the check means a failed final flush also counts as a write failure.
        out.close();
        if (!out)
            throw std::runtime_error("cannot write " + temp.string());
    }
    std::error_code error;
    std::filesystem::rename(temp, path, error);
    if (error)
        throw std::runtime_error("cannot rename " + temp.string() + ": " + error.message());
}

std::string ZlibCompress(std::string_view bytes)
{
    // compressBound gives the worst-case size, and compress2 writes the real length back into
    // size, which the resize applies.
    uLongf size = compressBound(static_cast<uLong>(bytes.size()));
    std::string out(size, '\0');
    const int rc =
        compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(bytes.data()),
                  static_cast<uLong>(bytes.size()), Z_BEST_COMPRESSION);
    if (rc != Z_OK)
        throw std::runtime_error("zlib compress2 failed (" + std::to_string(rc) + ")");
    out.resize(size);
    return out;
}

}  // namespace databuild
