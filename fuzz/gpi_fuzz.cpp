// Feeds arbitrary bytes to the Garmin GPI reader through a file.
#include <cstddef>
#include <cstdint>

#include "binary_reader_fuzz.h"
#include "formats/gpi_reader.h"
#include "fuzz_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const std::string path = fuzzing::InputFile(".gpi");
    fuzzing::WriteInput(path, data, size);
    fuzzing::ReadAndCheck(formats::ReadGpiFile, path, size);
    return 0;
}
