#include "formats/ov2_reader.h"

#include <charconv>
#include <filesystem>

#include "formats/binary_file.h"
#include "util/cp1252.h"

namespace formats {
namespace {

using geodoc::ElementName;

// Record types.
constexpr std::uint8_t Deleted = 0;
constexpr std::uint8_t Skipper = 1;
constexpr std::uint8_t Poi = 2;
constexpr std::uint8_t ExtendedPoi = 3;
constexpr std::uint8_t Extension = 100;

// Sizes of the fixed parts, the type byte included.
constexpr std::int32_t SkippedFixed = 5;   // type, length
constexpr std::uint64_t SkipperSize = 21;  // type, five 4-byte values
constexpr std::int32_t PoiFixed = 14;      // type, length, lon, lat, terminating byte

enum class Step { Next, End, Corrupt };

// Reads one point-of-interest record after its type byte.
Step ReadPoi(BinaryFile& file, geodoc::DocumentBuilder& mod, geodoc::Element waypoints)
{
    const auto length = file.I32();
    if (!length)
        return Step::End;
    // A shorter record would end before its name, or move the reading
    // position backwards.
    if (*length < PoiFixed)
        return Step::Corrupt;
    const auto lon = file.I32();
    const auto lat = file.I32();
    if (!lon || !lat)
        return Step::End;
    const auto name = file.Bytes(static_cast<std::uint64_t>(*length - PoiFixed));
    if (!name)
        return Step::End;
    auto made = mod.AddItemElement(waypoints, ElementName::wpt, util::Cp1252ToUtf8(*name));
    made.item.Coord.Lat = Ov2DegreesText(*lat);
    made.item.Coord.Lon = Ov2DegreesText(*lon);
    made.item.Coord.Alt = "0";
    made.item.AltGiven = 0;
    // The terminating zero byte: without it the point is whole, the file not.
    return file.Skip(1) ? Step::Next : Step::End;
}

Step SkipRecord(BinaryFile& file)
{
    const auto length = file.I32();
    if (!length)
        return Step::End;
    if (*length < SkippedFixed)
        return Step::Corrupt;
    return file.Skip(static_cast<std::uint64_t>(*length - SkippedFixed)) ? Step::Next : Step::End;
}

}  // namespace

std::string Ov2DegreesText(std::int32_t value)
{
    const std::int64_t magnitude = value < 0 ? -std::int64_t{value} : value;
    char text[24];
    char* end = text;
    if (value < 0)
        *end++ = '-';
    end = std::to_chars(end, text + sizeof text, magnitude / 100000).ptr;
    int fraction = static_cast<int>(magnitude % 100000);
    if (fraction != 0) {
        *end++ = '.';
        int digits = 5;
        while (fraction % 10 == 0) {  // no trailing zeros
            fraction /= 10;
            --digits;
        }
        for (int i = digits - 1; i >= 0; --i, fraction /= 10)
            end[i] = static_cast<char>('0' + fraction % 10);
        end += digits;
    }
    return std::string(text, end);
}

geodoc::ReaderResult ReadOv2File(const std::string& path, geodoc::ReadTarget& target)
{
    std::error_code error;
    if (path.empty() || !std::filesystem::is_regular_file(path, error))
        return geodoc::ReaderResult::NotFound;
    geodoc::DocumentBuilder mod(target);
    mod.SetFileInfo(path);
    mod.FileInfo().FormatName = "TomTom Navigator overlay";
    BinaryFile file(path);
    if (!file.IsOpen())
        return geodoc::ReaderResult::NothingLoaded;

    const geodoc::Element root = mod.NewGeoDocument();
    mod.NewItemFor(root).Name = "GPS device";
    // The group exists even when the file holds no point.
    const geodoc::Element waypoints = mod.EnsureGroup(ElementName::waypoints);

    Step step = Step::Next;
    bool anyRecord = false;
    while (step == Step::Next && !file.AtEnd()) {
        switch (*file.U8()) {
            case Deleted:
            case Extension:
                step = SkipRecord(file);
                break;
            case Skipper:
                // Stepped over by its fixed size, whatever its first value says.
                step = file.Skip(SkipperSize - 1) ? Step::Next : Step::End;
                break;
            case Poi:
            case ExtendedPoi:
                step = ReadPoi(file, mod, waypoints);
                break;
            default:
                step = Step::Corrupt;
        }
        anyRecord |= step == Step::Next;
    }
    // A file that is no overlay from its first record on is refused; one
    // that breaks later keeps the points read before.
    if (step == Step::Corrupt && !anyRecord)
        return geodoc::ReaderResult::Corrupt;
    if (step == Step::Corrupt)
        mod.AddWarning(geodoc::WarningDamaged);
    else if (step == Step::End)
        mod.AddWarning(geodoc::WarningEndedEarly);
    mod.DocumentIcon = geodoc::ItemIcon::Document;
    mod.FillItemTree();
    return geodoc::ReaderResult::Ok;
}

}  // namespace formats
