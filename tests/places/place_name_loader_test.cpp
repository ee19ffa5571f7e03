// The place-name loader against made-up tiles: which cells it claims, where
// the records go, how often a tile is read, what a missing or damaged tile
// does, and stopping it (also by a move or by freeing the engine) while it
// reads.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <thread>

#include "place_harness.h"
#include "place_test_tiles.h"
#include "places/place_points.h"

namespace placetest {
namespace {

// The place is La Paz: origin (-16, -68), eye's cell row 106, column 111.
constexpr double PlaceLat = -16.5;
constexpr double PlaceLon = -68.15;
constexpr int CentreRow = 106;
constexpr int CentreCol = 111;

class PlaceLoaderTest : public testing::Test {
protected:
    void SetUp() override
    {
        chain_ = MakeChain(world_);
        harness_ = std::make_unique<PlaceHarness>(*chain_, regions_);
        ASSERT_TRUE(harness_->Valid());
        // Placed and following the eye, but no frame is run: the tile
        // loader never starts and the cells are made by hand.
        Land().MoveTo(PlaceLon, PlaceLat);
        Land().FollowEye();
        ASSERT_EQ(Land().CurrentCell().Row, CentreRow);
        ASSERT_EQ(Land().CurrentCell().Col, CentreCol);
    }

    void TearDown() override
    {
        // A failed check may leave a read held at a gate.
        if (world_.PlaceGate)
            world_.PlaceGate->Open();
        harness_.reset();
        chain_.reset();
    }

    engine::Land& Land() { return harness_->Land(); }
    places::PlaceNames& Names() { return harness_->Names(); }

    // A cell record whose mesh is built (Ready) or only loaded.
    void MakeCell(int row, int col, engine::CellStage meshState = engine::CellStage::Ready)
    {
        std::lock_guard lock(Land().Cells().Lock());
        auto cell = std::make_unique<engine::WorldUnit>(row, col, Land().Frame());
        cell->MeshState = meshState;
        cell->TextureState = engine::CellStage::Ready;
        Land().Cells().Slot(row, col) = std::move(cell);
    }

    void MakeBlock()
    {
        for (int row = CentreRow - 1; row <= CentreRow + 1; ++row)
            for (int col = CentreCol - 1; col <= CentreCol + 1; ++col)
                MakeCell(row, col);
    }

    void SetMeshState(int row, int col, engine::CellStage state)
    {
        std::lock_guard lock(Land().Cells().Lock());
        Land().Cells().At(row, col)->MeshState = state;
    }

    // Runs one place loader to its end.
    void RunLoader()
    {
        Names().StartPlaceLoader();
        ASSERT_TRUE(Names().PlaceLoaderBusy());
        ASSERT_TRUE(harness_->WaitFor([this] { return !Names().PlaceLoaderBusy(); }));
    }

    int State(int row, int col) { return harness_->PlaceStateOf(row, col).value_or(-1); }

    // Names of a cell's places in list order; read only when the loader
    // has ended.
    std::vector<std::string> NamesIn(int row, int col)
    {
        std::vector<std::string> names;
        std::lock_guard lock(Land().Cells().Lock());
        for (const auto& p : Land().Cells().At(row, col)->Places)
            names.push_back(p->Name);
        return names;
    }

