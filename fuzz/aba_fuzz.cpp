// Feeds arbitrary bytes to the Palm address-book reader through a file.
#include <cstddef>
#include <cstdint>

#include "binary_reader_fuzz.h"
#include "formats/aba_reader.h"
#include "fuzz_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const std::string path = fuzzing::InputFile(".aba");
    fuzzing::WriteInput(path, data, size);
    fuzzing::ReadAndCheck(formats::ReadAbaFile, path, size);
    return 0;
}
