#pragma once
// Writers of the binary GPS layouts (TomTom OV2, Magellan MapSend, Garmin
// GPI, Palm address book) for the reader tests, the committed fixtures and
// the benchmarks, plus a scratch folder that tests write their files into.
#include <stdlib.h>

#include <bit>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace binlayout {

// Little-endian bytes.
class Bytes {
public:
    Bytes& U8(std::uint8_t v)
    {
        out_.push_back(static_cast<char>(v));
        return *this;
    }
    Bytes& U16(std::uint16_t v) { return Le(v, 2); }
    Bytes& U32(std::uint32_t v) { return Le(v, 4); }
    Bytes& I32(std::int32_t v) { return Le(static_cast<std::uint32_t>(v), 4); }
    Bytes& F32(float v) { return Le(std::bit_cast<std::uint32_t>(v), 4); }
    Bytes& F64(double v) { return Le(std::bit_cast<std::uint64_t>(v), 8); }
    Bytes& Raw(std::string_view bytes)
    {
        out_ += bytes;
        return *this;
    }
    Bytes& Zeros(std::size_t count)
    {
        out_.append(count, '\0');
        return *this;
    }
    // A 1-byte length, then the bytes.
    Bytes& PString(std::string_view text)
    {
        if (text.size() > 255)
            throw std::length_error("pstring over 255 bytes");
        return U8(static_cast<std::uint8_t>(text.size())).Raw(text);
    }
    const std::string& str() const { return out_; }
    operator const std::string&() const { return out_; }  // NOLINT(google-explicit-constructor)

private:
    Bytes& Le(std::uint64_t v, int bytes)
    {
        for (int i = 0; i < bytes; ++i)
            out_.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
        return *this;
    }
    std::string out_;
};

// ---- TomTom overlay -------------------------------------------------------

// A point-of-interest record (type 2 or 3): lon and lat in 1/100000 degrees.
inline std::string Ov2Poi(std::int32_t lon, std::int32_t lat, std::string_view name, std::uint8_t type = 2)
{
    return Bytes()
        .U8(type)
        .I32(static_cast<std::int32_t>(14 + name.size()))
        .I32(lon)
        .I32(lat)
        .Raw(name)
        .U8(0);
}

// A record skipped by its length (type 0 or 100), `length` as stored.
inline std::string Ov2Skipped(std::uint8_t type, std::int32_t length, std::string_view rest)
{
    return Bytes().U8(type).I32(length).Raw(rest);
}

// A type-1 record: 21 bytes whatever its first value says.
inline std::string Ov2Skipper(std::int32_t first)
{
    return Bytes().U8(1).I32(first).I32(1).I32(2).I32(3).I32(4);
}

// ---- Magellan MapSend ----------------------------------------------------

// A version text whose number follows 11 other characters.
inline std::string MapSendVersionText(std::string_view number)
{
    return "4D_MAPSEND_" + std::string(number);
}

inline std::string MapSendHeader(std::string_view versionText, std::int32_t fileType)
{
    return Bytes().PString(versionText).I32(fileType);
}

// `storedLat` is written as it stands: the reader negates it.
inline std::string MapSendWaypoint(std::string_view name, std::string_view comment, double alt, double lon,
                                   double storedLat)
{
    return Bytes().PString(name).PString(comment).I32(77).U8(1).U8(2).F64(alt).F64(lon).F64(storedLat);
}

struct MapSendRoutePoint {
    std::string name;
    double lon;
    double storedLat;
};

inline std::string MapSendRoute(std::string_view name, const std::vector<MapSendRoutePoint>& points,
                                std::int32_t storedCount)
{
    Bytes out;
    out.PString(name).I32(5).I32(storedCount);
    for (const auto& p : points)
        out.PString(p.name).I32(9).F64(p.lon).F64(p.storedLat).U8(0);
    return out;
}

// Version 36 writes the altitude as a float, the others as an integer.
inline std::string MapSendTrackPoint(int version, double lon, double storedLat, double alt,
                                     std::int32_t unixTime, std::int32_t validity)
{
    Bytes out;
    out.F64(lon).F64(storedLat);
    if (version == 36) {
        out.F32(static_cast<float>(alt));
    } else {
        out.I32(static_cast<std::int32_t>(alt));
    }
    return out.I32(unixTime).I32(validity).U8(0);
}

// ---- Garmin GPI -------------------------------------------------------------
// Every record is a 2-byte type, 2-byte flags and a 4-byte length, then its
// own fields. With flag 8 a 4-byte main length stands between the length and
// the own fields: the own fields take the main length, and the nested
// records after them the rest of the length (the length does not count the
// main-length word).

