// Feeds arbitrary bytes to the Magellan MapSend reader through a file, read
// both as a waypoint/route file and as a track file.
#include <cstddef>
#include <cstdint>

#include "binary_reader_fuzz.h"
#include "formats/mapsend_reader.h"
#include "fuzz_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const std::string waypoints = fuzzing::InputFile(".wpt");
    static const std::string track = fuzzing::InputFile(".trk");
    for (const std::string* path : {&waypoints, &track}) {
        fuzzing::WriteInput(*path, data, size);
        fuzzing::ReadAndCheck(formats::ReadMapSendFile, *path, size);
    }
    return 0;
}
