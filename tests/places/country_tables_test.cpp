// Country and region tables: field splitting, loading of table resources,
// and the built-in COUNTRIES and ADMIN1CODES.
#include "places/country_tables.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace places {
namespace {

// The line before splitting, the field expected from it, and what should remain in the line
// afterwards.
struct SplitCase {
    std::string line;
    std::string field;
    std::string rest;
};

// SplitTab moves the text before the first tab into field and leaves the rest after that tab in
// line. Blanks around the field are trimmed only when a tab follows; a line with no tab is moved
// whole, untrimmed, leaving line empty.
TEST(SplitTab, TakesTheFirstField)
{
    const std::vector<SplitCase> cases{
        {"BO\tBolivia", "BO", "Bolivia"},
        {"  BO \tBolivia", "BO", "Bolivia"},       // blanks around a field before a tab go
        {"BO\t  Bolivia  ", "BO", "  Bolivia  "},  // the rest is left as it is
        {"  Bolivia  ", "  Bolivia  ", ""},        // the last field stays untrimmed
        {"\tBolivia", "", "Bolivia"},              // empty first field
        {"a\t\tb", "a", "\tb"},                    // only the first tab is used
        {"a\t", "a", ""},
        {"   \tx", "", "x"},  // a field of blanks only
        {"", "", ""},
        {"Potos\xC3\xAD\tx", "Potos\xC3\xAD", "x"},  // UTF-8 bytes pass through
    };
    for (const auto& c : cases) {
        std::string line = c.line;
        // The "stale" value shows that SplitTab overwrites field: the empty-line case must give ""
        // and not keep the old text.
        std::string field = "stale";
        SplitTab(line, field);
        EXPECT_EQ(field, c.field) << "line \"" << c.line << "\"";
        EXPECT_EQ(line, c.rest) << "line \"" << c.line << "\"";
    }
}

// The loop stops once line is empty, so an empty field between two tabs is returned, but no empty
// field follows the last one. In the "a\t" case, for example, the line is empty after one split.
TEST(SplitTab, WalksAllFieldsOfALine)
{
    std::string line = "BO\tBolivia\tSA\t\tLast field ";
    std::vector<std::string> fields;
    while (!line.empty()) {
        std::string field;
        SplitTab(line, field);
        fields.push_back(field);
    }
    EXPECT_EQ(fields, (std::vector<std::string>{"BO", "Bolivia", "SA", "", "Last field "}));
}

// The vector starts non-empty to show that it is cleared even when loading fails.
TEST(LoadTextResource, MissingEmptyOrDamagedResourceGivesFalseAndNoLines)
{
    for (const char* name : {"NoSuchTable", "TestEmptyTable", "TestDamagedTable"}) {
        std::vector<std::string> lines{"left over"};
        EXPECT_FALSE(LoadTextResource(name, lines)) << name;
        EXPECT_TRUE(lines.empty()) << name;
    }
}

TEST(LoadTextResource, SplitsAtEveryKindOfLineEnd)
{
    std::vector<std::string> lines{"left over"};
    // Resource names match in any case. CR, LF and CR LF each end a line, and a final line end
    // does not add an empty line.
    ASSERT_TRUE(LoadTextResource("testlineendstable", lines));  // any case finds the resource
    EXPECT_EQ(lines, (std::vector<std::string>{"ZZ\tFirst line", "YY\tLF only", "XX\tCR only",
                                               "WW\tlast, ending in CR LF"}));
}

// FillCountries keys each record by its first field and ignores later records with the same code.
// A short line leaves the missing fields as empty strings.
TEST(FillTables, RegionsReferToTheirCountries)
{
    CountryList countries;
    FillCountries({"BO\tBolivia\tSA\tSucre\t-19.03\t-65.26\t1098580\t9947418\tBoliviano\tBOB",
                   "PE\tPeru\tSA",  // short lines leave the other fields empty
                   "BO\tSecond Bolivia"},
                  countries);
    ASSERT_EQ(countries.size(), 2u);
    const CountryData& bolivia = *countries.at("BO");
    EXPECT_EQ(bolivia.Name, "Bolivia");  // the first record of a code stays
    EXPECT_EQ(bolivia.Capital, "Sucre");
    EXPECT_EQ(bolivia.Longitude, "-65.26");
    EXPECT_EQ(bolivia.CurrencyCode, "BOB");
    EXPECT_EQ(countries.at("PE")->Continent, "SA");
    EXPECT_EQ(countries.at("PE")->Capital, "");

    RegionList regions;
    // FillRegions splits each key at its first dot into a country code and a region code and drops
    // keys without a dot. A region whose country is unknown is still stored, with a null Country,
    // and its name is the whole rest of the line, tabs included.
    FillRegions({"BO.04\tLa Paz Department", "PE.23\tTacna", "XX.01\tNowhere", "nokey\tskipped",
                 "BO.00\tBolivia (general)", "CL.AP.1\tname\twith a tab"},
                countries, regions);
    // Five of the six lines are kept: only the key without a dot is dropped.
    ASSERT_EQ(regions.size(), 5u);
    EXPECT_EQ(regions.count("nokey"), 0u);
    const RegionData& laPaz = *regions.at("BO.04");
    EXPECT_EQ(laPaz.RegionCode, "04");
    EXPECT_EQ(laPaz.Name, "La Paz Department");
    EXPECT_EQ(laPaz.Country, &bolivia);
    // A region's Count starts at zero when it is filled.
    EXPECT_EQ(laPaz.Count, 0);
    EXPECT_EQ(regions.at("PE.23")->Country, countries.at("PE").get());
    EXPECT_EQ(regions.at("XX.01")->Country, nullptr);      // no such country
    EXPECT_EQ(regions.at("CL.AP.1")->RegionCode, "AP.1");  // split at the first "."
    EXPECT_EQ(regions.at("CL.AP.1")->Name, "name\twith a tab");
}

// Both maps compare keys without regard to case. They keep the spelling of the key as first
// inserted and iterate in case-insensitive order, which gives AD, BO, pe.
TEST(FillTables, KeysAreFoundInAnyCaseAndSorted)
{
    CountryList countries;
    FillCountries({"pe\tPeru", "BO\tBolivia", "AD\tAndorra"}, countries);
    EXPECT_NE(countries.find("bo"), countries.end());
    EXPECT_NE(countries.find("PE"), countries.end());
    std::vector<std::string> order;
    for (const auto& [key, country] : countries)
        order.push_back(key);
    EXPECT_EQ(order, (std::vector<std::string>{"AD", "BO", "pe"}));

    RegionList regions;
    FillRegions({"bo.04\tLa Paz Department"}, countries, regions);
    EXPECT_NE(regions.find("BO.04"), regions.end());
    // A region key in lower case still finds the country stored in upper case, and the region
    // itself is found under either case.
    EXPECT_EQ(regions.at("BO.04")->Country, countries.at("BO").get());
}

class BuiltinTables : public ::testing::Test {
protected:
    // The built-in tables are loaded once for the whole suite, and every test in it reads them
    // without changing them.
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(LoadCountries(countries_));
        ASSERT_TRUE(LoadRegions(regions_, countries_));
    }
    static void TearDownTestSuite()
    {
        // Regions are cleared first because they hold raw pointers to CountryData owned by
        // countries_.
        regions_.clear();
        countries_.clear();
    }
    static CountryList countries_;
    static RegionList regions_;
};
CountryList BuiltinTables::countries_;
RegionList BuiltinTables::regions_;

