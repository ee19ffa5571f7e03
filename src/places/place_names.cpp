#include "places/place_names.h"

#include <QThread>

#include "engine/thread_marks.h"
#include "engine/tile_names.h"
#include "places/nearest_regions.h"
#include "places/place_labels.h"
#include "places/wpt_thread.h"

namespace places {
namespace {

std::string PatternOf(engine::TileKind kind)
{
    return std::string(engine::TileNamePatterns[static_cast<std::size_t>(kind)]);
}

}  // namespace

PlaceNames::PlaceNames(engine::Land& land, RegionList& regions, const engine::TileChain& tiles)
    : land_(land), regions_(regions), tiles_(tiles), mainThread_(std::make_unique<QObject>())
{
    land_.Places = this;
}

PlaceNames::~PlaceNames()
{
    StopPlaceLoader();
    if (land_.Places == this)
        land_.Places = nullptr;
}

void PlaceNames::StartPlaceLoader()
{
    if (!land_.TerrainReady)
        return;
    if (busy_) {
        // Cells built by the tile loader run that just ended may lie outside
        // the running loader's block, or be built after it passed them: one
        // more run when it ends looks at them.
        startAgain_ = true;
        return;
    }
    busy_ = true;
    startAgain_ = false;
    PlaceLoader = std::make_unique<WptThread>(land_, tiles_, land_.CurrentRow, land_.CurrentCol, land_.Frame,
                                              PatternOf(engine::TileKind::Cities),
                                              PatternOf(engine::TileKind::Features));
    const std::uint64_t run = ++run_;
    QObject::connect(
        PlaceLoader.get(), &QThread::finished, mainThread_.get(), [this, run] { PlaceLoaderDone(run); },
        Qt::QueuedConnection);
    // As for the tile loader: the lowest ordinary priority keeps frames
    // first without starving the loader, as an idle one would be while other
    // programs keep the processors busy.
    PlaceLoader->start(QThread::LowestPriority);
}

void PlaceNames::PlaceLoaderDone(std::uint64_t run)
{
    if (run != run_ || !PlaceLoader)
        return;
    PlaceLoader->wait();
    engine::MarkTakenOver(PlaceLoader.get());
    PlaceLoader.reset();
    busy_ = false;
    if (startAgain_)
        StartPlaceLoader();
}

void PlaceNames::StopPlaceLoader()
{
    if (busy_ && PlaceLoader) {
        ++run_;  // its end event, queued or not, is no longer wanted
        QObject::disconnect(PlaceLoader.get(), &QThread::finished, mainThread_.get(), nullptr);
        if (PlaceLoader->isRunning())
            PlaceLoader->setPriority(QThread::NormalPriority);
        PlaceLoader->requestInterruption();
        PlaceLoader->wait();
        engine::MarkTakenOver(PlaceLoader.get());
    }
    PlaceLoader.reset();
    busy_ = false;
    startAgain_ = false;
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
