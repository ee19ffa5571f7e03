#pragma once
// veltrano-dump [--format N] FILE: runs the reader that the open-file window
// would run for FILE and prints one JSON object:
//   {"result": <reader result or null>, "message": <text or null>,
//    "fileInfo": {"format", "internalType", "name", "size"},
//    "tree": <root node or null>}
// N is the 1-based entry of the format table; without it the file is treated
// like a dropped file (entry 1, the reader chosen by the extension).
// "message" is what the window shows after "Error, ", the direct-open
// notice, or the text of an exception that ended the read. Exit status: 0
// without message, 1 with one, 2 for a usage error.
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "formats/format_table.h"

namespace dump {

using ReaderLookup = std::function<formats::ReaderFn(formats::ReaderId)>;

// `args` without the program name. The JSON goes to `out`, usage errors to
// `err`. `lookup` finds the reader function (tests pass their own).
int RunDump(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
            const ReaderLookup& lookup = formats::ReaderOf);

}  // namespace dump
