#include "formats/gpi_reader.h"

#include <algorithm>
#include <filesystem>

#include "formats/binary_file.h"
#include "util/cp1252.h"
#include "util/number_text.h"

namespace formats {
namespace {

using geodoc::ElementName;

constexpr std::string_view PlainSignature = "GRMREC00";
constexpr std::string_view EncryptedSignature = "GRMREC01";
constexpr std::uint64_t SignatureOffset = 8;
// Encrypted files may carry their signature 4 bytes later.
constexpr std::uint64_t LateSignatureOffset = 12;
constexpr std::uint64_t HeaderOffset = 16;

constexpr std::uint16_t AreaTag = 8;
constexpr std::uint16_t PoiTag = 2;
// Records with this flag have a main length after their total length and
// nested records after their main part.
constexpr std::uint16_t NestedFlag = 8;
constexpr std::uint64_t AreaBounds = 16;

// The sub-record of a POI that holds its comment.
constexpr std::uint16_t CommentTag = 10;
// Tag, flags and total length.
constexpr std::uint64_t RecordHeader = 8;

enum class Signature { Plain, Encrypted, None };

// Up to 8 bytes at `offset`.
std::string TextAt(BinaryFile& file, std::uint64_t offset)
{
    if (file.Size() <= offset)
        return {};
    file.Seek(offset);
    return *file.Bytes(std::min<std::uint64_t>(8, file.Size() - offset));
}

// True when the records from the position on, each stepped over by its
// own total length, end exactly at the end of the file. Plain records do;
// scrambled bytes read as lengths run past the end almost at once.
bool RecordsChainToTheEnd(BinaryFile& file)
{
    bool any = false;
    while (!file.AtEnd()) {
        file.Skip(4);  // tag and flags
        const auto total = file.U32();
        if (!total || *total > file.Size() - file.Position())
            return false;
        file.Skip(*total);
        any = true;
    }
    return any;
}

bool SkipHeader(BinaryFile& file);

Signature CheckSignature(BinaryFile& file, geodoc::FileInfo& info)
{
    const std::string text = TextAt(file, SignatureOffset);
    info.InternalType = util::Cp1252ToUtf8(text);
    if (text == PlainSignature)
        return Signature::Plain;
    if (text == EncryptedSignature) {
        SkipHeader(file);
        return RecordsChainToTheEnd(file) ? Signature::Plain : Signature::Encrypted;
    }
    if (TextAt(file, LateSignatureOffset) == EncryptedSignature)
        return Signature::Encrypted;
    return Signature::None;
}

// The four header parts after the signature, field by field; false when
// the file ends inside them.
bool SkipHeader(BinaryFile& file)
{
    file.Seek(HeaderOffset);
    bool whole = file.Skip(4 + 2);
    whole &= file.Skip(file.U16().value_or(0));
    whole &= file.Skip(4);
    whole &= file.Skip(file.U32().value_or(0));
    whole &= file.Skip(2);
    const std::uint16_t flags = file.U16().value_or(0);
    whole &= file.Skip(4 + 4 + (flags != 0 ? 4 : 0));
    whole &= file.Skip(2);
    const auto length = file.U16();
    return whole && length && file.Skip(*length);
}

// Steps into the leading area records: past their header and main part, to
// their nested records. False when the file ends inside them.
bool EnterAreas(BinaryFile& file)
{
    while (!file.AtEnd()) {
        const std::uint64_t start = file.Position();
        const auto tag = file.U16();
        if (!tag)
            return false;
        if (*tag != AreaTag) {
            file.Seek(start);
            return true;
        }
        file.Skip(2 + 4);  // flags, total length
        const auto mainLength = file.U32();
        // A main part shorter than the bounds has nothing more to skip.
        if (!mainLength || !file.Skip(AreaBounds) ||
            !file.Skip(*mainLength > AreaBounds ? *mainLength - AreaBounds : 0))
            return false;
    }
    return true;
}

double Degrees(std::int32_t semicircles)
{
    return semicircles * 180.0 / 2147483648.0;
}

// The first text of a string list (list length, language code, text
// length, text) ending at `end`; none when it does not fit.
std::optional<std::string> FirstListText(BinaryFile& file, std::uint64_t end)
{
    file.Skip(4 + 2);
    const auto length = file.U16();
    if (!length || file.Position() + *length > end)
        return std::nullopt;
    return file.Bytes(*length);
}

// A POI record after its total length; `end` is where its data ends. Its
// sub-records (comment, address, phone, category and any other) follow the
// main part, each stepped over by its own total length. False when it gave
// no waypoint.
bool ReadPoi(BinaryFile& file, geodoc::GeoXmlMod& mod, geodoc::Element waypoints, std::uint64_t end)
{
    const auto mainLength = file.U32();
    const std::uint64_t mainStart = file.Position();
    const auto lat = file.I32();
    const auto lon = file.I32();
    file.Skip(9);
    const auto nameLength = file.U16();
    const auto name = file.Bytes(nameLength.value_or(0));
    if (!mainLength || !lat || !lon || !nameLength || !name)
        return false;
    // A name list with more than one language is longer than the name read.
    const std::uint64_t mainEnd = mainStart + *mainLength;
    if (mainEnd > file.Position() && mainEnd <= end)
        file.Seek(mainEnd);

    std::string comment;
    while (file.Position() + RecordHeader <= end) {
        const auto tag = file.U16();
        file.Skip(2);  // flags
        const auto total = file.U32();
        if (!tag || !total || *total > end - file.Position()) {
            // Within the file: a length that runs past its POI.
            if (end <= file.Size())
                mod.AddWarning(geodoc::WarningDamaged);
            break;
        }
        const std::uint64_t subEnd = file.Position() + *total;
        if (*tag == CommentTag) {
            if (const auto text = FirstListText(file, subEnd))
                comment = *text;  // the last comment wins
            else
                mod.AddWarning(geodoc::WarningDamaged);
        }
        file.Seek(subEnd);
    }
    auto made = mod.AddItemElement(waypoints, ElementName::wpt, util::Cp1252ToUtf8(*name));
    made.item.Description = util::Cp1252ToUtf8(comment);
    util::GeneralText buffer;
    made.item.Coord.Lat = util::FormatGeneral(Degrees(*lat), buffer);
    made.item.Coord.Lon = util::FormatGeneral(Degrees(*lon), buffer);
    made.item.Coord.Alt = "0";
    return true;
}

// Records to the end of the file. Records other than POIs are stepped over
// by their own lengths; those with nested records are stepped into, so that
// the POIs of later areas and groups are reached too. A record that claims
// more than the file holds, or is cut short, means the file ended early; a
// POI that fits in the file but gives no waypoint, that it is damaged.
void ReadRecords(BinaryFile& file, geodoc::GeoXmlMod& mod, geodoc::Element waypoints)
{
    while (!file.AtEnd()) {
        const auto tag = file.U16();
        const auto flags = file.U16();
        const auto total = file.U32();
        if (!tag || !flags || !total) {
            mod.AddWarning(geodoc::WarningEndedEarly);
            return;
        }
        const std::uint64_t end = file.Position() + *total;
        const bool fits = end <= file.Size();
        if (!fits)
            mod.AddWarning(geodoc::WarningEndedEarly);
        if (*tag == PoiTag && *flags == NestedFlag) {
            if (!ReadPoi(file, mod, waypoints, end) && fits)
                mod.AddWarning(geodoc::WarningDamaged);
            file.Seek(end);
        } else if (*flags == NestedFlag) {
            const auto mainLength = file.U32();
            if (!mainLength || !file.Skip(*mainLength))
                mod.AddWarning(geodoc::WarningEndedEarly);
        } else {
            file.Skip(*total);
        }
    }
}

}  // namespace

geodoc::ReaderResult ReadGpiFile(const std::string& path, geodoc::ReadTarget& target)
{
    std::error_code error;
    if (path.empty() || !std::filesystem::is_regular_file(path, error))
        return geodoc::ReaderResult::NotFound;
    geodoc::GeoXmlMod mod(target);
    mod.SetFileInfo(path);
    mod.FileInfo().FormatName = "Garmin Point of Interest";
    BinaryFile file(path);
    if (!file.IsOpen())
        return geodoc::ReaderResult::NothingLoaded;

    switch (CheckSignature(file, mod.FileInfo())) {
        case Signature::Encrypted:
            return geodoc::ReaderResult::Encrypted;
        case Signature::None:
            return geodoc::ReaderResult::UnknownFormat;
        case Signature::Plain:
            break;
    }
    const geodoc::Element root = mod.NewGeoDocument();
    mod.NewItemFor(root).Name = "GPS device";
    const geodoc::Element waypoints = mod.EnsureGroup(ElementName::waypoints);
    if (!SkipHeader(file) || !EnterAreas(file))
        mod.AddWarning(geodoc::WarningEndedEarly);
    ReadRecords(file, mod, waypoints);
    mod.DocumentIcon = geodoc::ItemIcon::Document;
    mod.FillItemTree();
    return geodoc::ReaderResult::Ok;
}

}  // namespace formats
