/*
 * Builds the bytes of place tiles and chooses names that Windows-1252 can hold. A record is the
 * two-letter country, region, name as CP1252, latitude and longitude as floats, feature class and
 * code, population, elevation and time zone offset. Texts carry a one-byte length and are cut to
 * 255 bytes, and numbers are little-endian. PlaceNameFor tries the name, then the ASCII name, then
 * a folded form of the name. TileNameOfRecord picks the tile from the coordinates as they round to
 * float.
 */
#include "place_records.h"

#include "tiles/tile_grid.h"
#include "util/cp1252.h"

#include <QList>
#include <QString>

#include <bit>
#include <cstdint>
#include <stdexcept>

namespace databuild {
namespace {

void AppendText(std::string& out, std::string_view bytes)
{
    // The single length byte allows at most 255 bytes, so longer text is cut.
    bytes = bytes.substr(0, 255);
    out.push_back(static_cast<char>(bytes.size()));
    out.append(bytes);
}

void AppendU32(std::string& out, std::uint32_t value)
{
    // Little-endian: 0x01020304 is written as 04 03 02 01.
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<char>((value >> shift) & 0xFF));
}

void AppendFloat(std::string& out, double value)
{
    // Narrowed to float, about seven significant digits, the same value the reader gets back.
    AppendU32(out, std::bit_cast<std::uint32_t>(static_cast<float>(value)));
}

// Letters with a stroke have no decomposition; their plain letter reads best.
char32_t PlainLetter(char32_t cp)
{
    switch (cp) {
        case U'\u0141':
            return U'L';  // Ł
        case U'\u0142':
            return U'l';
        case U'\u0110':
            return U'D';  // Đ
        case U'\u0111':
            return U'd';
        case U'\u0126':
            return U'H';  // Ħ
        case U'\u0127':
            return U'h';
        case U'\u0131':
            return U'i';  // dotless i
        default:
            return 0;
    }
}

// Each character that Windows-1252 lacks becomes its letters without marks
// (compatibility decomposition), else its plain letter, else "?".
std::string FoldToCp1252(std::string_view utf8)
{
    std::string out;
    for (const char32_t cp : QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())).toUcs4()) {
        if (util::UnicodeToCp1252(cp) >= 0) {
            util::AppendUtf8(out, cp);
            continue;
        }
        std::string folded;
        // NFKD splits a letter from its marks: U+0151 (o with double acute) gives "o" plus a
        // combining mark that CP1252 lacks, leaving "o". Parts below 0x20 are dropped.
        for (const char32_t part :
             QString::fromUcs4(&cp, 1).normalized(QString::NormalizationForm_KD).toUcs4()) {
            if (util::UnicodeToCp1252(part) >= 0 && part >= 0x20)
                util::AppendUtf8(folded, part);
        }
        // Ł has no decomposition, so folded stays empty and the table gives "L".
        if (folded.empty() && PlainLetter(cp))
            util::AppendUtf8(folded, PlainLetter(cp));
        // A character with neither a folding nor a plain letter becomes one "?".
        out += folded.empty() ? "?" : folded;
    }
    return out;
}

}  // namespace

bool FitsCp1252(std::string_view utf8)
{
    const QString text = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
    for (const char32_t cp : text.toUcs4()) {
        if (util::UnicodeToCp1252(cp) < 0)
            return false;
    }
    return true;
}

std::string PlaceNameFor(std::string_view name, std::string_view asciiName)
{
    if (FitsCp1252(name))
        return std::string(name);
    // An empty ASCII name is skipped, so the folded name is used instead of an empty one.
    if (!asciiName.empty() && FitsCp1252(asciiName))
        return std::string(asciiName);
    return FoldToCp1252(name);
}

void AppendPlaceRecord(std::string& tile, const tiles::CityData& record)
{
    // The code is written without a length byte, so it must be exactly two bytes for the fields
    // after it to line up.
    if (record.Country.size() != 2)
        throw std::runtime_error("country code \"" + record.Country + "\" of " + record.Name +
                                 " is not two characters");
    tile.append(record.Country);
    AppendText(tile, record.Region);
    // Converted before the length prefix, so the 255-byte limit counts CP1252 bytes.
    AppendText(tile, util::Utf8ToCp1252(record.Name));
    AppendFloat(tile, record.Lat);
    AppendFloat(tile, record.Lon);
    AppendText(tile, record.FeatureClass);
    AppendText(tile, record.FeatureCode);
    // Population and elevation are each stored as four little-endian bytes.
    AppendU32(tile, static_cast<std::uint32_t>(record.Population));
    AppendU32(tile, static_cast<std::uint32_t>(record.Elevation));
    AppendFloat(tile, record.TimeZone);
}

std::optional<std::string> TileNameOfRecord(tiles::TileKind kind, const tiles::CityData& record)
{
    // The reader finds the cell from the stored float, which may round onto a
    // whole degree; the tile must be the one that cell belongs to.
    const int row = tiles::CellRowOf(static_cast<float>(record.Lat));
    const int col = tiles::CellColOf(static_cast<float>(record.Lon));
    // Cells outside the grid give no tile; the caller counts such records as outside.
    if (!tiles::IsCellInGrid(row, col))
        return std::nullopt;
    return tiles::TileName(kind, tiles::TileRowOfCell(kind, row), tiles::TileColOfCell(kind, col));
}

}  // namespace databuild
