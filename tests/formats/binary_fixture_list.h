#pragma once
// The committed fixtures of the binary readers and the samples they hold.
#include <string>
#include <vector>

#include "formats/binary_samples.h"

namespace binlayout {

struct Fixture {
    std::string name;  // relative to tests/fixtures
    std::string bytes;
    bool damaged = false;  // cut or forged: read with a warning
};

// The sample without its last `bytes` bytes.
inline std::string Cut(const std::string& sample, std::size_t bytes)
{
    return sample.substr(0, sample.size() - bytes);
}

inline std::vector<Fixture> Fixtures()
{
    return {
        {"ov2/points.ov2", SampleOv2()},
        {"mapsend/points.wpt", SampleMapSendWaypoints("34")},
        {"mapsend/track30.trk", SampleMapSendTrack(30)},
        {"mapsend/track36.trk", SampleMapSendTrack(36)},
        {"gpi/areas.gpi", SampleGpiAreas()},
        {"gpi/encrypted.gpi", SampleGpiEncrypted()},
        {"gpi/sub_records.gpi", SampleGpiSubRecords()},
        {"gpi/grmrec01_plain.gpi", SampleGpiPlainRec01()},
        {"gpi/poi_loader.gpi", SampleGpiPoiLoader()},
        {"gpi/utf8.gpi", SampleGpiUtf8()},
        {"aba/book.aba", SampleAbaBook()},
        // Files cut short or with a length that claims more than the file
        // holds.
        {"ov2/cut.ov2", Cut(SampleOv2(), 3), true},
        {"ov2/forged_length.ov2",
         Ov2Poi(100000, 200000, "Kept") + Bytes().U8(2).I32(0x7FFFFFF0).I32(0).I32(0).str(), true},
        {"mapsend/cut.wpt", Cut(SampleMapSendWaypoints("34"), 5), true},
        {"mapsend/cut.trk", Cut(SampleMapSendTrack(36), 5), true},
        {"gpi/cut.gpi", Cut(SampleGpiAreas(), 5), true},
        {"gpi/forged_length.gpi",
         GpiHeader() + GpiPoi(0, 0, "Kept") + Bytes().U16(9).U16(0).U32(0xFFFFFFFF).str(), true},
        {"aba/cut.aba", Cut(SampleAbaBook(), 7), true},
    };
}

}  // namespace binlayout
