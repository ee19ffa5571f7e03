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
    const std::string category = GpiCategory(3, "category: not a POI");
    // A record of a type the reader does not read, whose nested part holds
    // bytes that are no records.
    const std::string other = GpiNestedRecord(0x12, Bytes().U16(1).U8(0).str(), std::string(30, '\x02'));
    const std::string poi3 = GpiPoi(0, -(1 << 30), "Later", GpiShortSubRecord() + GpiComment("third"));
    return GpiHeader() + GpiArea(GpiArea(poi1 + category + poi2 + other), 8) + GpiArea(poi3, 4);
}

// POIs with the records of real files between them: addresses, phone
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
    pois += GpiPoiNamed(k45 / 3, k45 / 5, GpiStringList({{"EN", "Bridge"}, {"DE", "Bruecke"}}),
                        GpiComment("Old"));
    pois += GpiPoi(-k45, -k45, "Lake", GpiComment("Swimming") + GpiPhone("112"));
    return GpiHeader() + GpiArea(GpiCategory(3, "Culture") + pois);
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

// Laid out as POI Loader writes a file: a file header with its main-length
// word and "GRMREC01", a longer "POI" header, product and copyright records,
// then one POI group whose own fields hold its name and its areas (nested
// two levels deep) and whose nested records are its category and bitmap;
// POIs named in two languages with alerts, bitmap and category references,
// descriptions, comments, addresses and phone numbers; an end record.
inline std::string SampleGpiPoiLoader()
{
    constexpr std::int32_t k45 = 1 << 29;
    const std::string alert =
        GpiSizedSubRecord(Bytes().U16(100).U16(1389).U32(0x100100).U32(0x10040101).str());
    const std::string refs = GpiShortSubRecord() + GpiCategoryReference(0);
    const std::string zurich = GpiPoiNamed(
        k45 / 45 * 47, k45 / 45 * 8,
        GpiStringList({{"DE", "Z\xFCrich Hauptbahnhof"}, {"EN", "Zurich main station"}}),
        alert + refs +
            GpiDescription(GpiStringList({{"DE", "Gleis 1 bis 18"}, {"EN", "Platforms 1 to 18"}})) +
            GpiComment("SBB") + GpiAddress("Z\xFCrich", "Bahnhofplatz") + GpiPhone("0848 44 66 88"));
    const std::string bern = GpiPoiNamed(k45 / 45 * 46, k45 / 45 * 7, GpiStringList({{"DE", "Bern"}}),
                                         refs + GpiComment("Bundesstadt"));
    const std::string geneva = GpiPoiNamed(
        k45 / 45 * 46, k45 / 45 * 6, GpiStringList({{"FR", "Gen\xE8ve"}, {"EN", "Geneva"}, {"DE", "Genf"}}),
        refs + GpiDescription(GpiStringList({{"FR", "Jet d'eau"}})));
    const std::string areas = GpiArea(GpiArea(zurich + bern, 7) + GpiArea(geneva, 7), 7);
    const std::string bitmap = GpiRecord(5, 0, Bytes().U16(0).U16(2).U16(2).U16(2).U16(8).Zeros(30).str());
    const std::string group = GpiGroup("Stations", areas, GpiCategory(0, "Railway") + bitmap);
    const std::string product = GpiRecord(15, 0, Bytes().U16(1).U8(2).U8(3).U8(4).str());
    const std::string copyright =
        GpiRecord(17, 0, Bytes().U16(0).U16(0).U32(0).Raw(GpiStringList("Veltrano tests")).U32(0).str());
    return GpiFileHeader(
               {.signature = "GRMREC01", .mainLength = true, .poiHeaderExtra = "\x01\x02\x03\x04\x05"}) +
           product + copyright + group + GpiEnd();
}

// Texts in UTF-8 (code page 65001).
inline std::string SampleGpiUtf8()
{
    constexpr std::int32_t k45 = 1 << 29;
    const std::string poi =
        GpiPoiNamed(-k45 / 3, k45 / 4, GpiStringList({{"EN", "S\xC3\xA3o Paulo \xE2\x82\xAC"}}),
                    GpiComment("Caf\xC3\xA9"));
    return GpiFileHeader({.codePage = 65001}) + GpiGroup("Cities", GpiArea(poi, 7));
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
