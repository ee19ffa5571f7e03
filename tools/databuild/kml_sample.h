#pragma once
// The sample KMZ the program puts on the user's desktop: a KML document
// "KML sample file" with points and lines around Putre and the Taapaca
// volcano in northern Chile, where the program starts.
#include <string>

namespace databuild {

// The KML document (UTF-8).
std::string SampleKml();

// The KMZ archive: one entry "doc.kml", deflated.
std::string SampleKmz();

}  // namespace databuild
