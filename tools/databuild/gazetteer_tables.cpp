/*
 * Builds the countries and regions text tables from a country list, gazetteer places and region
 * names. Country lines are read into CountryInfo; for each country FindCapital chooses a place
 * whose coordinates go into its line. Region names come first from a JSON array and then from a
 * tab-separated codes file. Both tables are written as tab-separated fields with CRLF line ends,
 * with separators in the fields replaced by spaces.
 */
#include "gazetteer_tables.h"

#include "file_io.h"
#include "text_fields.h"
#include "util/number_text.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include <algorithm>
#include <stdexcept>
#include <string_view>

namespace databuild {
namespace {

bool SameText(std::string_view a, std::string_view b)
{
    // Decodes both sides as UTF-8 and compares them with Qt's case-insensitive rule, so "paris"
    // matches "Paris", non-ASCII letters included.
    return QString::fromUtf8(a.data(), static_cast<qsizetype>(a.size()))
               .compare(QString::fromUtf8(b.data(), static_cast<qsizetype>(b.size())), Qt::CaseInsensitive) ==
           0;
}

bool IsNamed(const GazetteerRow& place, std::string_view name)
{
    if (SameText(place.Name, name) || SameText(place.AsciiName, name))
        return true;
    std::string_view rest = place.AlternateNames;
    while (!rest.empty()) {
        // Without a comma, substr(0, npos) takes the whole rest as the last name. A trailing comma
        // empties rest and ends the loop, so that empty piece is never compared.
        const std::size_t comma = rest.find(',');
        if (SameText(rest.substr(0, comma), name))
            return true;
        rest = comma == std::string_view::npos ? std::string_view{} : rest.substr(comma + 1);
    }
    return false;
}

// Orders candidates: national capitals first, then by population.
bool BetterCapital(const GazetteerRow* a, const GazetteerRow* b)
{
    // A null b means there is no candidate yet, so a wins.
    if (!b)
        return true;
    const bool aCapital = a->FeatureCode == "PPLC";
    const bool bCapital = b->FeatureCode == "PPLC";
    if (aCapital != bCapital)
        return aCapital;
    // Equal rank returns false, so the candidate found earlier stays.
    return a->Population > b->Population;
}

// Tabs go only between fields, so empty fields show as adjacent tabs; every line ends in CRLF.
void AppendLine(std::string& text, const std::vector<std::string>& fields)
{
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i)
            text += '\t';
        text += fields[i];
    }
    text += "\r\n";
}

// Fields of the tables may not hold the separators.
std::string Clean(std::string text)
{
    // Each tab, CR or LF becomes one space, so a field cannot split a line or a column.
    std::replace_if(
        text.begin(), text.end(), [](char c) { return c == '\t' || c == '\r' || c == '\n'; }, ' ');
    return text;
}

}  // namespace

std::vector<CountryInfo> ReadCountryInfo(const std::filesystem::path& file)
{
    const std::string text = ReadFileBytes(file);
    std::vector<CountryInfo> countries;
    int lineNumber = 0;
    for (const std::string_view line : SplitLines(text)) {
        ++lineNumber;
        // Blank lines and lines starting with '#' are skipped but still counted for the error line
        // number.
        if (line.empty() || line.front() == '#')
            continue;
        const auto f = SplitTabs(line);
        // Lines need at least 12 fields and a two-character code in the first.
        if (f.size() < 12 || f[0].size() != 2)
            throw std::runtime_error(file.string() + ":" + std::to_string(lineNumber) +
                                     ": not a country line");
        // Aggregate initialisation fills CountryInfo's members in declaration order from columns
        // 0, 4, 8, 5, 6, 7, 11 and 10. Reordering either side silently moves columns between
        // fields.
        countries.push_back({std::string(f[0]), std::string(f[4]), std::string(f[8]), std::string(f[5]),
                             std::string(f[6]), std::string(f[7]), std::string(f[11]), std::string(f[10])});
    }
    return countries;
}

// One pass keeps two candidates: the best place, by BetterCapital, that is named after the listed
// capital, and the most populous PPLC place. The named one wins. For example, a PPLC match beats a
// larger ordinary town with the same name.
const GazetteerRow* FindCapital(const CountryInfo& country, const std::vector<GazetteerRow>& places)
{
    const GazetteerRow* named = nullptr;
    const GazetteerRow* anyCapital = nullptr;
    for (const GazetteerRow& place : places) {
        if (place.Country != country.Code)
            continue;
        if (!country.Capital.empty() && IsNamed(place, country.Capital) && BetterCapital(&place, named))
            named = &place;
        // Strictly greater population, so ties keep the first PPLC place.
        if (place.FeatureCode == "PPLC" && (!anyCapital || place.Population > anyCapital->Population))
            anyCapital = &place;
    }
    return named ? named : anyCapital;
}