    PlaceWorld world_;
    std::unique_ptr<tiles::TileChain> chain_;
    places::RegionList regions_;
    std::unique_ptr<PlaceHarness> harness_;
};

using Labels = std::vector<std::string>;

TEST_F(PlaceLoaderTest, ARunLoadsCitiesThenFeaturesIntoTheCellsThatHoldThem)
{
    MakeBlock();
    MakeCell(104, 110);  // outside the block, in a tile the block reads
    // Tile CIT054056 holds rows 106-107 and columns 110-111.
    world_.Add("CIT054056", City("NW of tile", -16.2, -69.8));
    world_.Add("CIT054056", City("On the parallel", -16.0, -68.5));  // north edge of row 106
    world_.Add("CIT054056", City("SW of tile", -17.6, -69.4, "PPLA"));
    world_.Add("CIT054056", City("SE of tile", -17.9, -68.1));
    world_.Add("CIT054056", City("Second in 106/111", -16.7, -68.3));
    world_.Add("CIT053056", City("North, outside the block", -14.5, -69.5));  // row 104
    world_.Add("CIT053056", City("In row 105", -15.5, -68.5));
    world_.Add("POI054056", Feature("Peak", -16.6, -68.4, "T"));
    world_.Add("POI054057", Feature("Lake", -16.6, -67.5, "H"));  // column 112

    RunLoader();

    for (int row = CentreRow - 1; row <= CentreRow + 1; ++row)
        for (int col = CentreCol - 1; col <= CentreCol + 1; ++col)
            EXPECT_EQ(State(row, col), 5) << row << "/" << col;
    EXPECT_EQ(State(104, 110), 5);
    EXPECT_EQ(NamesIn(106, 110), Labels{"NW of tile"});
    EXPECT_EQ(NamesIn(106, 111), (Labels{"On the parallel", "Second in 106/111", "Peak"}));
    EXPECT_EQ(NamesIn(107, 110), Labels{"SW of tile"});
    EXPECT_EQ(NamesIn(107, 111), Labels{"SE of tile"});
    EXPECT_EQ(NamesIn(104, 110), Labels{"North, outside the block"});
    EXPECT_EQ(NamesIn(105, 111), Labels{"In row 105"});
    EXPECT_EQ(NamesIn(106, 112), Labels{"Lake"});
    // One read per tile and pass, for all the cells of it.
    for (const char* tile : {"CIT054056", "CIT053056", "POI054056", "POI054057"})
        EXPECT_EQ(world_.ReadsOf(tile), 1) << tile;

    std::lock_guard lock(Land().Cells().Lock());
    const auto& parallel = *Land().Cells().At(106, 111)->Places[0];
    EXPECT_EQ(parallel.Patch, 5);  // patch row 0: on the cell's north edge
    EXPECT_EQ(parallel.PointKind, engine::PointKind::City);
    const auto& peak = *Land().Cells().At(106, 111)->Places[2];
    EXPECT_EQ(peak.PointKind, engine::PointKind::Feature);
    EXPECT_EQ(peak.Colour, places::FeatureColour);
    EXPECT_EQ(Land().Cells().At(107, 110)->Places[0]->Important, 1);
}

TEST_F(PlaceLoaderTest, RecordsOfANeighbourWithoutTerrainWaitForALaterPass)
{
    MakeBlock();
    SetMeshState(107, 111, engine::CellStage::Loaded);  // loaded, not yet built
    world_.Add("CIT054056", City("Built", -16.5, -68.5));
    world_.Add("CIT054056", City("Waiting", -17.5, -68.5));
    world_.Add("POI054056", Feature("Waiting peak", -17.5, -68.6, "T"));

    RunLoader();
    EXPECT_EQ(State(106, 111), 5);
    EXPECT_EQ(State(107, 111), 0);
    EXPECT_EQ(NamesIn(106, 111), Labels{"Built"});
    EXPECT_EQ(NamesIn(107, 111), Labels{});

    SetMeshState(107, 111, engine::CellStage::Ready);
    RunLoader();
    EXPECT_EQ(State(107, 111), 5);
    EXPECT_EQ(NamesIn(107, 111), (Labels{"Waiting", "Waiting peak"}));
    // Names are never loaded twice into a cell.
    EXPECT_EQ(NamesIn(106, 111), Labels{"Built"});
    EXPECT_EQ(world_.ReadsOf("CIT054056"), 2);
}

TEST_F(PlaceLoaderTest, CellsFromTheCityPassOnlyGetFeaturesWhenBuilt)
{
    // A cell between the passes (cities read, state 2) whose mesh is
    // evicted and rebuilt is not claimed by the feature pass meanwhile.
    MakeBlock();
    world_.Add("POI054056", Feature("Peak", -16.5, -68.5, "T"));
    {
        std::lock_guard lock(Land().Cells().Lock());
        Land().Cells().At(106, 111)->PlaceState = engine::PlaceStage::CitiesRead;
        Land().Cells().At(106, 111)->MeshState = engine::CellStage::None;
    }
    RunLoader();
    EXPECT_EQ(State(106, 111), 2);
    EXPECT_EQ(NamesIn(106, 111), Labels{});
    SetMeshState(106, 111, engine::CellStage::Ready);
    RunLoader();
    EXPECT_EQ(State(106, 111), 5);
    EXPECT_EQ(NamesIn(106, 111), Labels{"Peak"});
}

TEST_F(PlaceLoaderTest, MissingTilesStillMoveTheCellsOn)
{
    MakeBlock();
    RunLoader();
    for (int row = CentreRow - 1; row <= CentreRow + 1; ++row) {
        for (int col = CentreCol - 1; col <= CentreCol + 1; ++col) {
            EXPECT_EQ(State(row, col), 5) << row << "/" << col;
            EXPECT_TRUE(NamesIn(row, col).empty());
        }
    }
}

TEST_F(PlaceLoaderTest, ADamagedTileEndsTheRunAndItsCellsStayClaimed)
{
    MakeBlock();
    world_.Add("CIT053056", City("Row 105", -15.5, -68.5));
    world_.Damaged.insert("CIT054056");
    world_.Add("CIT054057", City("Column 112", -16.5, -67.5));

    RunLoader();  // its end still comes
    // The block is walked row by row: row 105 was read, then the damaged
    // tile ended the run before column 112 of rows 106-107 and before the
    // feature pass.
    EXPECT_EQ(State(105, 111), 2);
    EXPECT_EQ(NamesIn(105, 111), Labels{"Row 105"});
    for (const auto& [row, col] : {std::pair{106, 110}, {106, 111}, {107, 110}, {107, 111}})
        EXPECT_EQ(State(row, col), 1) << row << "/" << col;
    EXPECT_EQ(State(106, 112), 0);

    // A later run goes on with the others and leaves the damaged tile's
    // cells alone.
    RunLoader();
    EXPECT_EQ(State(105, 111), 5);
    EXPECT_EQ(State(106, 112), 5);
    EXPECT_EQ(NamesIn(106, 112), Labels{"Column 112"});
    for (const auto& [row, col] : {std::pair{106, 110}, {106, 111}, {107, 110}, {107, 111}})
        EXPECT_EQ(State(row, col), 1) << row << "/" << col;
    EXPECT_EQ(world_.ReadsOf("CIT054056"), 1);
}

TEST_F(PlaceLoaderTest, RecordsOutsideTheEarthAreSkipped)
{
    MakeBlock();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    world_.Add("CIT054056", City("Not a number", nan, -68.5));
    world_.Add("CIT054056", City("Infinite", -16.5, -inf));
    world_.Add("CIT054056", City("Too far", -16.5, 1e30));
    world_.Add("CIT054056", City("Good", -16.5, -68.5));
    RunLoader();
    EXPECT_EQ(NamesIn(106, 111), Labels{"Good"});
    EXPECT_EQ(State(106, 111), 5);
}

TEST_F(PlaceLoaderTest, NoLoaderBeforeTheEngineIsPlacedOrWhileOneRuns)
{
    MakeBlock();
    world_.Add("CIT054056", City("Built", -16.5, -68.5));
    {
        // An engine not yet placed, with its place names.
        PlaceHarness unplaced(*chain_, regions_);
        ASSERT_FALSE(unplaced.Land().TerrainReady());
        unplaced.Names().StartPlaceLoader();
        EXPECT_FALSE(unplaced.Names().PlaceLoaderBusy());
    }
    harness_->MakeCurrent();

    world_.PlaceGate = std::make_shared<Gate>();
    Names().StartPlaceLoader();
    ASSERT_TRUE(world_.PlaceGate->AwaitReader());
    Names().StartPlaceLoader();  // one runs: no second one beside it
    world_.PlaceGate->Open();
    ASSERT_TRUE(harness_->WaitFor([this] { return !Names().PlaceLoaderBusy(); }));
    EXPECT_EQ(world_.ReadsOf("CIT054056"), 1);
    EXPECT_EQ(NamesIn(106, 111), Labels{"Built"});
}

TEST_F(PlaceLoaderTest, CellsBuiltWhileALoaderRunsGetTheirNamesFromARunAfterIt)
{
    MakeBlock();
    world_.Add("CIT053056", City("Row 105", -15.5, -68.5));
    world_.Add("CIT054058", City("Far east", -16.5, -65.5));  // cell 106/114
    world_.PlaceGate = std::make_shared<Gate>();
    Names().StartPlaceLoader();
    ASSERT_TRUE(world_.PlaceGate->AwaitReader());
    // Meanwhile the eye moved two cells east and a tile loader run built a
    // cell outside the running loader's block; its end asks for a loader.
    harness_->Camera().Eye.Z += 2 * engine::UnitsPerDegree;
    Land().FollowEye();
    ASSERT_EQ(Land().CurrentCell().Col, CentreCol + 2);
    MakeCell(106, 114);
    Names().StartPlaceLoader();
    world_.PlaceGate->Open();
    ASSERT_TRUE(harness_->WaitFor([this] { return !Names().PlaceLoaderBusy(); }));
    EXPECT_EQ(State(106, 114), 5);
    EXPECT_EQ(NamesIn(106, 114), Labels{"Far east"});
}

// Opens a gate, where a read waits, once the caller had time to start
// waiting for the loader.
std::thread OpenLater(const std::shared_ptr<Gate>& gate)
{
    return std::thread([gate] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        gate->Open();
    });
}

TEST_F(PlaceLoaderTest, StopWaitsForTheRunAndDropsItsEndEvent)
{
    MakeBlock();
    world_.Add("CIT054056", City("Built", -16.5, -68.5));
    world_.PlaceGate = std::make_shared<Gate>();
    Names().StartPlaceLoader();
    // Stopped while it reads (a stop before it begins would end it at once).
    ASSERT_TRUE(world_.PlaceGate->AwaitReader());
    std::thread opener = OpenLater(world_.PlaceGate);
    Names().StopPlaceLoader();
    opener.join();
    EXPECT_FALSE(Names().PlaceLoaderBusy());
    // The stopped run finished its passes before it ended.
    EXPECT_EQ(State(106, 111), 5);

    // A new run is not ended by the old run's end event.
    MakeCell(CentreRow, CentreCol + 1);
    world_.Add("CIT054057", City("East", -16.5, -67.5));
    world_.PlaceGate = std::make_shared<Gate>();
    Names().StartPlaceLoader();
    ASSERT_TRUE(world_.PlaceGate->AwaitReader());
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_TRUE(Names().PlaceLoaderBusy());
    world_.PlaceGate->Open();
    ASSERT_TRUE(harness_->WaitFor([this] { return !Names().PlaceLoaderBusy(); }));
    EXPECT_EQ(State(CentreRow, CentreCol + 1), 5);
}

TEST_F(PlaceLoaderTest, MoveToDuringALoadFreesEverythingItLoaded)
{
    MakeBlock();
    world_.Add("CIT054056", City("City", -16.5, -68.5));
    world_.Add("POI054056", Feature("Peak", -16.6, -68.4, "T"));
    // The city pass goes through; the feature pass is held at its first read.
    auto featureGate = std::make_shared<Gate>();
    world_.PlaceGate = featureGate;
    world_.GatedPrefix = "POI";
    Names().StartPlaceLoader();
    ASSERT_TRUE(featureGate->AwaitReader());
    std::weak_ptr<engine::WayPoint> city;
    {
        // The loader waits at the gate: the city pass is done with the list.
        std::lock_guard lock(Land().Cells().Lock());
        city = Land().Cells().At(106, 111)->Places.at(0);
    }
    std::thread opener = OpenLater(featureGate);
    Land().MoveTo(10.5, 45.5);
    opener.join();
    EXPECT_FALSE(Names().PlaceLoaderBusy());
    EXPECT_TRUE(city.expired());
    std::lock_guard lock(Land().Cells().Lock());
    for (int row = CentreRow - 1; row <= CentreRow + 1; ++row)
        for (int col = CentreCol - 1; col <= CentreCol + 1; ++col)
            EXPECT_EQ(Land().Cells().At(row, col), nullptr);
}

TEST_F(PlaceLoaderTest, FreeingTheEngineDuringALoadWaitsForTheLoader)
{
    MakeBlock();
    world_.Add("CIT054056", City("City", -16.5, -68.5));
    world_.PlaceGate = std::make_shared<Gate>();
    Names().StartPlaceLoader();
    ASSERT_TRUE(world_.PlaceGate->AwaitReader());
    std::thread opener = OpenLater(world_.PlaceGate);
    harness_->Destroy();
    opener.join();
    EXPECT_GE(world_.ReadsOf("CIT054056"), 1);
}

}  // namespace
}  // namespace placetest
