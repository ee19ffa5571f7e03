// Feeds arbitrary bytes to the KML reader: as a ".kmz" archive when they
// start like a ZIP file, else as a ".kml" file. Covers unpacking, encodings,
// parsing, the feature and geometry walks, coordinate lists, descriptions,
// and checks that the streamed reading and parsing the whole document agree
// on the result and on every item.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "formats/item_dump.h"
#include "formats/kml_reader.h"
#include "formats/xml_element_text.h"
#include "fuzz_file.h"
#include "geodoc/html_text.h"

namespace {

std::string Outcome(const std::string& path, formats::KmlParsing parsing)
{
    geodoc::ReadTarget target;
    std::string outcome;
    try {
        outcome = std::to_string(geodoc::ResultCode(formats::ReadKmlFile(path, target, parsing)));
    } catch (const formats::XmlTextError& error) {
        // mixed content in a text element: a documented way for a read to end
        outcome = error.what();
    } catch (const geodoc::XmlCharRefError& error) {
        // an invalid character reference in a description: the same
        outcome = error.what();
    }
    outcome += "\n" + formats::testing::Dump(target.ItemTree);
    for (const std::string& warning : target.Warnings)
        outcome += warning + "\n";
    return outcome;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const std::string kml = fuzzing::InputFile(".kml");
    static const std::string kmz = fuzzing::InputFile(".kmz");
    const bool zip = size >= 2 && data[0] == 'P' && data[1] == 'K';
    const std::string& path = zip ? kmz : kml;
    fuzzing::WriteInput(path, data, size);
    const std::string streamed = Outcome(path, formats::KmlParsing::Auto);
    const std::string whole = Outcome(path, formats::KmlParsing::WholeDocument);
    if (streamed != whole) {
        std::fprintf(stderr, "streamed:\n%s\nwhole document:\n%s\n", streamed.c_str(), whole.c_str());
        std::abort();
    }
    return 0;
}
