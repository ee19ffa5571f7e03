/*
 * Loads the two place tables from built-in resources. Each resource is a zlib stream that is
 * inflated whole and split into lines, and each line is cut at tabs into the fields of one record.
 * Countries are keyed by code. Each region then points at its country's record, found with the
 * part of its key before the first dot. A missing or damaged resource leaves its list empty and
 * returns false.
 */
#include "places/country_tables.h"

#include "resources/resource_lookup.h"

#include <zlib.h>

#include <algorithm>

namespace places {
namespace {

char Lower(char c)
{
    // Only ASCII letters change; any other byte is left as it is, including those of UTF-8
    // multibyte characters.
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// The whole inflated text of a zlib stream; false when the stream is damaged
// or ends early.
bool Inflate(const QByteArray& stream, std::string& text)
{
    z_stream zs{};
    if (inflateInit(&zs) != Z_OK)
        return false;
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(stream.constData()));
    zs.avail_in = static_cast<uInt>(stream.size());
    char buffer[65536];
    int rc = Z_OK;
    // inflate returns Z_OK while it makes progress and Z_STREAM_END at the stream's end. Any other
    // code, such as a damaged stream or Z_BUF_ERROR when the input runs out early, ends the loop
    // with false.
    while (rc == Z_OK) {
        zs.next_out = reinterpret_cast<Bytef*>(buffer);
        zs.avail_out = sizeof buffer;
        rc = inflate(&zs, Z_NO_FLUSH);
        // Each round appends only what it wrote into the buffer, so a text longer than 64 KiB is
        // gathered over several rounds.
        text.append(buffer, sizeof buffer - zs.avail_out);
    }
    inflateEnd(&zs);
    return rc == Z_STREAM_END;
}

void SplitLines(std::string_view text, std::vector<std::string>& lines)
{
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            lines.emplace_back(text.substr(start));
            return;
        }
        lines.emplace_back(text.substr(start, end - start));
        // A CR LF pair is skipped as one line end, and a lone CR or LF also ends a line. So
        // "a\r\n\nb" gives "a", "" and "b", and a final line end adds no empty line.
        start = end + (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1);
    }
}

std::string_view TrimBlanks(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

}  // namespace

bool CaseInsensitiveLess::operator()(std::string_view a, std::string_view b) const
{
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [](char x, char y) { return Lower(x) < Lower(y); });
}

bool LoadTextResource(std::string_view name, std::vector<std::string>& lines)
{
    lines.clear();
    const QByteArray stream = resources::FindResource(name);
    if (stream.isEmpty())
        return false;
    std::string text;
    if (!Inflate(stream, text))
        return false;  // a damaged table is not used in part
    SplitLines(text, lines);
    return true;
}

void SplitTab(std::string& line, std::string& field)
{
    const std::size_t tab = line.find('\t');
    if (tab == std::string::npos) {
        field = std::move(line);
        line.clear();
        return;
    }
    field = TrimBlanks(std::string_view(line).substr(0, tab));
    line.erase(0, tab + 1);
}

void FillCountries(const std::vector<std::string>& lines, CountryList& countries)
{
    // The line is copied because SplitTab cuts fields off its front in the order listed below.
    // Fields past the tenth are dropped, and once the line is used up the remaining fields stay
    // empty.
    for (std::string line : lines) {
        auto country = std::make_unique<CountryData>();
        for (std::string* field : {&country->Code, &country->Name, &country->Continent, &country->Capital,
                                   &country->Latitude, &country->Longitude, &country->Area,
                                   &country->Population, &country->CurrencyName, &country->CurrencyCode})
            SplitTab(line, *field);
        std::string key = country->Code;
        countries.emplace(std::move(key), std::move(country));
    }
}

void FillRegions(const std::vector<std::string>& lines, const CountryList& countries, RegionList& regions)
{
    for (std::string line : lines) {
        std::string key;
        SplitTab(line, key);
        const std::size_t dot = key.find('.');
        if (dot == std::string::npos)
            continue;
        auto region = std::make_unique<RegionData>();
        // For key "BO.04" the region code is "04" and the country is looked up as "BO". The name
        // is the rest of the line, untrimmed, and may still hold tabs.
        region->RegionCode = key.substr(dot + 1);
        region->Name = std::move(line);
        const auto country = countries.find(std::string_view(key).substr(0, dot));
        // A country missing from the list leaves the region with a null country;
        // NearestRegionLines then gives it an empty line.
        region->Country = country == countries.end() ? nullptr : country->second.get();
        regions.emplace(std::move(key), std::move(region));
    }
}

bool LoadCountries(CountryList& countries)
{
    countries.clear();
    std::vector<std::string> lines;
    if (!LoadTextResource("Countries", lines))
        return false;
    FillCountries(lines, countries);
    return true;
}

bool LoadRegions(RegionList& regions, const CountryList& countries)
{
    regions.clear();
    std::vector<std::string> lines;
    if (!LoadTextResource("Admin1Codes", lines))
        return false;
    FillRegions(lines, countries, regions);
    return true;
}

}  // namespace places
