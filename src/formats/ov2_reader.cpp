#include "formats/ov2_reader.h"

#include <charconv>
#include <filesystem>

#include "formats/binary_file.h"
#include "util/cp1252.h"

namespace formats {
namespace {

using geodoc::ElementName;

// Record types.
constexpr std::uint8_t kDeleted = 0;
constexpr std::uint8_t kSkipper = 1;
constexpr std::uint8_t kPoi = 2;
constexpr std::uint8_t kExtendedPoi = 3;
constexpr std::uint8_t kExtension = 100;

// Sizes of the fixed parts, the type byte included.
constexpr std::int32_t kSkippedFixed = 5;   // type, length
constexpr std::uint64_t kSkipperSize = 21;  // type, five 4-byte values
constexpr std::int32_t kPoiFixed = 14;      // type, length, lon, lat, terminating byte

enum class Step { kNext, kEnd, kCorrupt };

// Reads one point-of-interest record after its type byte.
Step ReadPoi(BinaryFile& file, geodoc::GeoXmlMod& mod, geodoc::Element waypoints)
{
    const auto length = file.I32();
    if (!length)
        return Step::kEnd;
    // A shorter record would end before its name, or move the reading
    // position backwards.
    if (*length < kPoiFixed)
        return Step::kCorrupt;
    const auto lon = file.I32();
    const auto lat = file.I32();
    if (!lon || !lat)
        return Step::kEnd;
    const auto name = file.Bytes(static_cast<std::uint64_t>(*length - kPoiFixed));
    if (!name)
        return Step::kEnd;
    auto made = mod.AddItemElement(waypoints, ElementName::wpt, util::Cp1252ToUtf8(*name));
    made.item.Coord.Lat = Ov2DegreesText(*lat);
    made.item.Coord.Lon = Ov2DegreesText(*lon);
    made.item.Coord.Alt = "0";
    // The terminating zero byte: without it the point is whole, the file not.
    return file.Skip(1) ? Step::kNext : Step::kEnd;
}

Step SkipRecord(BinaryFile& file)
{
    const auto length = file.I32();
    if (!length)
        return Step::kEnd;
    if (*length < kSkippedFixed)
        return Step::kCorrupt;
    return file.Skip(static_cast<std::uint64_t>(*length - kSkippedFixed)) ? Step::kNext : Step::kEnd;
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
    geodoc::GeoXmlMod mod(target);
    mod.SetFileInfo(path);
    mod.FileInfo().FormatName = "TomTom Navigator overlay";
    BinaryFile file(path);
    if (!file.IsOpen())
        return geodoc::ReaderResult::NothingLoaded;

    const geodoc::Element root = mod.NewGeoDocument();
    mod.NewItemFor(root).Name = "GPS device";
    // The group exists even when the file holds no point.
    const geodoc::Element waypoints = mod.EnsureGroup(ElementName::waypoints);

    Step step = Step::kNext;
    bool anyRecord = false;
    while (step == Step::kNext && !file.AtEnd()) {
        switch (*file.U8()) {
            case kDeleted:
            case kExtension:
                step = SkipRecord(file);
                break;
            case kSkipper:
                // Stepped over by its fixed size, whatever its first value says.
                step = file.Skip(kSkipperSize - 1) ? Step::kNext : Step::kEnd;
                break;
            case kPoi:
            case kExtendedPoi:
                step = ReadPoi(file, mod, waypoints);
                break;
            default:
                step = Step::kCorrupt;
        }
        anyRecord |= step == Step::kNext;
    }
    // A file that is no overlay from its first record on is refused; one
    // that breaks later keeps the points read before.
    if (step == Step::kCorrupt && !anyRecord)
        return geodoc::ReaderResult::Corrupt;
    if (step == Step::kCorrupt)
        mod.AddWarning(geodoc::kWarningDamaged);
    else if (step == Step::kEnd)
        mod.AddWarning(geodoc::kWarningEndedEarly);
    mod.DocumentIcon = geodoc::ItemIcon::Document;
    mod.FillItemTree();
    return geodoc::ReaderResult::Ok;
}

}  // namespace formats
