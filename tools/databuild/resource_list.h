#pragma once
// The Qt resource collection (.qrc) that names every generated resource.
#include <filesystem>
#include <string>
#include <vector>

namespace databuild {

struct ResourceEntry {
    std::string Name;            // the resource name, upper case
    std::filesystem::path File;  // absolute path of its bytes
};

// One entry per regular file of a folder, named after the file in upper
// case, sorted by name.
std::vector<ResourceEntry> EntriesOfFolder(const std::filesystem::path& folder);

// The .qrc text: every entry under the prefix "/veltrano", stored without
// rcc's own compression (the data is zlib or JPEG already).
std::string ResourceCollectionText(const std::vector<ResourceEntry>& entries);

}  // namespace databuild
