// Feeds arbitrary bytes to the KML reader: as a ".kmz" archive when they
// start like a ZIP file, else as a ".kml" file. Covers unpacking, encodings,
// parsing, the feature and geometry walks, coordinate lists, descriptions.
#include <cstddef>
#include <cstdint>

#include "formats/kml_reader.h"
#include "formats/kml_reader_xml.h"
#include "fuzz_file.h"
#include "geodoc/html_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const std::string kml = fuzzing::InputFile(".kml");
    static const std::string kmz = fuzzing::InputFile(".kmz");
    const bool zip = size >= 2 && data[0] == 'P' && data[1] == 'K';
    const std::string& path = zip ? kmz : kml;
    fuzzing::WriteInput(path, data, size);
    geodoc::ReadTarget target;
    try {
        formats::ReadKmlFile(path, target);
    } catch (const formats::XmlTextError&) {
        // mixed content in a text element: a documented way for a read to end
    } catch (const geodoc::XmlCharRefError&) {
        // an invalid character reference in a description: the same
    }
    return 0;
}
