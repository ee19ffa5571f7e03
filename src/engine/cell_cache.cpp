/*
 * Stores one owned record per grid cell in a flat row-major vector, with every entry empty at the
 * start. Loader threads and the main thread coordinate through stage fields that are changed only
 * under lock_. Each claim checks a stage and moves it on in one locked step, so only one thread
 * takes a given cell's mesh, image, renewal or place names. The request list needs no lock, since
 * only the main thread uses it.
 */
#include "engine/cell_cache.h"

#include <algorithm>

namespace engine {

CellCache::CellCache() : cells_(static_cast<std::size_t>(tiles::GridRows) * tiles::GridCols) {}

WorldUnit* CellCache::At(int row, int col) const
{
    // The index is row * GridCols + col, with no bounds check; callers check IsCellInGrid first.
    return cells_[static_cast<std::size_t>(row) * tiles::GridCols + col].get();
}

std::unique_ptr<WorldUnit>& CellCache::Slot(int row, int col)
{
    return cells_[static_cast<std::size_t>(row) * tiles::GridCols + col];
}

bool CellCache::Has(int row, int col) const
{
    if (!tiles::IsCellInGrid(row, col))
        return false;
    std::lock_guard lock(lock_);
    return At(row, col) != nullptr;
}

void CellCache::Ensure(int row, int col, const LandFrame& frame)
{
    // Has takes and releases the lock itself, so the record is built unlocked and the slot is
    // checked again before it is stored.
    if (!tiles::IsCellInGrid(row, col) || Has(row, col))
        return;
    // Made outside the lock; only the tile loader creates records, so the
    // entry is still empty when it is stored.
    auto cell = std::make_unique<WorldUnit>(row, col, frame);
    std::lock_guard lock(lock_);
    auto& slot = Slot(row, col);
    if (!slot)
        slot = std::move(cell);
}

// The member pointer picks the mesh or the image stage; a stage at Loaded or beyond is refused.
WorldUnit* CellCache::Claim(int row, int col, CellStage WorldUnit::*stage)
{
    if (!tiles::IsCellInGrid(row, col))
        return nullptr;
    std::lock_guard lock(lock_);
    WorldUnit* cell = At(row, col);
    if (!cell || cell->*stage >= CellStage::Loaded)
        return nullptr;
    cell->*stage = CellStage::Claimed;
    return cell;
}

WorldUnit* CellCache::ClaimImageRenewal(int row, int col)
{
    if (!tiles::IsCellInGrid(row, col))
        return nullptr;
    std::lock_guard lock(lock_);
    WorldUnit* cell = At(row, col);
    // Only a ready image marked pending, with no renewal waiting for upload, is claimed; clearing
    // ImagePending is what makes the claim.
    if (!cell || cell->TextureState != CellStage::Ready || !cell->ImagePending || cell->ImageRenewed)
        return nullptr;
    cell->ImagePending = false;
    return cell;
}

void CellCache::EndImageRenewal(WorldUnit& cell, std::vector<std::uint8_t> pixels, bool stillPending)
{
    std::lock_guard lock(lock_);
    // A freed image has left Ready, so the pixels read meanwhile are dropped.
    if (cell.TextureState != CellStage::Ready)
        return;  // freed while the tile was read
    cell.ImagePending = stillPending;
    // Pixels of another size are not taken, and identical pixels set no renewal, so the main
    // thread does not upload the same image again.
    if (pixels.size() == cell.Pixels.size() && pixels != cell.Pixels) {
        cell.Pixels = std::move(pixels);
        cell.ImageRenewed = true;
    }
}

bool CellCache::AnyImagePending(int row, int col, int radius) const
{
    std::lock_guard lock(lock_);
    // Scans the (2·radius+1)² square clipped to the grid; radius 1 checks nine cells.
    for (int r = row - radius; r <= row + radius; ++r) {
        for (int c = col - radius; c <= col + radius; ++c) {
            if (!tiles::IsCellInGrid(r, c))
                continue;
            const WorldUnit* cell = At(r, c);
            if (cell && cell->TextureState == CellStage::Ready && cell->ImagePending)
                return true;
        }
    }
    return false;
}

WorldUnit* CellCache::ClaimMesh(int row, int col)
{
    return Claim(row, col, &WorldUnit::MeshState);
}

WorldUnit* CellCache::ClaimImage(int row, int col)
{
    return Claim(row, col, &WorldUnit::TextureState);
}

void CellCache::SetMeshStage(WorldUnit& cell, CellStage stage)
{
    std::lock_guard lock(lock_);
    cell.MeshState = stage;
}

void CellCache::SetImageStage(WorldUnit& cell, CellStage stage)
{
    std::lock_guard lock(lock_);
    cell.TextureState = stage;
}

WorldUnit* CellCache::ClaimPlaces(int row, int col, PlaceStage from, PlaceStage claimed)
{
    if (!tiles::IsCellInGrid(row, col))
        return nullptr;
    std::lock_guard lock(lock_);
    WorldUnit* cell = At(row, col);
    if (!cell || cell->MeshState != CellStage::Ready || cell->PlaceState != from)
        return nullptr;
    cell->PlaceState = claimed;
    return cell;
}

void CellCache::ReleasePlaces(WorldUnit& cell, PlaceStage claimed, PlaceStage done)
{
    std::lock_guard lock(lock_);
    // A state changed since the claim is not overwritten.
    if (cell.PlaceState == claimed)
        cell.PlaceState = done;
}

bool CellCache::Request(int row, int col)
{
    const std::int32_t key = tiles::CellKey(row, col);
    // A linear search, keeping each key once in the order asked.
    if (std::find(requests_.begin(), requests_.end(), key) != requests_.end())
        return false;
    requests_.push_back(key);
    return true;
}

std::vector<std::int32_t> CellCache::TakeRequests()
{
    std::vector<std::int32_t> taken;
    // The swap hands over the list and leaves requests_ empty.
    taken.swap(requests_);
    return taken;
}

}  // namespace engine
