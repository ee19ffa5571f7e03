// The main window loads the country and region tables when it is made and
// keeps them while it lives.
#include <gtest/gtest.h>

#include "app/main_form.h"
#include "places/place_tables.h"

namespace {

TEST(MainFormTables, LoadedWhenTheWindowIsMade)
{
    TMainForm form;
    ASSERT_TRUE(form.PlaceTables);
    const places::TPlaceTables& tables = *form.PlaceTables;
    ASSERT_EQ(tables.Countries.count("BO"), 1u);
    EXPECT_EQ(tables.Countries.at("BO")->Name, "Bolivia");
    ASSERT_EQ(tables.Regions.count("BO.04"), 1u);
    // Regions refer to the countries of the same tables.
    EXPECT_EQ(tables.Regions.at("BO.04")->Country, tables.Countries.at("BO").get());
    EXPECT_GT(tables.Regions.size(), 3000u);
}

}  // namespace
