// Feeds arbitrary bytes to ReadDelimitedFile through a file.
#include <cstddef>
#include <cstdint>

#include "formats/delimited_reader.h"
#include "fuzz_file.h"
#include "text_reader_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const std::string path = fuzzing::InputFile(".csv");
    fuzzing::WriteInput(path, data, size);
    // Accepts the results 1, 0 and -2; only a result of 1 may leave a filled tree, and every other
    // one must leave it empty.
    fuzzing::ReadAndCheck(formats::ReadDelimitedFile, path, size, {1, 0, -2}, {1});
    return 0;
}
