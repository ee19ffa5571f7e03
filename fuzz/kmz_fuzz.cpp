// Feeds arbitrary bytes to the KMZ scanner: listing, extraction, inflating
// and the CRC check.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "formats/zip_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::istringstream zip(std::string(reinterpret_cast<const char*>(data), size));
    std::string kml;
    // A smaller cap than the reader's keeps bombs within the fuzzer's memory
    // budget; the limit check is the same code.
    formats::UnpackKmz(zip, kml, std::size_t{64} << 20);
    return 0;
}
