// Feeds arbitrary bytes to the GPX reader and checks that the streamed
// reading and parsing the whole file agree on the result and on every item.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "formats/gpx_reader.h"
#include "formats/item_dump.h"
#include "formats/xml_element_text.h"
#include "fuzz_file.h"

namespace {

std::string Outcome(const std::string& path, formats::GpxParsing parsing)
{
    geodoc::ReadTarget target;
    try {
        const int result = geodoc::ResultCode(formats::ReadGpxFile(path, target, parsing));
        return std::to_string(result) + "\n" + formats::testing::Dump(target.ItemTree);
    } catch (const formats::XmlTextError& error) {
        return error.what();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const std::string path = fuzzing::InputFile(".gpx");
    fuzzing::WriteInput(path, data, size);
    const std::string streamed = Outcome(path, formats::GpxParsing::Auto);
    const std::string whole = Outcome(path, formats::GpxParsing::WholeDocument);
    if (streamed != whole) {
        std::fprintf(stderr, "streamed:\n%s\nwhole document:\n%s\n", streamed.c_str(), whole.c_str());
        std::abort();
    }
    return 0;
}
