#pragma once
// The committed fixtures of the binary readers and the samples they hold.
#include <string>
#include <vector>

#include "formats/binary_samples.h"

namespace binlayout {

struct Fixture {
    std::string name;  // relative to tests/fixtures
    std::string bytes;
};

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
        {"aba/book.aba", SampleAbaBook()},
    };
}

}  // namespace binlayout
