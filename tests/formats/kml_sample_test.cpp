// The sample KMZ the program carries, read back through the KML reader.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "formats/kml_reader.h"
#include "kml_sample.h"

namespace formats {
namespace {

TEST(ReadKmlFile, TheBuiltInSample)
{
    // The sample bytes are written to a temporary .kmz so the reader is driven through a file
    // path; binary mode keeps the bytes unchanged.
    const std::string path = ::testing::TempDir() + "sample-builtin.kmz";
    std::ofstream(path, std::ios::binary) << databuild::SampleKmz();
    geodoc::ReadTarget target;
    ASSERT_EQ(ReadKmlFile(path, target), geodoc::ReaderResult::Ok);
    // The file is removed only after a successful read, because a failing ASSERT returns before
    // this line.
    std::filesystem::remove(path);

    const geodoc::ItemTree& tree = target.ItemTree;
    const auto root = tree.FirstNode();
    EXPECT_EQ(tree.Label(root), "KML sample file");
    EXPECT_EQ(tree.Icon(root), geodoc::ItemIcon::KmlDocument);
    int waypoints = 0, routes = 0;
    // Only the root's direct children are counted; waypoints and routes are told apart by icon,
    // and any other child is skipped.
    for (std::size_t row = 0; row < tree.ChildCount(root); ++row) {
        const auto node = tree.Child(root, row);
        if (tree.Icon(node) == geodoc::ItemIcon::Waypoint)
            ++waypoints;
        if (tree.Icon(node) != geodoc::ItemIcon::Route)
            continue;
        ++routes;
        ASSERT_GE(tree.ChildCount(node), 2u);
        for (std::size_t point = 0; point < tree.ChildCount(node); ++point) {
            const auto child = tree.Child(node, point);
            // Route points are numbered from 1 in order, so row 0 must carry the label Point 1.
            EXPECT_EQ(tree.Label(child), "Point " + std::to_string(point + 1));
            EXPECT_EQ(tree.Icon(child), geodoc::ItemIcon::LinePoint);
        }
    }
    EXPECT_EQ(waypoints, 3);
    EXPECT_EQ(routes, 2);
    EXPECT_EQ(target.FileInfo.InternalType, "XML ANSI");
}

}  // namespace
}  // namespace formats
