// Feeds arbitrary bytes to ReadNavigonMN4File through a file.
#include <cstddef>
#include <cstdint>

#include "formats/navigon_reader.h"
#include "fuzz_file.h"
#include "text_reader_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const std::string path = fuzzing::InputFile(".rte");
    fuzzing::WriteInput(path, data, size);
    // Accepts the results 1 and -2; the tree must be filled after 1 and left empty after -2.
    fuzzing::ReadAndCheck(formats::ReadNavigonMN4File, path, size, {1, -2}, {1});
    return 0;
}
