// The pieces of the data build tool: gazetteer parsing, place records and
// their tiles, the country and region tables, and the netCDF reader.
#include "etopo5_grid.h"
#include "gazetteer_rows.h"
#include "gazetteer_tables.h"
#include "netcdf_classic.h"
#include "place_records.h"
#include "place_tiles.h"

#include "tiles/tile_places.h"

#include <gtest/gtest.h>

#include <QByteArray>

#include <bit>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace databuild {
namespace {

using namespace std::string_literals;

// The directory comes from the VELTRANO_FIXTURES macro, which must be defined when this file is
// compiled.
const std::string Fixtures = std::string(VELTRANO_FIXTURES) + "/places/";

CountryInfo Country(const char* code, const char* name, const char* capital = "")
{
    CountryInfo country;
    country.Code = code;
    country.Name = name;
    country.Capital = capital;
    return country;
}

// ---- gazetteer rows ------------------------------------------------------

TEST(Gazetteer, ReadsRowsWithEitherLineEnd)
{
    // Six rows must come out of the fixture, whatever line end each line uses.
    const auto rows = ReadGazetteer(Fixtures + "gazetteer_sample.txt");
    ASSERT_EQ(rows.size(), 6u);
    const GazetteerRow& laPaz = rows[0];
    EXPECT_EQ(laPaz.Name, "La Paz");
    EXPECT_DOUBLE_EQ(laPaz.Lat, -16.5);
    EXPECT_DOUBLE_EQ(laPaz.Lon, -68.15);
    EXPECT_EQ(laPaz.FeatureClass, "P");
    EXPECT_EQ(laPaz.FeatureCode, "PPLG");
    EXPECT_EQ(laPaz.Country, "BO");
    EXPECT_EQ(laPaz.Admin1, "04");
    EXPECT_EQ(laPaz.Population, 2004652);
    EXPECT_EQ(laPaz.TimeZone, "America/La_Paz");
    EXPECT_EQ(rows[1].TimeZone, "America/La_Paz");  // that line ends in CR LF
}

TEST(Gazetteer, ElevationFromElevationElseDemElseUnknown)
{
    const auto rows = ReadGazetteer(Fixtures + "gazetteer_sample.txt");
    EXPECT_EQ(ElevationOf(rows[0]), 3782);   // dem only
    EXPECT_EQ(ElevationOf(rows[1]), 2750);   // elevation before dem
    EXPECT_EQ(ElevationOf(rows[2]), -9999);  // neither
}

TEST(Gazetteer, RefusesMalformedLines)
{
    // The line has 19 tab-separated columns. The 5th and 6th hold latitude and longitude, the 15th
    // population, the 16th elevation (empty here), the 17th dem and the 18th the time zone.
    const std::string good =
        "1\tA\tA\t\t-16.5\t-68.15\tP\tPPL\tBO\t\t04\t\t\t\t10\t\t3782\tAmerica/La_Paz\t2024-01-01";
    EXPECT_NO_THROW(ParseGazetteerLine(good));
    // Each bad line breaks one rule: a missing last column, a non-numeric latitude, a latitude
    // below −90, a non-numeric population and a non-numeric dem.
    const std::vector<std::string> bad{
        "1\tA\tA\t\t-16.5\t-68.15\tP\tPPL\tBO\t\t04\t\t\t\t10\t\t3782\tAmerica/La_Paz",  // 18 columns
        "1\tA\tA\t\tsouth\t-68.15\tP\tPPL\tBO\t\t04\t\t\t\t10\t\t3782\tAmerica/La_Paz\t2024-01-01",
        "1\tA\tA\t\t-96.5\t-68.15\tP\tPPL\tBO\t\t04\t\t\t\t10\t\t3782\tAmerica/La_Paz\t2024-01-01",
        "1\tA\tA\t\t-16.5\t-68.15\tP\tPPL\tBO\t\t04\t\t\t\tmany\t\t3782\tAmerica/La_Paz\t2024-01-01",
        "1\tA\tA\t\t-16.5\t-68.15\tP\tPPL\tBO\t\t04\t\t\t\t10\t\thigh\tAmerica/La_Paz\t2024-01-01",
    };
    for (const auto& line : bad)
        EXPECT_THROW(ParseGazetteerLine(line), std::runtime_error) << line;
}

// ---- place records -------------------------------------------------------

TEST(PlaceNames, KeepNamesThatFitWindows1252ElseUseAnAsciiForm)
{
    struct Case {
        std::string name, ascii, expected;
    };
    // Literals are split where a hex escape is followed by a hex digit such as d, so the escape
    // ends where intended.
    const std::vector<Case> cases{
        {"Potos\xC3\xAD", "Potosi", "Potos\xC3\xAD"},   // í is in Windows-1252
        {"\xC5\x92uvres", "Oeuvres", "\xC5\x92uvres"},  // so is Œ (0x8C)
        {"\xC5\x81\xC3\xB3"
         "d\xC5\xBA",
         "Lodz", "Lodz"},  // Ł and ź are not
        {"\xD0\x9C\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB2\xD0\xB0", "Moskva", "Moskva"},
        {"\xC5\x81\xC3\xB3"
         "d\xC5\xBA",
         "",
         "L\xC3\xB3"
         "dz"},                                               // no ASCII name: each character folded
        {"\xE2\x80\xA0 \xE4\xB8\xAD", "", "\xE2\x80\xA0 ?"},  // † fits; no form for 中
    };
    for (const auto& c : cases)
        EXPECT_EQ(PlaceNameFor(c.name, c.ascii), c.expected) << c.name;
}

TEST(PlaceRecords, RoundTripThroughTheTileReader)
{
    tiles::CityData laPaz{"BO", "04", "La Paz", -16.5, -68.15, "P", "PPLG", 2004652, 3782, -4.0};
    tiles::CityData potosi{"BO", "07",   "Potos\xC3\xAD", -19.58361, -65.75306,
                           "P",  "PPLA", 174168,          3967,      -4.0};
    tiles::CityData trench{"GU", "", "Challenger Deep", 11.35, 142.2, "U", "DEPU", 0, -10920, 10.0};
    tiles::CityData kathmandu{"NP", "00", "", 27.70169, 85.3206, "P", "PPLC", 0, -9999, 5.75};
    std::string tile;
    // The four records cover an ordinary place, a non-ASCII name, an empty region and a negative
    // elevation, and an empty name with the unknown elevation −9999 and a fractional zone.
    for (const auto* r : {&laPaz, &potosi, &trench, &kathmandu})
        AppendPlaceRecord(tile, *r);
    const auto decoded = tiles::DecodePlaceTile(QByteArray::fromStdString(tile));
    ASSERT_EQ(decoded.size(), 4u);
    const tiles::CityData* originals[] = {&laPaz, &potosi, &trench, &kathmandu};
    for (std::size_t i = 0; i < decoded.size(); ++i) {
        // Coordinates come back as the float32 they were stored as; the rest
        // exactly. (Compared as floats: GCC 12 at -O2 can drop a
        // double-float-double round trip of two neighbouring fields.)
        EXPECT_EQ(static_cast<float>(decoded[i].Lat), static_cast<float>(originals[i]->Lat));
        EXPECT_EQ(static_cast<float>(decoded[i].Lon), static_cast<float>(originals[i]->Lon));
        tiles::CityData expected = *originals[i];
        // The decoded coordinates are copied in so the whole-record comparison checks only the
        // other fields, which must come back exactly.
        expected.Lat = decoded[i].Lat;
        expected.Lon = decoded[i].Lon;
        EXPECT_EQ(decoded[i], expected) << expected.Name;
    }
    // La Paz: "BO", "04", "La Paz", two floats, "P", "PPLG", three 4-byte numbers.
    EXPECT_EQ(tile.substr(0, 12), std::string("BO\x02"
                                              "04\x06La Paz",
                                              12));
    // Each record has 2 country bytes, 8 bytes for two floats and 12 for three numbers. Then come
    // the length-prefixed region, name, class and code: 3+7+2+5 for La Paz, the same for Potosí,
    // 1+16+2+5 for Challenger Deep and 3+1+2+5 for the nameless record. Potosí's name is 6 bytes
    // in Windows-1252, against 7 in UTF-8.
    EXPECT_EQ(tile.size(),
              4 * (2 + 8 + 12) + (3 + 7 + 2 + 5) + (3 + 7 + 2 + 5) + (1 + 16 + 2 + 5) + (3 + 1 + 2 + 5));
}

TEST(PlaceRecords, CutsLongTextsAndRefusesBadCountryCodes)
{
    // A 300-character name cannot fit a one-byte length, so it must be cut to 255 bytes, while the
    // fields after it still decode in place.
    tiles::CityData longName{"AU", "02", std::string(300, 'x'), -33.0, 151.0, "T", "MT", 0, 100, 10.0};
    std::string tile;
    AppendPlaceRecord(tile, longName);
    const auto decoded = tiles::DecodePlaceTile(QByteArray::fromStdString(tile));
    ASSERT_EQ(decoded.size(), 1u);
    EXPECT_EQ(decoded[0].Name, std::string(255, 'x'));
    EXPECT_EQ(decoded[0].FeatureCode, "MT");

    // The country code is written without a length byte, so anything but exactly two characters
    // must be refused rather than shift every field after it.
    for (const char* country : {"", "B", "BOL"}) {
        tiles::CityData bad = longName;
        bad.Country = country;
        std::string out;
        EXPECT_THROW(AppendPlaceRecord(out, bad), std::runtime_error) << country;
    }
}

TEST(PlaceRecords, TileFollowsTheCellOfTheStoredCoordinates)
{
    struct Case {
        double lat, lon;
        std::optional<std::string> tile;
    };
    // As these cases show, rows count whole degrees down from 90 north, columns count from 180
    // west, and a tile spans two cells, counted from one. For La Paz, 90 + 16.5 = 106.5 gives row
    // 106 and tile row 54, and −68.15 + 180 = 111.85 gives column 111 and tile column 56. The
    // coordinates are judged after rounding to float, so 40.000000001 becomes 40.0 and row 50.
    const std::vector<Case> cases{
        {-16.5, -68.15, "CIT054056"},  // La Paz: cell 106/111
        {-17.0, -69.5, "CIT054056"},   // on a parallel: the cell south of it, row 107
        {-18.0, -69.0, "CIT055056"},   // row 108, column 111
        {89.5, -180.0, "CIT001001"},
        {40.000000001, 10.5, "CIT026096"},   // rounds to 40.0 as float: row 50, not 49
        {-90.0, 0.0, std::nullopt},          // row 180: outside the grid
        {0.5, 180.0, std::nullopt},          // column 360
        {0.5, 179.999999999, std::nullopt},  // 180.0 as float
    };
    for (const auto& c : cases) {
        // Only the coordinates matter for the tile name; the other fields are placeholders.
        tiles::CityData r{"XX", "", "", c.lat, c.lon, "P", "PPL", 0, 0, 0};
        EXPECT_EQ(TileNameOfRecord(tiles::TileKind::Cities, r), c.tile) << c.lat << " " << c.lon;
    }
}

TEST(PlaceTiles, GroupRecordsByTileAndSkipThoseOutsideTheGrid)
{
    PlaceTileSet set(tiles::TileKind::Features);
    tiles::CityData a{"BO", "04", "A", -16.2, -68.9, "T", "MT", 0, 5000, -4.0};
    tiles::CityData b{"BO", "04", "B", -17.9, -69.9, "T", "MT", 0, 5000, -4.0};
    tiles::CityData pole{"AQ", "", "South Pole", -90.0, 0.0, "S", "STNB", 0, 2835, 12.0};
    // Record a (row 106, column 111) and record b (row 107, column 110) both map to tile 54/56.
    // The pole falls on row 180, outside the grid, so its Add returns false and it is not counted.
    EXPECT_TRUE(set.Add(a));
    EXPECT_TRUE(set.Add(b));
    EXPECT_FALSE(set.Add(pole));
    EXPECT_EQ(set.Records(), 2);
    ASSERT_EQ(set.Tiles().size(), 1u);
    const auto decoded = tiles::DecodePlaceTile(QByteArray::fromStdString(set.Tiles().at("POI054056")));
    ASSERT_EQ(decoded.size(), 2u);
    // Records keep the order in which they were added.
    EXPECT_EQ(decoded[0].Name, "A");
    EXPECT_EQ(decoded[1].Name, "B");
}

TEST(PlaceTiles, FeatureClassesAreTheSevenNonPopulatedOnes)
{
    for (const char* c : {"H", "L", "R", "S", "T", "U", "V"})
        EXPECT_TRUE(IsFeatureClass(c)) << c;
    // The test is case-sensitive and takes single letters only, so "h" and "TT" are refused, as
    // are the populated class and the administrative class.
    for (const char* c : {"P", "A", "", "TT", "h"})
        EXPECT_FALSE(IsFeatureClass(c)) << c;
}

TEST(TimeZones, StandardOffsetWithoutDaylightSaving)
{
    TimeZoneOffsets zones;
    struct Case {
        const char* zone;
        double hours;
    };
    const std::vector<Case> cases{
        {"America/La_Paz", -4.0}, {"America/Santiago", -4.0},  // summer time in January, standard still -4
        {"Europe/Berlin", 1.0},   {"Australia/Sydney", 10.0},  // summer time in January
        {"Asia/Kathmandu", 5.75}, {"America/St_Johns", -3.5}, {"", 0.0},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(zones.HoursOf(c.zone), c.hours) << c.zone;
    // An empty zone gives 0 without being listed as unknown. An unknown name also gives 0, but is
    // listed.
    EXPECT_TRUE(zones.Unknown().empty());
    EXPECT_DOUBLE_EQ(zones.HoursOf("Nowhere/Atlantis"), 0.0);
    EXPECT_EQ(zones.Unknown(), std::vector<std::string>{"Nowhere/Atlantis"});
}

TEST(Volcanoes, TakeCountryFromTheNameOrTheNearestPlace)
{
    const auto places = ReadGazetteer(Fixtures + "gazetteer_sample.txt");
    const auto countries = ReadCountryInfo(Fixtures + "country_info_sample.txt");
    const NearestPlaces nearest(places);
    TimeZoneOffsets zones;

    const tiles::CityData border =
        RecordOfVolcano({"Parinacota", "Chile/Bolivia", -18.17, -69.15, 6348}, countries, nearest, zones);
    // "Chile/Bolivia" is no country name (see VolcanoCountryNames), so the nearest gazetteer place
    // decides the country, and with it region "00" and the zone.
    EXPECT_EQ(border.Country, "BO");  // the nearest sample place is La Paz
    EXPECT_EQ(border.Region, "00");
    EXPECT_EQ(border.FeatureClass, "T");
    EXPECT_EQ(border.FeatureCode, "VLC");
    EXPECT_EQ(border.Elevation, 6348);
    EXPECT_EQ(border.Population, 0);
    EXPECT_DOUBLE_EQ(border.TimeZone, -4.0);

    // Named country: its own nearest place gives the zone, even when a
    // place of another country is nearer.
    const tiles::CityData named =
        RecordOfVolcano({"Somewhere", "USA", 50.0, -5.0, 100}, countries, nearest, zones);
    EXPECT_EQ(named.Country, "US");
    EXPECT_DOUBLE_EQ(named.TimeZone, -5.0);
}

// ---- country and region tables -------------------------------------------

TEST(CountryTables, CapitalFoundByNameAlternateNameOrNationalCapital)
{
    const auto places = ReadGazetteer(Fixtures + "gazetteer_sample.txt");
    struct Case {
        CountryInfo country;
        const char* expected;  // name of the place found, or null
    };
    const std::vector<Case> cases{
        {Country("BO", "Bolivia", "Sucre"), "Sucre"},
        {Country("US", "United States", "Washington"), "Washington, D.C."},  // alternate name
        {Country("GB", "United Kingdom", "Lundenwic"), "London"},            // no such name: the PPLC
        {Country("AQ", "Antarctica"), nullptr},
        {Country("PE", "Peru", "Lima"), nullptr},
    };
    for (const auto& c : cases) {
        // A null expectation means the country must yield no capital at all, not a wrong one.
        const GazetteerRow* capital = FindCapital(c.country, places);
        if (!c.expected) {
            EXPECT_EQ(capital, nullptr) << c.country.Code;
            continue;
        }
        ASSERT_NE(capital, nullptr) << c.country.Code;
        EXPECT_EQ(capital->Name, c.expected);
        EXPECT_EQ(capital->FeatureCode, "PPLC");  // for Bolivia, not the larger town of the same name
    }
}

TEST(CountryTables, CountriesTextHasTenFieldsAndCrLf)
{
    const auto places = ReadGazetteer(Fixtures + "gazetteer_sample.txt");
    const auto countries = ReadCountryInfo(Fixtures + "country_info_sample.txt");
    ASSERT_EQ(countries.size(), 3u);
    // Each line has ten tab-separated fields and ends in CR LF. The capital's coordinates come
    // with its place. Antarctica, with no capital, leaves the capital and both coordinates empty.
    EXPECT_EQ(CountriesText(countries, places),
              "AQ\tAntarctica\tAN\t\t\t\t14000000\t0\t\t\r\n"
              "BO\tBolivia\tSA\tSucre\t-19.03332\t-65.26274\t1098580\t9947418\tBoliviano\tBOB\r\n"
              "US\tUnited States\tNA\tWashington\t38.89511\t-77.03637\t9629091\t310232863\tDollar\tUSD\r\n");
}

TEST(CountryTables, RegionsComeFromTheListThenTheOlderFileThenGeneralRows)
{
    const auto regions =
        ReadRegionNames(Fixtures + "admin1_sample.json", Fixtures + "admin1_codes_sample.txt");
    EXPECT_EQ(regions.at("BO.04"), "La Paz Department");  // the list wins
    EXPECT_EQ(regions.at("BO.10"), "Old Region");         // only in the older file
    EXPECT_EQ(regions.at("MC.00"), "Municipality of Monaco");
    EXPECT_EQ(regions.at("XX.01"), "Ascii Only");  // empty name: the ASCII name

    const std::vector<CountryInfo> countries{Country("BO", "Bolivia"), Country("MC", "Monaco")};
    // Each listed country without its own .00 code gets a "(general)" line: Bolivia does, while
    // Monaco keeps the name from the list. Lines come in code order, and XX.01 is kept although XX
    // is not a listed country.
    EXPECT_EQ(RegionsText(regions, countries),
              "BO.00\tBolivia (general)\r\n"
              "BO.04\tLa Paz Department\r\n"
              "BO.07\tPotos\xC3\xAD Department\r\n"
              "BO.10\tOld Region\r\n"
              "MC.00\tMunicipality of Monaco\r\n"
              "XX.01\tAscii Only\r\n");
}

TEST(CountryTables, VolcanoCountryNames)
{
    const auto countries = ReadCountryInfo(Fixtures + "country_info_sample.txt");
    EXPECT_EQ(CountryCodeOfName(countries, "Bolivia"), "BO");
    EXPECT_EQ(CountryCodeOfName(countries, "USA"), "US");
    // The sample holds only AQ, BO and US, so the PH result shows that names outside the list,
    // even misspelt ones, are resolved.
    EXPECT_EQ(CountryCodeOfName(countries, "Phillippines"), "PH");
    EXPECT_EQ(CountryCodeOfName(countries, "Chile/Bolivia"), "");
    EXPECT_EQ(CountryCodeOfName(countries, "Pacific Ocean"), "");
}

// ---- netCDF and ETOPO5 ---------------------------------------------------

// A netCDF classic (CDF-1) file built by hand: dimensions Y and X, one
// global attribute, a float variable with one attribute.
class NetcdfFile {
public:
    NetcdfFile(std::uint32_t rows, std::uint32_t cols, const std::string& varName = "ROSE")
    {
        // The file starts with the magic "CDF" and version byte 1. Every number after it is
        // big-endian, as U32 writes them.
        bytes_ = "CDF";
        bytes_.push_back('\x01');
        U32(0);  // records
        // A tag, then the count, opens each list: dimensions here, attributes and variables below.
        U32(0x0A);
        U32(2);  // two dimensions
        Name("Y");
        U32(rows);
        Name("X");
        U32(cols);
        U32(0x0C);
        U32(1);  // one global attribute
        Name("history");
        // The attribute's type, then its count of five characters. The value is padded to a
        // multiple of four.
        U32(2);
        U32(5);
        bytes_ += "made!\0\0\0"s;  // padded to 8
        U32(0x0B);
        U32(1);  // one variable
        Name(varName);
        // The variable has two dimensions, indexes 0 and 1 (Y then X), so its data runs row by
        // row.
        U32(2);
        U32(0);
        U32(1);
        U32(0x0C);
        U32(1);
        Name("units");
        U32(2);
        U32(1);
        bytes_ += "m\0\0\0"s;
        U32(5);  // float
        // The variable's size in bytes. For the full ETOPO5 grid this is 2161 × 4320 × 4, which
        // still fits 32 bits.
        U32(rows * cols * 4);
        // The offset of the begin field is remembered, and the field is then patched with the
        // header's final length, so the data added by AddFloat starts right after the header.
        beginAt_ = bytes_.size();
        U32(0);  // begin, patched below
        const auto begin = static_cast<std::uint32_t>(bytes_.size());
        for (int shift = 24, i = 0; i < 4; ++i, shift -= 8)
            bytes_[beginAt_ + i] = static_cast<char>((begin >> shift) & 0xFF);
    }

    // Each value is appended after the header as its big-endian float bit pattern.
    void AddFloat(float value) { U32(std::bit_cast<std::uint32_t>(value)); }
    const std::string& Bytes() const { return bytes_; }

private:
    void U32(std::uint32_t v)
    {
        for (int shift = 24; shift >= 0; shift -= 8)
            bytes_.push_back(static_cast<char>((v >> shift) & 0xFF));
    }
    void Name(const std::string& name)
    {
        U32(static_cast<std::uint32_t>(name.size()));
        bytes_ += name;
        // Names are padded with zeros to a multiple of four bytes: "Y" gets three, "ROSE" none.
        bytes_.append((4 - name.size() % 4) % 4, '\0');
    }

    std::string bytes_;
    std::size_t beginAt_ = 0;
};

TEST(Netcdf, ReadsHeaderAndFloatData)
{
    NetcdfFile file(2, 3);
    for (float v : {1.0f, -2.5f, 3.0f, 4.0f, 5.0f, -10376.0f})
        file.AddFloat(v);
    const auto variables = ReadNetcdfVariables(file.Bytes());
    ASSERT_EQ(variables.size(), 1u);
    EXPECT_EQ(variables[0].Name, "ROSE");
    EXPECT_EQ(variables[0].Shape, (std::vector<std::uint64_t>{2, 3}));
    EXPECT_EQ(variables[0].Type, NetcdfType::Float);
    EXPECT_EQ(ReadFloatVariable(file.Bytes(), variables[0]),
              (std::vector<float>{1.0f, -2.5f, 3.0f, 4.0f, 5.0f, -10376.0f}));
}

TEST(Netcdf, RefusesDamagedFiles)
{
    NetcdfFile file(2, 3);
    for (int i = 0; i < 6; ++i)
        file.AddFloat(1.0f);
    const std::string& good = file.Bytes();
    // The wrong magic must be refused before anything else is read.
    EXPECT_THROW(ReadNetcdfVariables("HDF\x01"), std::runtime_error);
    EXPECT_THROW(ReadNetcdfVariables(good.substr(0, 60)), std::runtime_error);  // header cut
    const auto variables = ReadNetcdfVariables(good);
    // The data is one float short of the six the header declares.
    EXPECT_THROW(ReadFloatVariable(good.substr(0, good.size() - 4), variables[0]), std::runtime_error);
}

TEST(Etopo5, PacksWholeMetresAsLittleEndianAndRefusesOtherGrids)
{
    NetcdfFile small(2, 3);
    for (int i = 0; i < 6; ++i)
        small.AddFloat(1.0f);
    // The shape must match the ETOPO5 grid exactly.
    EXPECT_THROW(EtopoGridBytes(small.Bytes()), std::runtime_error);  // wrong shape

    NetcdfFile named(EtopoRows, EtopoColumns, "OTHER");
    // This file holds a full-size header but no variable named ROSE.
    EXPECT_THROW(EtopoGridBytes(named.Bytes()), std::runtime_error);  // no ROSE

    NetcdfFile grid(EtopoRows, EtopoColumns);
    const std::size_t count = std::size_t(EtopoRows) * EtopoColumns;
    for (std::size_t i = 0; i < count; ++i)
        grid.AddFloat(i == 0 ? -10376.0f : i == 1 ? 7833.4f : i == count - 1 ? -4290.6f : 0.0f);
    const std::string packed = EtopoGridBytes(grid.Bytes());
    ASSERT_EQ(packed.size(), count * 2);
    auto word = [&](std::size_t i) {
        return static_cast<std::int16_t>(static_cast<unsigned char>(packed[2 * i]) |
                                         (static_cast<unsigned char>(packed[2 * i + 1]) << 8));
    };
    EXPECT_EQ(word(0), -10376);
    EXPECT_EQ(word(1), 7833);
    // −4290.6 becomes −4291 and 7833.4 becomes 7833, so values round to the nearest metre rather
    // than being cut toward zero.
    EXPECT_EQ(word(count - 1), -4291);

    NetcdfFile filled(EtopoRows, EtopoColumns);
    for (std::size_t i = 0; i < count; ++i)
        filled.AddFloat(i == 12345 ? -1e34f : 0.0f);  // the netCDF fill value
    EXPECT_THROW(EtopoGridBytes(filled.Bytes()), std::runtime_error);
}

}  // namespace
}  // namespace databuild
