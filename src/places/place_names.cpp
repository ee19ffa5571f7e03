#include "places/place_names.h"

#include <QThread>

#include "engine/thread_marks.h"
#include "places/nearest_regions.h"
#include "places/place_labels.h"
#include "places/place_name_loader.h"
#include "tiles/tile_names.h"

namespace places {
namespace {

std::string PatternOf(tiles::TileKind kind)
{
    return std::string(tiles::TileNamePatterns[static_cast<std::size_t>(kind)]);
}

}  // namespace

PlaceNames::PlaceNames(engine::Land& land, RegionList& regions, const tiles::TileChain& tiles)
    : land_(land), regions_(regions), tiles_(tiles), placeLoader_([this] { PlaceLoaderDone(); })
{
    land_.SetPlaceNames(this);
}

PlaceNames::~PlaceNames()
{
    StopPlaceLoader();
    if (land_.Places() == this)
        land_.SetPlaceNames(nullptr);
}

void PlaceNames::StartPlaceLoader()
{
    if (!land_.TerrainReady())
        return;
    if (placeLoader_.Busy()) {
        // Cells built by the tile loader run that just ended may lie outside
        // the running loader's block, or be built after it passed them: one
        // more run when it ends looks at them.
        startAgain_ = true;
        return;
    }
    startAgain_ = false;
    placeLoader_.Start(std::make_unique<PlaceNameLoader>(
        land_, tiles_, land_.CurrentCell().Row, land_.CurrentCell().Col, land_.Frame(),
        PatternOf(tiles::TileKind::Cities), PatternOf(tiles::TileKind::Features)));
}

void PlaceNames::PlaceLoaderDone()
{
    if (startAgain_)
        StartPlaceLoader();
}

void PlaceNames::StopPlaceLoader()
{
    placeLoader_.Stop();
    startAgain_ = false;
}

void PlaceNames::OfferPlaceLabels(engine::WorldUnit& cell)
{
    places::OfferPlaceLabels(land_, Filter, cell);
}

void PlaceNames::DrawPlaceLabels(engine::WorldUnit& cell)
{
    places::DrawPlaceLabels(land_, Filter, cell);
}

void PlaceNames::UpdateNearestRegions()
{
    places::UpdateNearestRegions(land_, regions_, Nearest);
}

std::vector<std::string> PlaceNames::NearestRegionLines() const
{
    return places::NearestRegionLines(Nearest);
}

}  // namespace places
