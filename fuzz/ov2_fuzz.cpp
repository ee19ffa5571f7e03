// Feeds arbitrary bytes to the TomTom overlay reader through a file.
#include <cstddef>
#include <cstdint>

#include "binary_reader_fuzz.h"
#include "formats/ov2_reader.h"
#include "fuzz_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const std::string path = fuzzing::InputFile(".ov2");
    fuzzing::WriteInput(path, data, size);
    fuzzing::ReadAndCheck(formats::ReadOv2File, path, size);
    return 0;
}
