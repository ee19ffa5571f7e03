/*
 * Lists a folder's regular files as resource entries and writes the .qrc XML that maps each
 * upper-case alias to the file's absolute path under one fixed prefix.
 */
#include "resource_list.h"

#include <QString>

#include <algorithm>
#include <stdexcept>

namespace databuild {

std::vector<ResourceEntry> EntriesOfFolder(const std::filesystem::path& folder)
{
    if (!std::filesystem::is_directory(folder))
        throw std::runtime_error("no folder " + folder.string());
    std::vector<ResourceEntry> entries;
    // Subfolders and anything else that is not a regular file are skipped. Directory iteration
    // order is unspecified, hence the sort below.
    for (const auto& item : std::filesystem::directory_iterator(folder)) {
        if (!item.is_regular_file())
            continue;
        // QString upper-cases beyond ASCII, so accented letters in file names are converted as
        // well.
        entries.push_back({QString::fromStdString(item.path().filename().string()).toUpper().toStdString(),
                           std::filesystem::absolute(item.path())});
    }
    // Byte-wise comparison of the upper-case names gives the same order on every system.
    std::sort(entries.begin(), entries.end(),
              [](const ResourceEntry& a, const ResourceEntry& b) { return a.Name < b.Name; });
    return entries;
}

std::string ResourceCollectionText(const std::vector<ResourceEntry>& entries)
{
    std::string text = "<!DOCTYPE RCC>\n<RCC version=\"1.0\">\n<qresource prefix=\"/veltrano\">\n";
    for (const auto& entry : entries) {
        // Both the path and the alias are escaped, so &, < and quotes cannot break the XML.
        const QString file = QString::fromStdString(entry.File.string()).toHtmlEscaped();
        text += "  <file alias=\"" + QString::fromStdString(entry.Name).toHtmlEscaped().toStdString() +
                "\" compression-algorithm=\"none\">" + file.toStdString() + "</file>\n";
    }
    text += "</qresource>\n</RCC>\n";
    return text;
}

}  // namespace databuild