std::string CountriesText(const std::vector<CountryInfo>& countries, const std::vector<GazetteerRow>& places)
{
    // Sorted by code on a copy, so the output order does not depend on the input order.
    std::vector<CountryInfo> sorted = countries;
    std::sort(sorted.begin(), sorted.end(),
              [](const CountryInfo& a, const CountryInfo& b) { return a.Code < b.Code; });
    std::string text;
    for (const CountryInfo& c : sorted) {
        std::string lat, lon;
        // With no capital found, the lat and lon fields stay empty.
        if (const GazetteerRow* capital = FindCapital(c, places)) {
            lat = util::FormatGeneral(capital->Lat);
            lon = util::FormatGeneral(capital->Lon);
        }
        AppendLine(text, {Clean(c.Code), Clean(c.Name), Clean(c.Continent), Clean(c.Capital), lat, lon,
                          Clean(c.Area), Clean(c.Population), Clean(c.CurrencyName), Clean(c.CurrencyCode)});
    }
    return text;
}

std::map<std::string, std::string> ReadRegionNames(const std::filesystem::path& json,
                                                   const std::filesystem::path& admin1Codes)
{
    std::map<std::string, std::string> regions;
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(ReadFileBytes(json)), &error);
    // Rejects both a parse error and valid JSON that is not an array.
    if (error.error != QJsonParseError::NoError || !doc.isArray())
        throw std::runtime_error(json.string() + ": not a JSON array (" + error.errorString().toStdString() +
                                 ")");
    for (const QJsonValue& item : doc.array()) {
        // A missing key or non-string value reads as an empty string, which the next check
        // rejects.
        const std::string code = item.toObject().value("code").toString().toStdString();
        const std::string name = item.toObject().value("name").toString().toStdString();
        if (code.find('.') == std::string::npos || name.empty())
            throw std::runtime_error(json.string() + ": region \"" + code + "\" without key or name");
        // emplace keeps the first entry for a code, so later duplicates, and any admin1 line for
        // the same code, never replace a name from the JSON.
        regions.emplace(code, name);
    }
    const std::string text = ReadFileBytes(admin1Codes);
    int lineNumber = 0;
    for (const std::string_view line : SplitLines(text)) {
        ++lineNumber;
        if (line.empty())
            continue;
        const auto f = SplitTabs(line);
        if (f.size() < 3 || f[0].find('.') == std::string::npos)
            throw std::runtime_error(admin1Codes.string() + ":" + std::to_string(lineNumber) +
                                     ": not a region line");
        // An empty name in the second column falls back to the third.
        const std::string_view name = f[1].empty() ? f[2] : f[1];
        if (!name.empty())
            regions.emplace(f[0], name);
    }
    return regions;
}

std::string RegionsText(const std::map<std::string, std::string>& regions,
                        const std::vector<CountryInfo>& countries)
{
    std::map<std::string, std::string> all = regions;
    for (const CountryInfo& c : countries)
        all.emplace(c.Code + ".00", c.Name + " (general)");
    std::string text;
    // std::map iterates in byte-wise key order, which fixes the line order.
    for (const auto& [key, name] : all)
        AppendLine(text, {Clean(key), Clean(name)});
    return text;
}

std::string CountryCodeOfName(const std::vector<CountryInfo>& countries, const std::string& name)
{
    // Exact, case-sensitive extra spellings, used only when no country name matches.
    static const std::map<std::string, std::string, std::less<>> OtherSpellings{
        {"Azores", "PT"},
        {"Azores (Portugal)", "PT"},
        {"Canary Islands (Spain)", "ES"},
        {"Cape Verde Islands", "CV"},
        {"Democratic Republic of Congo", "CD"},
        {"Galapagos Islands", "EC"},
        {"Lesser Sunda Islands", "ID"},
        {"Mariana Islands", "MP"},
        {"Phillippines", "PH"},
        {"St. Kitts and Nevis", "KN"},
        {"St. Vincent", "VC"},
        {"USA", "US"},
    };
    // An exact match on the country list is tried first, so it wins over the spellings table.
    for (const CountryInfo& c : countries) {
        if (c.Name == name)
            return c.Code;
    }
    const auto other = OtherSpellings.find(name);
    // An unknown name gives an empty code.
    return other == OtherSpellings.end() ? std::string() : other->second;
}

}  // namespace databuild
