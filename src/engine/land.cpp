#include "engine/land.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "camera/camera.h"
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

Land::Land(camera::Camera& camera, LandHost host, const TileChain& tiles)
    : Camera(camera),
      host_(std::move(host)),
      tiles_(tiles),
      cells_(static_cast<std::size_t>(GridRows) * GridCols),
      handOver_(std::make_unique<LandHandOver>(*this)),
      tileLoader_([this] { TileLoaderDone(); })
{
    MakeCurrent();
    const MarkerLists lists = BuildMarkerLists();
    MarkerList = lists.Marker;
    IconLists = lists.Icons;
    LoadUserWaypoints();
}

Land::~Land()
{
    StopTileLoader();
    if (Places)
        Places->StopPlaceLoader();
    FreeAllCells();
    ClearPoints();
    ClearItemGroups();
    MakeCurrent();
    MarkerLists lists{MarkerList, IconLists};
    DeleteMarkerLists(lists);
    // Nothing is placed any more.
    TerrainReady = false;
}

void Land::MakeCurrent() const
{
    if (host_.MakeCurrent)
        host_.MakeCurrent();
}

bool Land::BlockBuilt() const
{
    if (CurrentRow == NoCell)
        return false;
    std::lock_guard lock(CellLock);
    for (int dr = -1; dr <= 1; ++dr)
        for (int dc = -1; dc <= 1; ++dc) {
            const WorldUnit* cell = CellAt(CurrentRow + dr, CurrentCol + dc);
            if (!cell || !Ready(*cell))
                return false;
        }
    return true;
}

WorldUnit* Land::CellAt(int row, int col) const
{
    return cells_[static_cast<std::size_t>(row) * GridCols + col].get();
}

std::unique_ptr<WorldUnit>& Land::CellSlot(int row, int col)
{
    return cells_[static_cast<std::size_t>(row) * GridCols + col];
}

bool Land::PlaceLoaderBusy() const
{
    return Places && Places->PlaceLoaderBusy();
}

// ---------------------------------------------------------------------------
// Per-frame update

bool Land::RequestCell(int row, int col)
{
    const std::int32_t key = CellKey(row, col);
    if (std::find(Requests.begin(), Requests.end(), key) != Requests.end())
        return false;
    Requests.push_back(key);
    return true;
}

void Land::Update()
{
    if (!TerrainReady)
        return;
    const double eyeX = Camera.Eye.X;
    const double eyeZ = Camera.Eye.Z;
    const CellIndex eyeCell = EyeCellOf(Frame, eyeX, eyeZ);
    bool currentRequested = false;

    if (eyeCell.Row != CurrentRow || eyeCell.Col != CurrentCol) {
        // The old block is drawn coarse from now on, without labels.
        for (int dr = -1; dr <= 1; ++dr) {
            for (int dc = -1; dc <= 1; ++dc) {
                const int row = CurrentRow + dr, col = CurrentCol + dc;
                if (!IsCellInGrid(row, col))
                    continue;
                std::lock_guard lock(CellLock);
                WorldUnit* cell = CellAt(row, col);
                if (cell && (cell->MeshState == CellStage::Ready || cell->TextureState == CellStage::Ready))
                    SetCellCoarse(*cell);
            }
        }
        if (IsCellInGrid(eyeCell.Row, eyeCell.Col)) {
            bool missing;
            {
                std::lock_guard lock(CellLock);
                missing = CellAt(eyeCell.Row, eyeCell.Col) == nullptr;
            }
            if (missing)
                currentRequested = RequestCell(eyeCell.Row, eyeCell.Col);
        }
        CurrentRow = eyeCell.Row;
        CurrentCol = eyeCell.Col;
        if (host_.SetCurrentCell)
            host_.SetCurrentCell(CurrentCol + 0.5 - 180, 90 - (CurrentRow + 0.5));
    }

    UpdateReadout(eyeX, eyeZ, Camera.Eye.Y);
    TerrainReadout.LabelLift = LabelLiftOf(TerrainReadout.Agl, Frame.MetresPerUnit);

    const std::int32_t nearLimit = NearLimitOf(TerrainReadout.LabelLift);
    const ViewPoints view{eyeX, eyeZ, Camera.Target.X, Camera.Target.Z, Camera.MidView.X, Camera.MidView.Z};
    for (int dr = -1; dr <= 1; ++dr) {
        for (int dc = -1; dc <= 1; ++dc) {
            const int row = CurrentRow + dr, col = CurrentCol + dc;
            if (!IsCellInGrid(row, col))
                continue;
            WorldUnit* cell;
            bool ready;
            {
                std::lock_guard lock(CellLock);
                cell = CellAt(row, col);
                ready = cell && Ready(*cell);
            }
            if (ready)
                AssignPatchLevels(*cell, TerrainReadout.Agl, view, nearLimit);
            else if (cell || !currentRequested)
                RequestCell(row, col);
            // A missing neighbour of a cell requested in this call waits for
            // the next call, so the cell under the eye loads first.
        }
    }

    if (!Requests.empty()) {
        StartTileLoader();
    } else {
        ++FrameCount;
        if (FrameCount % 3 == 0)
            RunHousekeeping();
    }
    SmoothPointSizes();
}

