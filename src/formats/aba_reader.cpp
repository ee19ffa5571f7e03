/*
 * Reads a Palm address book into a geo-document of waypoints. After the signature and a skipped
 * header, each address record is read as pstrings that follow fixed-size gaps; the first non-empty
 * of three name fields is kept, along with the coordinate text. Text in the "garmin" form gives
 * the waypoint its position, and any other non-empty text puts it at 0, 0. Reading stops after the
 * first record the file cuts short.
 */
#include "formats/aba_reader.h"

#include <filesystem>
#include <vector>

#include "formats/binary_file.h"
#include "util/cp1252.h"
#include "util/number_text.h"

namespace formats {
namespace {

using geodoc::ElementName;

// U32 reads this as a little-endian value, so the bytes on disk come in the order the comment
// gives.
constexpr std::uint32_t Signature = 0x41420100;  // 00 01 42 41
constexpr std::uint64_t Word = 4;

// Splits at spaces and tabs only, and a run of blanks gives no empty words.
std::vector<std::string_view> Words(std::string_view text)
{
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
            ++i;
        const std::size_t start = i;
        while (i < text.size() && text[i] != ' ' && text[i] != '\t')
            ++i;
        if (i > start)
            words.push_back(text.substr(start, i - start));
    }
    return words;
}

// Compares without regard to ASCII case: "GARMIN" and "Garmin" match, while "garmins" does not.
bool IsGarmin(std::string_view word)
{
    constexpr std::string_view Garmin = "garmin";
    if (word.size() != Garmin.size())
        return false;
    for (std::size_t i = 0; i < word.size(); ++i) {
        const char c = word[i];
        if ((c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c) != Garmin[i])
            return false;
    }
    return true;
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The hexadecimal digits at the start of the word as a signed 32-bit value;
// none without digits or when the value needs more than 32 bits.
std::optional<std::int32_t> Semicircles(std::string_view word)
{
    std::uint64_t value = 0;
    std::size_t digits = 0;
    // Stops at the first character that is not hexadecimal, so "20000000x" reads as 0x20000000;
    // leading zeros are allowed, and only a value above 32 bits is refused.
    for (; digits < word.size() && HexDigit(word[digits]) >= 0; ++digits) {
        value = value * 16 + static_cast<std::uint64_t>(HexDigit(word[digits]));
        if (value > 0xFFFFFFFFu)
            return std::nullopt;
    }
    if (digits == 0)
        return std::nullopt;
    // Values from 0x80000000 up become negative, so C0000000 gives -2^30.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
}

double Degrees(std::int32_t semicircles)
{
    // 2^31 semicircles make 180 degrees: 0x20000000 (2^29) gives 45 degrees and C0000000 gives
    // -90.
    return semicircles * 180.0 / 2147483648.0;
}

// `words` words skipped, then a pstring.
std::optional<std::string> TextAfter(BinaryFile& file, std::uint64_t words)
{
    file.Skip(words * Word);
    return file.PString();
}

// False when the file ends inside the header: a read that fails leaves
// the position at the end, so the last step tells.
bool SkipHeader(BinaryFile& file)
{
    file.PString();
    file.PString();
    file.Skip(Word);
    // A missing or negative category count reads as none, and AtEnd ends the loop on a cut file so
    // that a large count does not keep it running.
    for (std::int32_t categories = file.I32().value_or(0); categories > 0 && !file.AtEnd(); --categories) {
        TextAfter(file, 3);
        file.PString();
    }
    file.Skip(20);
    // After the 20 fixed bytes, a 16-bit count of 2-byte entries follows.
    file.Skip(2 * std::uint64_t{file.U16().value_or(0)});
    return file.Skip(Word);
}

struct AddressRecord {
    std::string Name;  // the first name candidate that is not empty
    std::optional<std::string> Coordinates;
    bool Whole = false;  // the file did not end inside the record
};

// Reads the fields in a fixed order; only the three name candidates and the coordinate text are
// kept, and the other pstrings are read just to move past them.
AddressRecord ReadRecord(BinaryFile& file)
{
    AddressRecord record;
    const auto takeName = [&record](const std::optional<std::string>& candidate) {
        if (record.Name.empty() && candidate)
            record.Name = *candidate;
    };
    takeName(TextAfter(file, 8));
    takeName(TextAfter(file, 2));
    TextAfter(file, 2);
    takeName(TextAfter(file, 2));
    for (int i = 0; i < 5; ++i)
        TextAfter(file, 4);
    for (int i = 0; i < 6; ++i)
        TextAfter(file, 2);
    TextAfter(file, 6);
    for (int i = 0; i < 2; ++i)
        TextAfter(file, 2);
    // Coordinates stays empty when the file ends before this text, and the reader then stops.
    record.Coordinates = TextAfter(file, 2);
    record.Whole = file.Skip(2 * Word);
    return record;
}

}  // namespace

std::optional<AbaPosition> ParseGarminPosition(std::string_view text)
{
    const std::vector<std::string_view> words = Words(text);
    if (words.size() < 3 || !IsGarmin(words[0]))
        return std::nullopt;
    const auto lat = Semicircles(words[1]);
    const auto lon = Semicircles(words[2]);
    if (!lat || !lon)
        return std::nullopt;
    return AbaPosition{Degrees(*lat), Degrees(*lon)};
}

geodoc::ReaderResult ReadAbaFile(const std::string& path, geodoc::ReadTarget& target)
{
    std::error_code error;
    if (path.empty() || !std::filesystem::is_regular_file(path, error))
        return geodoc::ReaderResult::NotFound;
    geodoc::DocumentBuilder mod(target);
    mod.SetFileInfo(path);
    mod.FileInfo().FormatName = "Palm Address Book";
    BinaryFile file(path);
    if (!file.IsOpen())
        return geodoc::ReaderResult::NothingLoaded;
    if (file.U32() != Signature)
        return geodoc::ReaderResult::UnknownFormat;

    const geodoc::Element root = mod.NewGeoDocument();
    mod.NewItemFor(root).Name = "GPS device";
    const geodoc::Element waypoints = mod.EnsureGroup(ElementName::waypoints);
    bool whole = SkipHeader(file);
    // Records are numbered from 1, those without a position counted too.
    for (int number = 1; whole && !file.AtEnd(); ++number) {
        const AddressRecord record = ReadRecord(file);
        whole = record.Whole;
        if (!record.Coordinates)
            break;
        const std::string_view coordinates = TrimBlanks(*record.Coordinates);
        // A blank coordinate field gives no waypoint but still uses up its record number.
        if (coordinates.empty())
            continue;
        // A text of another form, such as a street address, still gives a
        // waypoint, at 0, 0.
        const AbaPosition position = ParseGarminPosition(coordinates).value_or(AbaPosition{});
        // A record without a name is named by its number, such as "Point3" for the third record,
        // and names are converted from code page 1252 to UTF-8.
        const std::string name =
            record.Name.empty() ? "Point" + std::to_string(number) : util::Cp1252ToUtf8(record.Name);
        auto made = mod.AddItemElement(waypoints, ElementName::wpt, name);
        util::GeneralText buffer;
        made.item.Coord.Lat = util::FormatGeneral(position.Lat, buffer);
        made.item.Coord.Lon = util::FormatGeneral(position.Lon, buffer);
        made.item.Coord.Alt = "0";
        made.item.AltGiven = 0;
    }
    if (!whole)
        mod.AddWarning(geodoc::WarningEndedEarly);
    mod.DocumentIcon = geodoc::ItemIcon::Document;
    mod.FillItemTree();
    return geodoc::ReaderResult::Ok;
}

}  // namespace formats
