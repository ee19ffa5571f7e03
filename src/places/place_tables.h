#pragma once
// The country and region tables the program loads once at start-up and
// keeps until its main window closes.
#include "places/country_tables.h"

namespace places {

struct PlaceTables {
    CountryList Countries;
    // Refers to Countries; declared after it so that it is freed first.
    RegionList Regions;
};

// Loads the countries, then the regions (which refer to them). A missing or
// damaged table leaves its list empty: no country names, no regions shown.
inline void LoadPlaceTables(PlaceTables& tables)
{
    LoadCountries(tables.Countries);
    LoadRegions(tables.Regions, tables.Countries);
}

}  // namespace places