// A record without nested records: type, flags, length, data.
inline std::string GpiRecord(std::uint16_t type, std::uint16_t flags, std::string_view data)
{
    return Bytes().U16(type).U16(flags).U32(static_cast<std::uint32_t>(data.size())).Raw(data);
}

// A record with flag 8: its own fields `main`, then its `nested` records.
inline std::string GpiNestedRecord(std::uint16_t type, std::string_view main, std::string_view nested)
{
    return Bytes()
        .U16(type)
        .U16(8)
        .U32(static_cast<std::uint32_t>(main.size() + nested.size()))
        .U32(static_cast<std::uint32_t>(main.size()))
        .Raw(main)
        .Raw(nested);
}

// A string list: its length, then per entry a 2-letter language code, the
// text's length and the text.
using GpiTexts = std::vector<std::pair<std::string_view, std::string_view>>;
inline std::string GpiStringList(const GpiTexts& entries)
{
    Bytes list;
    for (const auto& [language, text] : entries)
        list.Raw(language).U16(static_cast<std::uint16_t>(text.size())).Raw(text);
    return Bytes().U32(static_cast<std::uint32_t>(list.str().size())).Raw(list.str());
}
inline std::string GpiStringList(std::string_view text, std::string_view language = "EN")
{
    return GpiStringList(GpiTexts{{language, text}});
}

// The file header (type 0) and the "POI" header (type 1) as producers write
// them.
struct GpiHeaderLayout {
    std::string_view signature = "GRMREC00";
    // The file header carries a main-length word: the signature stands at 12.
    bool mainLength = false;
    // The code page of the "POI" header.
    std::uint16_t codePage = 1252;
    // The field after the creation time in the file header; some producers
    // put the code page there.
    std::uint16_t fileHeaderCodePage = 0;
    // Further bytes of the "POI" header, whose length varies between producers.
    std::string_view poiHeaderExtra = {};
    // The "POI" header nested in the file header (with mainLength).
    bool poiHeaderNested = false;
};

inline std::string GpiFileHeader(const GpiHeaderLayout& layout = {})
{
    const std::string own =
        Bytes().Raw(layout.signature).U32(0x3B9ACA00).U16(layout.fileHeaderCodePage).U16(8).Raw("test.gpi");
    const std::string poiHeader = GpiRecord(
        1, 0,
        Bytes().Raw("POI").Zeros(3).Raw("00").U16(layout.codePage).U16(0).Raw(layout.poiHeaderExtra).str());
    if (!layout.mainLength)
        return GpiRecord(0, 0, own) + poiHeader;
    if (layout.poiHeaderNested)
        return GpiNestedRecord(0, own, poiHeader);
    return GpiNestedRecord(0, own, "") + poiHeader;
}

// The headers with `signature` at offset 8 and, when given, `late` from
// offset 12 on (over the signature's last four bytes and beyond).
inline std::string GpiHeader(std::string_view signature = "GRMREC00", std::string_view late = {})
{
    std::string bytes = GpiFileHeader({.signature = signature});
    if (!late.empty())
        bytes = bytes.substr(0, 12) + std::string(late) + bytes.substr(16);
    return bytes;
}

// An area record: its bounds and `mainExtra` further bytes of its own
// fields, then its `nested` records.
inline std::string GpiArea(std::string_view nested, std::size_t mainExtra = 0)
{
    const std::string main =
        Bytes().I32(1 << 29).I32(1 << 28).I32(-(1 << 29)).I32(-(1 << 28)).Zeros(mainExtra).str();
    return GpiNestedRecord(8, main, nested);
}

// A POI record: latitude and longitude in semicircles, 3 bytes and the name
// list `names`, then its nested records.
inline std::string GpiPoiNamed(std::int32_t lat, std::int32_t lon, std::string_view names,
                               std::string_view subRecords = {})
{
    return GpiNestedRecord(2, Bytes().I32(lat).I32(lon).U16(1).U8(0).Raw(names).str(), subRecords);
}

// A POI named in English.
inline std::string GpiPoi(std::int32_t lat, std::int32_t lon, std::string_view name,
                          std::string_view subRecords = {})
{
    return GpiPoiNamed(lat, lon, GpiStringList(name), subRecords);
}

// A POI group: its name and `areas` as its own fields, then its `nested`
// records (categories, bitmaps), as POI Loader and GPSBabel write it.
inline std::string GpiGroup(std::string_view name, std::string_view areas, std::string_view nested = {})
{
    return GpiNestedRecord(9, GpiStringList(name) + std::string(areas), nested);
}

