// Feeds arbitrary bytes to ReadSdfFile through a file.
#include <cstddef>
#include <cstdint>

#include "formats/sdf_reader.h"
#include "fuzz_file.h"
#include "text_reader_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const std::string path = fuzzing::InputFile(".sdf");
    fuzzing::WriteInput(path, data, size);
    // Accepts four results, 1, -2, -20 and -21; only after 1 may the tree be filled.
    fuzzing::ReadAndCheck(formats::ReadSdfFile, path, size, {1, -2, -20, -21}, {1});
    return 0;
}
