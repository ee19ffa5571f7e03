#pragma once
// veltrano-dump [--format N] [--to gpx|kml] FILE: runs the reader that the
// open-file window would run for FILE and prints one JSON object:
//   {"result": <reader result or null>, "message": <text or null>,
//    "fileInfo": {"format", "internalType", "name", "size"},
//    "warnings": [<text>, ...]   (only when the read has any)
//    "tree": <root node or null>}
// Warnings come with a successful read: a file that ended early or is
// damaged (the items read before that are in the tree), points skipped for
// their coordinates.
// N is the 1-based entry of the format table; without it the file is treated
// like a dropped file (entry 1, the reader chosen by the extension).
// With N the file is read by that reader whatever its extension.
// "message" is what the window shows after "Error, " or the direct-open
// notice; a failure the reader did not foresee is reported as the reader's
// corrupt-file result, and a read that left no tree as nothing loaded.
// With --to, a file that was read is written instead as GPX 1.1 or KML 2.2
// (formats/geo_writer.h) and its warnings go to `err`; a refused file gives
// the JSON all the same.
// Exit status: 0 the file was read (no message); 1 a usage error (nothing
// on `out`); 2 the file was refused (the JSON carries the message).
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
