#pragma once
// Whole-file reading and writing and zlib streams for the data build tool.
// Every failure throws std::runtime_error naming the file, so a broken
// source stops the build instead of producing a short resource.
#include <filesystem>
#include <string>
#include <string_view>

namespace databuild {

std::string ReadFileBytes(const std::filesystem::path& path);

// Writes through a temporary name and renames, so an interrupted run never
// leaves a half-written resource that looks up to date.
void WriteFileBytes(const std::filesystem::path& path, std::string_view bytes);

// One zlib stream (RFC 1950) of the bytes at the best compression level.
std::string ZlibCompress(std::string_view bytes);

}  // namespace databuild
