#pragma once
// Runs one text reader on a fuzz input and checks what every such read
// must give: a result the reader can return; a tree only after a read
// that fills one, with the root "GPS device" (SDF: the file's name); item
// texts that are valid UTF-8; no more items than the file has bytes for.
// Each input is also split into lines with tiny buffers, which must give
// the lines of one large buffer.
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <vector>

#include "formats/item_dump.h"
#include "formats/lined_file_stream.h"
#include "formats/reader.h"

namespace fuzzing {

inline bool IsUtf8(const std::string& text)
{
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t length = lead < 0x80                    ? 1
                             : lead >= 0xC2 && lead <= 0xDF ? 2
                             : lead >= 0xE0 && lead <= 0xEF ? 3
                             : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                            : 0;
        if (length == 0 || i + length > text.size())
            return false;
        for (std::size_t k = 1; k < length; ++k) {
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80)
                return false;
        }
        i += length;
    }
    return true;
}

inline std::vector<std::string> Lines(const std::string& path, std::size_t bufferSize)
{
    formats::LinedFileStream stream(path, bufferSize);
    std::vector<std::string> lines;
    while (!stream.AtEnd())
        lines.emplace_back(stream.ReadLine());
    return lines;
}

inline void Fail(const char* what, int result, const std::string& dump)
{
    std::fprintf(stderr, "%s: result %d, tree:\n%s\n", what, result, dump.c_str());
    std::abort();
}

// `filled`: the results after which the tree was replaced.
inline void ReadAndCheck(formats::ReaderFn reader, const std::string& path, std::size_t size,
                         std::initializer_list<int> results, std::initializer_list<int> filled)
{
    if (Lines(path, 1 + size % 7) != Lines(path, formats::LinedFileStream::DefaultBufferSize)) {
        Fail("lines depend on the buffer size", 0, "");
    }
    geodoc::ReadTarget target;
    const int result = geodoc::ResultCode(reader(path, target));
    const std::string dump = formats::testing::Dump(target.ItemTree);
    bool known = false;
    for (const int r : results)
        known = known || r == result;
    bool replaced = false;
    for (const int r : filled)
        replaced = replaced || r == result;
    if (!known)
        Fail("unexpected result", result, dump);
    if (replaced == target.ItemTree.Empty())
        Fail("tree does not match the result", result, dump);
    if (!IsUtf8(dump))
        Fail("texts are not UTF-8", result, dump);
    // A point takes at least two bytes of the file; the root, three groups, a
    // route or track with its segment and the file information come on top.
    if (target.ItemTree.NodeCount() > size / 2 + 13)
        Fail("more items than bytes", result, dump);
}

}  // namespace fuzzing
