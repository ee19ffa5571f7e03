/*
 * Calls NewTempDatName twenty times and checks each path sits in Qt's temp folder, is named by
 * eight letters or digits plus ".dat", and already exists empty with owner-only read and write;
 * the set then shows all names differ.
 */
#include "geodoc/temp_name.h"

#include <gtest/gtest.h>

#include <QDir>

#include <filesystem>
#include <regex>
#include <set>
#include <string>

#include <sys/stat.h>

namespace geodoc {
namespace {

TEST(NewTempDatName, CreatesAFreshPrivateFileWithARandomName)
{
    const std::string folder = QDir::tempPath().toStdString() + "/";
    const std::regex pattern("[A-Za-z0-9]{8}\\.dat");
    std::set<std::string> names;
    for (int i = 0; i < 20; ++i) {
        const std::string path = NewTempDatName();
        ASSERT_EQ(path.rfind(folder, 0), 0u) << path;
        EXPECT_TRUE(std::regex_match(path.substr(folder.size()), pattern)) << path;
        struct stat info {};
        ASSERT_EQ(::stat(path.c_str(), &info), 0) << path;
        EXPECT_EQ(info.st_size, 0);
        // Masking with 0777 keeps only the permission bits and drops the file-type bits.
        EXPECT_EQ(info.st_mode & 0777, 0600u);
        names.insert(path);
    }
    for (const std::string& path : names)
        std::filesystem::remove(path);
    EXPECT_EQ(names.size(), 20u);
}

}  // namespace
}  // namespace geodoc
