#pragma once
// The "COUNTRIES" and "ADMIN1CODES" tables: UTF-8 text, one record a line
// ending in CR LF, fields separated by tabs.
#include "gazetteer_rows.h"

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace databuild {

struct CountryInfo {
    std::string Code;  // ISO 3166-1 alpha-2
    std::string Name;
    std::string Continent;
    std::string Capital;
    std::string Area;  // km2, as the source writes it
    std::string Population;
    std::string CurrencyName;
    std::string CurrencyCode;
};

// GeoNames countryInfo.txt: comment lines start with "#".
std::vector<CountryInfo> ReadCountryInfo(const std::filesystem::path& file);

// The populated place that is the country's capital: a place of that
// country named like the capital (name, ASCII name or an alternate name, in
// any case), national capitals (PPLC) first, then the most populous; failing
// that the country's most populous PPLC; null when there is neither.
const GazetteerRow* FindCapital(const CountryInfo& country, const std::vector<GazetteerRow>& places);

// COUNTRIES: code, name, continent, capital, latitude, longitude, area,
// population, currency name, currency code; sorted by code. The capital's
// coordinates come from the places; they are empty when it is not found.
std::string CountriesText(const std::vector<CountryInfo>& countries, const std::vector<GazetteerRow>& places);

// Region names by key ("BO.04"): from the JSON list of {code, name}
// objects, then those from admin1Codes.txt lines (key, name, ASCII name, id)
// whose keys the list lacks.
std::map<std::string, std::string> ReadRegionNames(const std::filesystem::path& json,
                                                   const std::filesystem::path& admin1Codes);

// ADMIN1CODES: key and name, sorted by key; every country gets a "CC.00"
// row named "<country> (general)" unless the regions already have one.
std::string RegionsText(const std::map<std::string, std::string>& regions,
                        const std::vector<CountryInfo>& countries);

// The ISO code of a country named as in the volcano list: the country's own
// name, or one of the list's other spellings; empty when unknown (several
// countries, an ocean).
std::string CountryCodeOfName(const std::vector<CountryInfo>& countries, const std::string& name);

}  // namespace databuild