// The comment record of a POI: tag 10 and a string list.
inline std::string GpiComment(std::string_view text)
{
    return GpiRecord(10, 0, GpiStringList(text));
}

// The description record of a POI: tag 14 and a string list, after one
// leading byte as POI Loader writes it or without.
inline std::string GpiDescription(std::string_view list, bool leadingByte = true)
{
    return GpiRecord(14, 0, (leadingByte ? std::string("\x01", 1) : std::string()) + std::string(list));
}

// Records as real POI files carry them besides the comment: an address (tag
// 11, with nested parts), a phone number (tag 12) and a category reference
// (tag 6).
inline std::string GpiAddress(std::string_view city, std::string_view street)
{
    const std::string main = Bytes().U16(0x0003).Raw(GpiStringList(city)).str();
    const std::string nested = Bytes()
                                   .U16(0)
                                   .U16(0)
                                   .U32(static_cast<std::uint32_t>(street.size() + 6))
                                   .Raw(GpiStringList(street).substr(4))
                                   .str();
    return GpiNestedRecord(11, main, nested);
}

inline std::string GpiPhone(std::string_view number)
{
    return GpiRecord(12, 0, Bytes().U16(1).Raw(GpiStringList(number)).str());
}

inline std::string GpiCategoryReference(std::uint16_t category)
{
    return GpiRecord(6, 0, Bytes().U16(category).str());
}

// A category (tag 7): its number and name.
inline std::string GpiCategory(std::uint16_t category, std::string_view name)
{
    return GpiRecord(7, 0, Bytes().U16(category).Raw(GpiStringList(name)).str());
}

// An alert (tag 3) and a bitmap reference (tag 4).
inline std::string GpiSizedSubRecord(std::string_view data)
{
    return GpiRecord(3, 0, data);
}

inline std::string GpiShortSubRecord()
{
    return GpiRecord(4, 0, Bytes().U16(7).str());
}

// The end record (tag 0xFFFF).
inline std::string GpiEnd()
{
    return GpiRecord(0xFFFF, 0, "");
}

// ---- Palm address book --------------------------------------------------

inline std::string AbaHeader(std::int32_t categories = 2, std::uint16_t fields = 3)
{
    Bytes out;
    out.U32(0x41420100).PString("Palm").PString("address.aba").U32(1).I32(categories);
    for (int i = 0; i < categories; ++i)
        out.U32(1).U32(2).U32(3).PString("Business").PString("Bus");
    out.Zeros(20).U16(fields);
    for (int i = 0; i < fields; ++i)
        out.U16(static_cast<std::uint16_t>(i));
    return out.U32(0);
}

// One address record. Every skipped text holds "garmin 1 1", so a reader that
// loses its place finds a wrong position.
inline std::string AbaRecord(std::string_view first, std::string_view second, std::string_view third,
                             std::string_view coordinates)
{
    constexpr std::string_view Decoy = "garmin 1 1";
    Bytes out;
    const auto words = [&out](int n) {
        for (int i = 0; i < n; ++i)
            out.U32(0x11111111u * static_cast<std::uint32_t>(i + 1));
    };
    words(8);
    out.PString(first);
    words(2);
    out.PString(second);
    words(2);
    out.PString(Decoy);
    words(2);
    out.PString(third);
    for (int i = 0; i < 5; ++i) {
        words(4);
        out.PString(Decoy);
    }
    for (int i = 0; i < 6; ++i) {
        words(2);
        out.PString(Decoy);
    }
    words(6);
    out.PString(Decoy);
    for (int i = 0; i < 2; ++i) {
        words(2);
        out.PString(Decoy);
    }
    words(2);
    out.PString(coordinates);
    words(2);
    return out;
}

// ---- Files -----------------------------------------------------------------

inline void WriteFile(const std::filesystem::path& path, std::string_view bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + path.string());
}

inline std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// A fresh folder, removed with its content at the end: in memory-backed
// /dev/shm when there is one (the cut-file tests write thousands of files),
// else in the system's temporary folder.
class ScratchDir {
public:
    ScratchDir()
    {
        const std::filesystem::path shm = "/dev/shm";
        const std::filesystem::path base =
            std::filesystem::is_directory(shm) ? shm : std::filesystem::temp_directory_path();
        std::string pattern = (base / "veltrano_binfmt_XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    ~ScratchDir()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }

    const std::filesystem::path& Path() const { return path_; }

    // Writes a file of that name and returns its full path.
    std::string Write(std::string_view name, std::string_view bytes) const
    {
        const auto path = path_ / name;
        WriteFile(path, bytes);
        return path.string();
    }

private:
    std::filesystem::path path_;
};

}  // namespace binlayout
