#pragma once
// The country and region tables: two built-in text resources, "COUNTRIES"
// and "ADMIN1CODES" (zlib streams of UTF-8 text, one record a line, fields
// separated by tabs), loaded at start-up into two sorted lists whose keys
// are compared without regard to case. The overlay names the regions around
// the viewpoint from them.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace places {

// One line of COUNTRIES: ten texts, any of which may be empty.
struct CountryData {
    std::string Code;  // ISO 3166-1 alpha-2, e.g. "BO"
    std::string Name;
    std::string Continent;  // continent code, e.g. "SA"
    std::string Capital;
    std::string Latitude;  // of the capital, decimal degrees
    std::string Longitude;
    std::string Area;  // km2
    std::string Population;
    std::string CurrencyName;
    std::string CurrencyCode;
};

// One line of ADMIN1CODES.
struct RegionData {
    std::string RegionCode;  // the key's part after the first "."
    std::string Name;
    const CountryData* Country = nullptr;  // the key's country, when listed
    std::int32_t Count = 0;                // scratch counter of the nearest-regions count
};

// Orders keys without regard to (ASCII) case: "bo.04" finds "BO.04".
struct CaseInsensitiveLess {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const;
};

// Countries by ISO code and regions by full key ("BO.04"). The regions refer
// to the countries: free the regions first.
using CountryList = std::map<std::string, std::unique_ptr<CountryData>, CaseInsensitiveLess>;
using RegionList = std::map<std::string, std::unique_ptr<RegionData>, CaseInsensitiveLess>;

// Empties `lines`, then fills it with the lines of the named resource's
// inflated text (line ends CR LF, LF or CR). False, with `lines` empty, when
// the resource is missing or empty or its stream is damaged.
bool LoadTextResource(std::string_view name, std::vector<std::string>& lines);

// Takes the first field off a line: with a tab, the field is the text before
// the first tab without leading and trailing blanks, and the line keeps what
// follows that tab; without one, the field is the whole line as it is and
// the line becomes empty.
void SplitTab(std::string& line, std::string& field);

// Adds one country a line (first ten fields), keyed by its code. A code
// already listed keeps its first record.
void FillCountries(const std::vector<std::string>& lines, CountryList& countries);

// Adds one region a line: the key is the first field (a line whose key has
// no "." is skipped), the name the rest of the line; the country is looked
// up by the key's part before its first ".".
void FillRegions(const std::vector<std::string>& lines, const CountryList& countries, RegionList& regions);

// Empty the list and load it from "COUNTRIES"; false when the resource is
// missing or damaged (the list then stays empty).
bool LoadCountries(CountryList& countries);

// Empty the list and load it from "ADMIN1CODES"; load the countries first.
bool LoadRegions(RegionList& regions, const CountryList& countries);

}  // namespace places
