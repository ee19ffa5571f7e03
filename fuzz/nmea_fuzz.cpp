// Feeds arbitrary bytes to ReadNmeaFile through a file.
#include <cstddef>
#include <cstdint>

#include "formats/nmea_reader.h"
#include "fuzz_file.h"
#include "text_reader_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const std::string path = fuzzing::InputFile(".nmea");
    fuzzing::WriteInput(path, data, size);
    // Accepts 1, 0 and -2; both 1 and 0 must leave a filled tree, while -2 must leave it empty.
    fuzzing::ReadAndCheck(formats::ReadNmeaFile, path, size, {1, 0, -2}, {1, 0});
    return 0;
}
