#include "engine/land.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/land_hand_over.h"
#include "engine/land_thread.h"
#include "engine/level_of_detail.h"
#include "engine/markers.h"
#include "engine/mesh.h"
#include "engine/thread_marks.h"
#include "util/coord_text.h"

namespace engine {
namespace {

// Cells kept around the cell under the eye: meshes within this many rows
// and columns, images within the next.
constexpr int MeshKeepRadius = 2;
constexpr int ImageKeepRadius = 3;
// Eye heights are kept this far above the ground.
constexpr double MinimumClearance = 50;
// Per-frame change of the smoothed point sizes.
constexpr int SizeStep = 8;

bool Ready(const WorldUnit& cell)
{
    return cell.MeshState == CellStage::Ready && cell.TextureState == CellStage::Ready;
}

template <typename T>
void FreeVector(std::vector<T>& v)
{
    std::vector<T>().swap(v);
}

}  // namespace

Land::Land(ViewCamera& camera, LandHost host, const tiles::TileChain& tiles)
    : camera_(camera),
      host_(std::move(host)),
      tiles_(tiles),
      handOver_(std::make_unique<LandHandOver>(*this)),
      tileLoader_([this] { TileLoaderDone(); })
{
    MakeCurrent();
    const MarkerLists lists = BuildMarkerLists();
    markerList_ = lists.Marker;
    iconLists_ = lists.Icons;
}

Land::~Land()
{
    StopTileLoader();
    if (places_)
        places_->StopPlaceLoader();
    FreeAllCells();
    shown_.ClearPoints();
    shown_.ClearLines();
    MakeCurrent();
    MarkerLists lists{markerList_, iconLists_};
    DeleteMarkerLists(lists);
    scene_.Free();
    // Nothing is placed any more.
    terrainReady_ = false;
}

void Land::MakeCurrent() const
{
    if (host_.MakeCurrent)
        host_.MakeCurrent();
}

bool Land::BlockBuilt() const
{
    if (currentRow_ == NoCell)
        return false;
    std::lock_guard lock(cells_.Lock());
    for (int dr = -1; dr <= 1; ++dr)
        for (int dc = -1; dc <= 1; ++dc) {
            const WorldUnit* cell = cells_.At(currentRow_ + dr, currentCol_ + dc);
            if (!cell || !Ready(*cell))
                return false;
        }
    return true;
}

bool Land::PlaceLoaderBusy() const
{
    return places_ && places_->PlaceLoaderBusy();
}

// ---------------------------------------------------------------------------
// Per-frame update

void Land::FollowEye()
{
    if (terrainReady_)
        TrackEye(camera_.Pose());
}

bool Land::TrackEye(const ViewPose& pose)
{
    const CellIndex eyeCell = EyeCellOf(frame_, pose.EyeX, pose.EyeZ);
    bool currentRequested = false;

    if (eyeCell.Row != currentRow_ || eyeCell.Col != currentCol_) {
        // The old block is drawn coarse from now on, without labels.
        for (int dr = -1; dr <= 1; ++dr) {
            for (int dc = -1; dc <= 1; ++dc) {
                const int row = currentRow_ + dr, col = currentCol_ + dc;
                if (!tiles::IsCellInGrid(row, col))
                    continue;
                std::lock_guard lock(cells_.Lock());
                WorldUnit* cell = cells_.At(row, col);
                if (cell && (cell->MeshState == CellStage::Ready || cell->TextureState == CellStage::Ready))
                    SetCellCoarse(*cell);
            }
        }
        if (tiles::IsCellInGrid(eyeCell.Row, eyeCell.Col)) {
            bool missing;
            {
                std::lock_guard lock(cells_.Lock());
                missing = cells_.At(eyeCell.Row, eyeCell.Col) == nullptr;
            }
            if (missing)
                currentRequested = cells_.Request(eyeCell.Row, eyeCell.Col);
        }
        currentRow_ = eyeCell.Row;
        currentCol_ = eyeCell.Col;
        if (host_.SetCurrentCell)
            host_.SetCurrentCell(currentCol_ + 0.5 - 180, 90 - (currentRow_ + 0.5));
    }

    UpdateReadout(pose.EyeX, pose.EyeZ, pose.EyeY);
    readout_.LabelLift = LabelLiftOf(readout_.Agl, frame_.MetresPerUnit);
    return currentRequested;
}

void Land::Update()
{
    if (!terrainReady_)
        return;
    const ViewPose pose = camera_.Pose();
    const bool currentRequested = TrackEye(pose);
    const double eyeX = pose.EyeX;
    const double eyeZ = pose.EyeZ;
    const std::int32_t nearLimit = NearLimitOf(readout_.LabelLift);
    const ViewPoints view{eyeX, eyeZ, pose.TargetX, pose.TargetZ, pose.MidViewX, pose.MidViewZ};
    // The error on screen counts in the pixels the terrain is drawn at.
    const int sceneHeight = std::max(1, static_cast<int>(std::lround(viewHeight_ * sceneScale_)));
    for (int dr = -1; dr <= 1; ++dr) {
        for (int dc = -1; dc <= 1; ++dc) {
            const int row = currentRow_ + dr, col = currentCol_ + dc;
            if (!tiles::IsCellInGrid(row, col))
                continue;
            WorldUnit* cell;
            bool ready;
            {
                std::lock_guard lock(cells_.Lock());
                cell = cells_.At(row, col);
                ready = cell && Ready(*cell);
            }
            if (ready)
                AssignPatchLevels(*cell, readout_.Agl, view, nearLimit, sceneHeight);
            else if (cell || !currentRequested)
                cells_.Request(row, col);
            // A missing neighbour of a cell requested in this call waits for
            // the next call, so the cell under the eye loads first.
        }
    }

    // Images made while a source's tiles were pending are asked for again
    // now and then, until the tiles have come.
    constexpr auto RenewalPause = std::chrono::seconds(1);
    const auto now = std::chrono::steady_clock::now();
    if (cells_.Requests().empty() && !LoaderBusy() && now - lastRenewal_ >= RenewalPause) {
        lastRenewal_ = now;
        if (cells_.AnyImagePending(currentRow_, currentCol_, LandThread::LoadRadius))
            cells_.Request(currentRow_, currentCol_);
    }

    if (!cells_.Requests().empty()) {
        StartTileLoader();
    } else {
        ++frameCount_;
        if (frameCount_ % 3 == 0)
            RunHousekeeping();
    }
    SmoothPointSizes();
}

void Land::UpdateReadout(double eyeX, double eyeZ, double eyeY)
{
    if (!tiles::IsCellInGrid(currentRow_, currentCol_))
        return;
    WorldUnit* cell;
    bool meshReady;
    {
        std::lock_guard lock(cells_.Lock());
        cell = cells_.At(currentRow_, currentCol_);
        meshReady = cell && cell->MeshState == CellStage::Ready;
    }
    if (!cell)
        return;
    engine::TerrainReadout& r = readout_;
    r.EyeLat = eyeX / frame_.UnitsPerDegree + frame_.OriginLatInt;
    r.EyeLon = eyeZ / frame_.UnitsPerDegree + frame_.OriginLonInt;
    const int last = tiles::CellPixels - 1;
    r.SampleRow = std::clamp(util::TruncToInt((cell->NorthX - eyeX) / frame_.UnitsPerSample), 0, last);
    r.SampleCol = std::clamp(util::TruncToInt((eyeZ - cell->WestZ) / frame_.UnitsPerSample), 0, last);
    if (meshReady) {
        if (cell->Grid.empty())
            return;
        const int sr = r.SampleRow, sc = r.SampleCol;
        const double h = GroundHeight(*cell, sr, sc, eyeX, eyeZ);
        r.Agl = eyeY * frame_.MetresPerUnit - h;
        r.GroundElevation = h;
        r.GroundAccurate = cell->Vertex(sr, sc).Accurate && cell->Vertex(sr, sc + 1).Accurate &&
                           cell->Vertex(sr + 1, sc).Accurate && cell->Vertex(sr + 1, sc + 1).Accurate;
        camera_.SetMinAltitude((h + MinimumClearance) / frame_.MetresPerUnit);
    } else {
        r.Agl = eyeY * frame_.MetresPerUnit;
        r.GroundElevation = 0;
        r.GroundAccurate = 0;
        camera_.SetMinAltitude(0);
    }
}

void Land::RunHousekeeping()
{
    switch (phase_) {
        case 0:
            EvictCells();
            break;
        case 1:
            if (places_)
                places_->UpdateNearestRegions();
            break;
        default:
            MeasurePointSizes();
            break;
    }
    phase_ = (phase_ + 1) % 3;
}

void Land::MeasurePointSizes()
{
    const ViewPose eye = camera_.Pose();
    shown_.ForEachPoint([&](WayPoint& p) {
        if (!p.Placed || !p.Clamped || std::abs(p.Row - currentRow_) > 1 || std::abs(p.Col - currentCol_) > 1)
            return;
        const std::int32_t d = Distance3D(p.X, p.Y, p.Z, eye.EyeX, eye.EyeY, eye.EyeZ);
        p.TargetSize = static_cast<std::uint16_t>(std::min<std::int32_t>(d, 65535));
    });
}

void Land::SmoothPointSizes()
{
    shown_.ForEachPoint([&](WayPoint& p) {
        if (!p.Placed || !p.Clamped || std::abs(p.Row - currentRow_) > 1 || std::abs(p.Col - currentCol_) > 1)
            return;
        const int size = p.DisplaySize, target = p.TargetSize;
        if (size >= target + SizeStep)
            p.DisplaySize = static_cast<std::uint16_t>(size - SizeStep);
        else if (size <= target - SizeStep)
            p.DisplaySize = static_cast<std::uint16_t>(size + SizeStep);
    });
}

// ---------------------------------------------------------------------------
// Freeing cells

void Land::FreeCellMesh(WorldUnit& cell)
{
    cell.MeshState = CellStage::None;
    FreeVector(cell.Grid);
    DeleteCellLists(cell);
}

void Land::FreeCellImage(WorldUnit& cell)
{
    cell.TextureState = CellStage::None;
    DeleteCellTexture(cell);
    FreeVector(cell.Pixels);
}

bool Land::FreeCellIfEmpty(int row, int col)
{
    auto& slot = cells_.Slot(row, col);
    if (!slot || slot->MeshState >= CellStage::Loaded || slot->TextureState >= CellStage::Loaded)
        return false;
    // A record is in a loader's hands while it runs: the tile loader fills
    // records it has claimed, the place loader appends to their places.
    if (LoaderBusy())
        return false;
    if (PlaceLoaderBusy() &&
        (slot->PlaceState == PlaceStage::CitiesClaimed || slot->PlaceState == PlaceStage::FeaturesClaimed))
        return false;
    slot.reset();
    return true;
}

void Land::EvictCells()
{
    if (currentRow_ == NoCell || currentCol_ == NoCell)
        return;
    MakeCurrent();
    for (int row = 0; row < tiles::GridRows; ++row) {
        for (int col = 0; col < tiles::GridCols; ++col) {
            std::lock_guard lock(cells_.Lock());
            WorldUnit* cell = cells_.At(row, col);
            if (!cell)
                continue;
            const int rows = std::abs(row - currentRow_), cols = std::abs(col - currentCol_);
            if (cell->MeshState >= CellStage::Loaded && (rows > MeshKeepRadius || cols > MeshKeepRadius))
                FreeCellMesh(*cell);
            if (cell->TextureState >= CellStage::Loaded && (rows > ImageKeepRadius || cols > ImageKeepRadius))
                FreeCellImage(*cell);
            FreeCellIfEmpty(row, col);
        }
    }
}

void Land::FreeAllCells()
{
    MakeCurrent();
    std::lock_guard lock(cells_.Lock());
    for (int row = 0; row < tiles::GridRows; ++row) {
        for (int col = 0; col < tiles::GridCols; ++col) {
            WorldUnit* cell = cells_.At(row, col);
            if (!cell)
                continue;
            if (cell->MeshState >= CellStage::Loaded)
                FreeCellMesh(*cell);
            if (cell->TextureState >= CellStage::Loaded)
                FreeCellImage(*cell);
            FreeCellIfEmpty(row, col);
        }
    }
}

// ---------------------------------------------------------------------------
// Building loaded cells

bool Land::BuildCells(int budgetMs)
{
    struct Candidate {
        WorldUnit* Cell;
        int Distance;  // rows or columns from the cell under the eye
        CellStage MeshState;
        CellStage TextureState;
        bool ImageRenewed;
    };
    std::vector<Candidate> candidates;
    {
        std::lock_guard lock(cells_.Lock());
        for (int row = 0; row < tiles::GridRows; ++row) {
            for (int col = 0; col < tiles::GridCols; ++col) {
                WorldUnit* cell = cells_.At(row, col);
                if (!cell || (cell->MeshState != CellStage::Loaded &&
                              cell->TextureState != CellStage::Loaded && !cell->ImageRenewed))
                    continue;
                const int distance = std::max(std::abs(row - currentRow_), std::abs(col - currentCol_));
                candidates.push_back(
                    {cell, distance, cell->MeshState, cell->TextureState, cell->ImageRenewed});
            }
        }
    }
    // The cells the user sees first.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Candidate& a, const Candidate& b) { return a.Distance < b.Distance; });

    MakeCurrent();
    QElapsedTimer clock;
    clock.start();
    std::size_t done = 0;
    // Another cell is started only when it can be expected to end within
    // the budget, judged by the slowest cell of this slice, so that a slice
    // ends near its budget rather than up to a whole cell past it.
    const qint64 budgetNs = budgetMs * qint64{1000000};
    qint64 slowestNs = 0;
    for (const Candidate& c : candidates) {
        const qint64 startNs = clock.nsecsElapsed();
        if (done > 0 && startNs + slowestNs > budgetNs)
            break;
        ++done;
        WorldUnit& cell = *c.Cell;
        bool imageReady = c.TextureState == CellStage::Ready;
        if (c.TextureState == CellStage::Loaded) {
            cell.Texture = CreateTexture(tiles::CellPixels, tiles::CellPixels, GL_RGB, cell.Pixels.data());
            imageReady = true;
        } else if (c.ImageRenewed) {
            // Replaced in place: the cell's lists keep drawing with the
            // same texture name.
            ReplaceTexture(cell.Texture, tiles::CellPixels, tiles::CellPixels, GL_RGB, cell.Pixels.data());
        }
        // A mesh whose image is still loading waits for a later call.
        const bool built = c.MeshState == CellStage::Loaded && imageReady;
        if (built)
            BuildCellLists(cell);
        slowestNs = std::max(slowestNs, clock.nsecsElapsed() - startNs);
        std::lock_guard lock(cells_.Lock());
        if (built)
            cell.MeshState = CellStage::Ready;
        if (imageReady)
            cell.TextureState = CellStage::Ready;
        cell.ImageRenewed = false;
    }
    // Cells whose mesh waits for its image are no work for now.
    for (std::size_t i = done; i < candidates.size(); ++i)
        if (candidates[i].TextureState == CellStage::Loaded ||
            candidates[i].TextureState == CellStage::Ready || candidates[i].ImageRenewed)
            return true;
    return false;
}

// ---------------------------------------------------------------------------
// The tile loader

namespace {

// Time one build slice may take on the main thread: one frame period, so
// that a tick taking a slice and then drawing a full-screen frame stays well
// within 80 ms on a software renderer (a cell takes 15-20 ms to build).
constexpr int BuildSliceMs = 25;

}  // namespace

void LandHandOver::BuildSlice()
{
    MarkTakenOver(this);
    const QThread* loader = land_.tileLoader_.Thread();
    More = loader && !loader->isInterruptionRequested() && land_.BuildCells(BuildSliceMs);
    MarkHandedOver(this);
}

void Land::StartTileLoader()
{
    if (!terrainReady_) {
        cells_.ClearRequests();
        return;
    }
    if (LoaderBusy())
        return;
    tileLoader_.Start(
        std::make_unique<LandThread>(*this, tiles_, currentRow_, currentCol_, frame_, cells_.TakeRequests()));
}

void Land::TileLoaderDone()
{
    if (places_)
        places_->StartPlaceLoader();
}

void Land::StopTileLoader()
{
    // The loader may be waiting for the main thread to take its hand-over;
    // taking it while waiting (it builds nothing once a stop is requested)
    // lets the loader end instead of both threads waiting for each other.
    tileLoader_.Stop([this] { QCoreApplication::sendPostedEvents(handOver_.get(), QEvent::MetaCall); });
}

}  // namespace engine
