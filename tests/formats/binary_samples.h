#pragma once
// Sample files of the binary formats, shared by the reader tests and the
// committed fixtures (tests/fixtures/ov2, mapsend, gpi, aba).
#include <string>

#include "formats/binary_layouts.h"

namespace binlayout {

// Every record type; names in Windows-1252.
inline std::string SampleOv2()
{
    return Ov2Skipped(0, 12, "deleted") + Ov2Poi(489123, 5237215, "Dam Square") +
           // The first value of a type-1 record looks like a length; it is not one.
           Ov2Skipper(1000) + Ov2Poi(-7400602, 4071274, "Times Sq", 3) + Ov2Skipped(100, 9, "ext.") +
           Ov2Poi(15121529, -3385678, "Caf\xE9");
}

// Two waypoints and a route of two points; texts to be trimmed.
inline std::string SampleMapSendWaypoints(std::string_view version)
{
    return MapSendHeader(MapSendVersionText(version), 1) + Bytes().I32(2).str() +
           MapSendWaypoint("  Summit\t", " a comment ", 2962.5, 8.5, -47.25) +
           MapSendWaypoint("Caf\xE9", "", -12, -122.08, 37.42) + Bytes().I32(1).str() +
           MapSendRoute(" Ridge walk ", {{"Start ", 8.5, -47.25}, {"", 8.75, -47.5}}, 2);
}

// Three points, the second invalid.
inline std::string SampleMapSendTrack(int version)
{
    return MapSendHeader(MapSendVersionText(std::to_string(version)), 2) +
           Bytes().PString("Hike").I32(3).str() +
           MapSendTrackPoint(version, 8.5, -47.5, 123.4, 1223728496, 1) +
           MapSendTrackPoint(version, 8.501, -47.501, 124, 1223728556, 0) +
           MapSendTrackPoint(version, 8.502, -47.502, 125.5, 1223728616, 1);
}

// Two leading areas (the second nested in the first) with two POIs and
// records that are not POIs between them, then a later area with one more
// POI.
inline std::string SampleGpiAreas()
{
    constexpr std::int32_t k45 = 1 << 29;
    const std::string poi1 = GpiPoi(k45, -k45, "Caf\xE9", GpiComment("first") + GpiComment("Last \x80"));
    const std::string poi2 = GpiPoi(-k45, 1 << 30, "Bare", GpiSizedSubRecord("phone") + GpiShortSubRecord());
    const std::string category = GpiRecord(9, 0, "category: not a POI");
    const std::string notPoi = GpiRecord(2, 0, std::string(30, '\x02'));  // tag 2 without flag 8
    const std::string poi3 = GpiPoi(0, -(1 << 30), "Later", GpiShortSubRecord() + GpiComment("third"));
    return GpiHeader() + GpiArea(GpiArea(poi1 + category + poi2 + notPoi), 8) + GpiArea(poi3, 4);
}

// POIs with the sub-records of real files between them: addresses, phone
// numbers, category references, a comment in the middle, a POI whose name
// list holds two languages.
inline std::string SampleGpiSubRecords()
{
    constexpr std::int32_t k45 = 1 << 29;
    std::string pois;
    pois += GpiPoi(k45, k45 / 2, "Museum",
                   GpiAddress("Zurich", "Bahnhofstrasse 1") + GpiPhone("+41 44 000 00 00") +
                       GpiComment("Open daily") + GpiCategoryReference(3));
    pois += GpiPoi(k45 + 1000, k45 / 2 + 1000, "Station", GpiCategoryReference(1) + GpiPhone("0800 000 000"));
    pois += GpiPoi(k45 - 1000, k45 / 2, "Bakery", GpiAddress("Bern", "Marktgasse 9"));
    const std::string names = Bytes()
                                  .U32(2 + 2 + 6 + 2 + 2 + 7)
                                  .Raw("EN")
                                  .U16(6)
                                  .Raw("Bridge")
                                  .Raw("DE")
                                  .U16(7)
                                  .Raw("Bruecke")
                                  .str();
    const std::string comment = GpiComment("Old");
    const auto main = static_cast<std::uint32_t>(4 + 4 + 3 + names.size());
    pois += Bytes()
                .U16(2)
                .U16(8)
                .U32(static_cast<std::uint32_t>(4 + main + comment.size()))
                .U32(main)
                .I32(k45 / 3)
                .I32(k45 / 5)
                .Raw("abc")
                .Raw(names)
                .Raw(comment)
                .str();
    pois += GpiPoi(-k45, -k45, "Lake", GpiComment("Swimming") + GpiPhone("112"));
    const std::string category = GpiRecord(9, 0, Bytes().U16(3).Raw(GpiStringList("Culture")).str());
    return GpiHeader() + GpiArea(category + pois);
}

// Marked "GRMREC01" but with plain records, as some tools write.
inline std::string SampleGpiPlainRec01()
{
    constexpr std::int32_t k45 = 1 << 29;
    return GpiHeader("GRMREC01") +
           GpiArea(GpiPoi(k45, k45, "First", GpiPhone("1")) + GpiPoi(-k45, k45, "Second", GpiComment("two")));
}

inline std::string SampleGpiEncrypted()
{
    return GpiHeader("GRMREC01") + std::string(40, '\x5A');
}

// Seven records: names from each candidate field, positions in both cases
// of hexadecimal, no coordinates, a street address, and a nameless seventh.
inline std::string SampleAbaBook()
{
    return AbaHeader() + AbaRecord("Alice", "Second", "Third", "garmin 20000000 C0000000") +
           AbaRecord("", "Bob Ltd", "Third", "  GARMIN 1a 2B  ") + AbaRecord("No position", "", "", "") +
           AbaRecord("", "", "Caf\xE9", "12 Main Street") + AbaRecord("Blank", "", "", " \t ") +
           AbaRecord("", "", "", "") + AbaRecord("", "", "", "garmin E0000000 40000000");
}

}  // namespace binlayout