void Land::UpdateReadout(double eyeX, double eyeZ, double eyeY)
{
    if (!IsCellInGrid(CurrentRow, CurrentCol))
        return;
    WorldUnit* cell;
    bool meshReady;
    {
        std::lock_guard lock(CellLock);
        cell = CellAt(CurrentRow, CurrentCol);
        meshReady = cell && cell->MeshState == CellStage::Ready;
    }
    if (!cell)
        return;
    engine::TerrainReadout& r = TerrainReadout;
    r.EyeLat = eyeX / Frame.UnitsPerDegree + Frame.OriginLatInt;
    r.EyeLon = eyeZ / Frame.UnitsPerDegree + Frame.OriginLonInt;
    const int last = CellPixels - 1;
    r.SampleRow = std::clamp(util::TruncToInt((cell->NorthX - eyeX) / Frame.UnitsPerSample), 0, last);
    r.SampleCol = std::clamp(util::TruncToInt((eyeZ - cell->WestZ) / Frame.UnitsPerSample), 0, last);
    if (meshReady) {
        if (cell->Grid.empty())
            return;
        const int sr = r.SampleRow, sc = r.SampleCol;
        const double h = GroundHeight(*cell, sr, sc, eyeX, eyeZ);
        r.Agl = eyeY * Frame.MetresPerUnit - h;
        r.GroundElevation = h;
        r.GroundAccurate = cell->Vertex(sr, sc).Accurate && cell->Vertex(sr, sc + 1).Accurate &&
                           cell->Vertex(sr + 1, sc).Accurate && cell->Vertex(sr + 1, sc + 1).Accurate;
        Camera.MinAltitude = (h + MinimumClearance) / Frame.MetresPerUnit;
    } else {
        r.Agl = eyeY * Frame.MetresPerUnit;
        r.GroundElevation = 0;
        r.GroundAccurate = 0;
        Camera.MinAltitude = 0;
    }
}

void Land::RunHousekeeping()
{
    switch (Phase) {
        case 0:
            EvictCells();
            break;
        case 1:
            if (Places)
                Places->UpdateNearestRegions();
            break;
        default:
            MeasurePointSizes();
            break;
    }
    Phase = (Phase + 1) % 3;
}

void Land::MeasurePointSizes()
{
    const camera::CameraPoint3 eye = Camera.Eye;
    ForEachPoint([&](WayPoint& p) {
        if (!p.Placed || !p.Clamped || std::abs(p.Row - CurrentRow) > 1 || std::abs(p.Col - CurrentCol) > 1)
            return;
        const std::int32_t d = Distance3D(p.X, p.Y, p.Z, eye.X, eye.Y, eye.Z);
        p.TargetSize = static_cast<std::uint16_t>(std::min<std::int32_t>(d, 65535));
    });
}

void Land::SmoothPointSizes()
{
    ForEachPoint([&](WayPoint& p) {
        if (!p.Placed || !p.Clamped || std::abs(p.Row - CurrentRow) > 1 || std::abs(p.Col - CurrentCol) > 1)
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
    auto& slot = CellSlot(row, col);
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
    if (CurrentRow == NoCell || CurrentCol == NoCell)
        return;
    MakeCurrent();
    for (int row = 0; row < GridRows; ++row) {
        for (int col = 0; col < GridCols; ++col) {
            std::lock_guard lock(CellLock);
            WorldUnit* cell = CellAt(row, col);
            if (!cell)
                continue;
            const int rows = std::abs(row - CurrentRow), cols = std::abs(col - CurrentCol);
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
    if (cells_.empty())
        return;
    MakeCurrent();
    std::lock_guard lock(CellLock);
    for (int row = 0; row < GridRows; ++row) {
        for (int col = 0; col < GridCols; ++col) {
            WorldUnit* cell = CellAt(row, col);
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
    };
    std::vector<Candidate> candidates;
    {
        std::lock_guard lock(CellLock);
        for (int row = 0; row < GridRows; ++row) {
            for (int col = 0; col < GridCols; ++col) {
                WorldUnit* cell = CellAt(row, col);
                if (!cell ||
                    (cell->MeshState != CellStage::Loaded && cell->TextureState != CellStage::Loaded))
                    continue;
                const int distance = std::max(std::abs(row - CurrentRow), std::abs(col - CurrentCol));
                candidates.push_back({cell, distance, cell->MeshState, cell->TextureState});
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
            cell.Texture = CreateTexture(CellPixels, CellPixels, GL_RGB, cell.Pixels.data());
            imageReady = true;
        }
        // A mesh whose image is still loading waits for a later call.
        const bool built = c.MeshState == CellStage::Loaded && imageReady;
        if (built)
            BuildCellLists(cell);
        slowestNs = std::max(slowestNs, clock.nsecsElapsed() - startNs);
        std::lock_guard lock(CellLock);
        if (built)
            cell.MeshState = CellStage::Ready;
        if (imageReady)
            cell.TextureState = CellStage::Ready;
    }
    // Cells whose mesh waits for its image are no work for now.
    for (std::size_t i = done; i < candidates.size(); ++i)
        if (candidates[i].TextureState == CellStage::Loaded || candidates[i].TextureState == CellStage::Ready)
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
    if (!TerrainReady) {
        Requests.clear();
        return;
    }
    if (LoaderBusy())
        return;
    tileLoader_.Start(
        std::make_unique<LandThread>(*this, tiles_, CurrentRow, CurrentCol, Frame, std::move(Requests)));
    Requests.clear();
}

void Land::TileLoaderDone()
{
    if (Places)
        Places->StartPlaceLoader();
}

void Land::StopTileLoader()
{
    // The loader may be waiting for the main thread to take its hand-over;
    // taking it while waiting (it builds nothing once a stop is requested)
    // lets the loader end instead of both threads waiting for each other.
    tileLoader_.Stop([this] { QCoreApplication::sendPostedEvents(handOver_.get(), QEvent::MetaCall); });
}

}  // namespace engine
