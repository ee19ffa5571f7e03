/*
 * Parses tab-separated gazetteer lines into GazetteerRow values and reads a whole dump, adding the
 * file name and line number to any error. ParseGazetteerLine checks the column count, copies the
 * text fields it uses, and parses coordinates, population and the two optional heights.
 * ElevationOf then picks a height with fallbacks.
 */
#include "gazetteer_rows.h"

#include "file_io.h"
#include "text_fields.h"
#include "util/number_text.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace databuild {
namespace {

// Lines must have exactly this many fields; extra or missing tabs reject the line.
constexpr std::size_t Columns = 19;

double ParseNumber(std::string_view text, const char* what)
{
    const auto value = util::ParseDouble(text);
    // Non-finite results such as infinities are rejected along with text that does not parse.
    if (!value || !std::isfinite(*value))
        throw std::runtime_error(std::string("bad ") + what + " \"" + std::string(text) + "\"");
    return *value;
}

std::optional<int> ParseOptionalMetres(std::string_view text, const char* what)
{
    // An empty column means the value is absent, not zero.
    if (text.empty())
        return std::nullopt;
    const double value = ParseNumber(text, what);
    // The 1e6 limit keeps lround's result well inside int before the cast.
    if (std::fabs(value) > 1e6)
        throw std::runtime_error(std::string("bad ") + what + " \"" + std::string(text) + "\"");
    // Halves round away from zero: 12.5 gives 13, -12.5 gives -13.
    return static_cast<int>(std::lround(value));
}

}  // namespace

GazetteerRow ParseGazetteerLine(std::string_view line)
{
    // Strips the CR of CRLF files so the last column does not carry it.
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    const std::vector<std::string_view> columns = SplitTabs(line);
    if (columns.size() != Columns)
        throw std::runtime_error(std::to_string(columns.size()) + " columns instead of 19");

    GazetteerRow row;
    // Columns 0, 9, 11 to 13 and 18 are not kept.
    row.Name = columns[1];
    row.AsciiName = columns[2];
    row.AlternateNames = columns[3];
    row.Lat = ParseNumber(columns[4], "latitude");
    row.Lon = ParseNumber(columns[5], "longitude");
    if (std::fabs(row.Lat) > 90 || std::fabs(row.Lon) > 180)
        throw std::runtime_error("coordinates out of range");
    row.FeatureClass = columns[6];
    row.FeatureCode = columns[7];
    row.Country = columns[8];
    row.Admin1 = columns[10];
    if (!columns[14].empty()) {
        const double population = ParseNumber(columns[14], "population");
        // Clamps before the cast so the conversion stays defined: -5 gives 0, 2e15 gives 1e15, and
        // a fraction is truncated (123.9 gives 123).
        row.Population = static_cast<std::int64_t>(std::clamp(population, 0.0, 1e15));
    }
    row.Elevation = ParseOptionalMetres(columns[15], "elevation");
    row.Dem = ParseOptionalMetres(columns[16], "dem");
    row.TimeZone = columns[17];
    return row;
}

std::vector<GazetteerRow> ReadGazetteer(const std::filesystem::path& file)
{
    const std::string text = ReadFileBytes(file);
    std::vector<GazetteerRow> rows;
    int lineNumber = 0;
    for (const std::string_view line : SplitLines(text)) {
        ++lineNumber;
        // Blank lines are skipped but still counted, so error line numbers match the file.
        if (line.empty())
            continue;
        try {
            rows.push_back(ParseGazetteerLine(line));
        } catch (const std::exception& error) {
            // Rethrows as runtime_error, for example "a.txt:42: coordinates out of range".
            throw std::runtime_error(file.string() + ":" + std::to_string(lineNumber) + ": " + error.what());
        }
    }
    return rows;
}

int ElevationOf(const GazetteerRow& row)
{
    if (row.Elevation)
        return *row.Elevation;
    if (row.Dem)
        return *row.Dem;
    return -9999;
}

}  // namespace databuild
