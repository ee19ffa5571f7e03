#pragma once
// Runs one binary reader on a fuzz input and checks what every such read
// must give: a failure leaves the (fresh) tree empty; a read has the root
// "GPS device"; and each item stands for at least 9 bytes of the file (an
// empty MapSend route), so a reader never makes items of bytes it does not
// have.
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "formats/item_dump.h"
#include "formats/reader.h"

namespace fuzzing {

inline void ReadAndCheck(formats::ReaderFn reader, const std::string& path, std::size_t size)
{
    geodoc::ReadTarget target;
    const int result = geodoc::ResultCode(reader(path, target));
    const std::string dump = formats::testing::Dump(target.ItemTree);  // every label and item
    const geodoc::ItemTree& tree = target.ItemTree;
    // Root, three groups, a track and its segment, the file information branch.
    constexpr std::size_t FixedNodes = 6 + 7;
    const bool ok = result == 1 ? !tree.Empty() && tree.Label(tree.FirstNode()) == "GPS device" &&
                                      tree.NodeCount() <= size / 9 + FixedNodes
                                : tree.Empty();
    if (!ok) {
        std::fprintf(stderr, "result %d, %zu bytes, tree:\n%s\n", result, size, dump.c_str());
        std::abort();
    }
}

}  // namespace fuzzing