TEST_F(BuiltinTables, CountriesHaveBoliviaWithItsCapital)
{
    // More than 240 entries shows that the whole table loaded, not just a few lines.
    EXPECT_GT(countries_.size(), 240u);
    const auto it = countries_.find("BO");
    ASSERT_NE(it, countries_.end());
    const CountryData& bolivia = *it->second;
    EXPECT_EQ(bolivia.Code, "BO");
    EXPECT_EQ(bolivia.Name, "Bolivia");
    EXPECT_EQ(bolivia.Continent, "SA");
    EXPECT_EQ(bolivia.Capital, "Sucre");
    // Coordinates are stored as text, so they are parsed and compared within 0.05 degrees.
    EXPECT_NEAR(std::stod(bolivia.Latitude), -19.03, 0.05);
    EXPECT_NEAR(std::stod(bolivia.Longitude), -65.26, 0.05);
    EXPECT_EQ(bolivia.CurrencyCode, "BOB");
}

TEST_F(BuiltinTables, RegionsResolveBolivianKeys)
{
    const auto it = regions_.find("BO.04");
    ASSERT_NE(it, regions_.end());
    EXPECT_EQ(it->second->RegionCode, "04");
    EXPECT_EQ(it->second->Name, "La Paz Department");
    ASSERT_NE(it->second->Country, nullptr);
    EXPECT_EQ(it->second->Country->Name, "Bolivia");
    // Names stay UTF-8.
    EXPECT_EQ(regions_.at("BO.07")->Name, "Potos\xC3\xAD Department");
}

TEST_F(BuiltinTables, EveryCountryHasAGeneralRegion)
{
    EXPECT_EQ(regions_.at("AD.00")->Name, "Andorra (general)");
    EXPECT_EQ(regions_.at("BO.00")->Name, "Bolivia (general)");
    for (const auto& [code, country] : countries_) {
        // Each country code plus ".00" must name a region that points back to that country.
        const auto general = regions_.find(code + ".00");
        ASSERT_NE(general, regions_.end()) << code;
        EXPECT_EQ(general->second->Country, country.get()) << code;
    }
}

TEST_F(BuiltinTables, EveryRegionOfAListedCountryIsLinkedToIt)
{
    int linked = 0;
    for (const auto& [key, region] : regions_) {
        // The country part of a region key is everything before its first dot, as in FillRegions.
        const std::string code = key.substr(0, key.find('.'));
        const auto country = countries_.find(code);
        EXPECT_EQ(region->Country, country == countries_.end() ? nullptr : country->second.get()) << key;
        linked += region->Country != nullptr;
    }
    // More than 4000 linked regions shows that the links cover the table and not only a few
    // entries.
    EXPECT_GT(linked, 4000);
}

}  // namespace
}  // namespace places
