#pragma once
// The table of one-degree cells around the eye: the record of each cell the
// loaders fill and the engine builds, draws and frees, the lock that guards
// the table and every cell's state bytes, the claims the loaders take on a
// cell before they fill it, and the cells wanted but not yet loading.
//
// The table and the states are shared with the loader threads: read or
// change them only with Lock() held, or through the operations that take it.
// The requests are the main thread's alone.
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/scene_frame.h"
#include "engine/tile_world_unit.h"

namespace engine {

class CellCache {
public:
    CellCache();
    CellCache(const CellCache&) = delete;
    CellCache& operator=(const CellCache&) = delete;

    std::mutex& Lock() const { return lock_; }

    // The record of a cell in the grid, or null; call with Lock() held.
    WorldUnit* At(int row, int col) const;
    // The cell's entry itself, to store or drop its record; Lock() held.
    std::unique_ptr<WorldUnit>& Slot(int row, int col);

    // Takes the lock. True when a cell in the grid has a record.
    bool Has(int row, int col) const;
    // Takes the lock. Stores a record made (outside the lock) for a cell in
    // the grid that has none; only the tile loader makes records.
    void Ensure(int row, int col, const LandFrame& frame);
    // Take the lock. The tile loader's claim on a cell's mesh or image: a
    // stage before Loaded becomes Claimed and the record is returned; null
    // for a cell outside the grid, without a record, or loaded already.
    WorldUnit* ClaimMesh(int row, int col);
    WorldUnit* ClaimImage(int row, int col);
    // Takes the lock. The tile loader's claim on renewing the built image of
    // a cell that was made while tiles were pending: it stops being pending
    // (so nobody else claims it) and the record is returned; null when the
    // cell has no such image or a renewal waits to be uploaded.
    WorldUnit* ClaimImageRenewal(int row, int col);
    // Takes the lock. Ends that claim: `pixels`, when they differ from the
    // image's, become its new pixels for the main thread to upload; the
    // image stays pending when `stillPending`. Nothing is changed when the
    // image was freed meanwhile.
    void EndImageRenewal(WorldUnit& cell, std::vector<std::uint8_t> pixels, bool stillPending);
    // Takes the lock. Whether a built image around (row, col), within
    // `radius` cells, was made while tiles were pending.
    bool AnyImagePending(int row, int col, int radius) const;
    // Takes the lock. Moves a cell's mesh or image on to `stage`.
    void SetMeshStage(WorldUnit& cell, CellStage stage);
    void SetImageStage(WorldUnit& cell, CellStage stage);
    // Takes the lock. The place loader's claim on a cell whose mesh is
    // ready and whose place names are at stage `from`: they become
    // `claimed` and the record is returned; null otherwise.
    WorldUnit* ClaimPlaces(int row, int col, PlaceStage from, PlaceStage claimed);
    // Takes the lock. A claim taken with ClaimPlaces ends at `done`.
    void ReleasePlaces(WorldUnit& cell, PlaceStage claimed, PlaceStage done);

    // Main thread: the cells to load next. A cell is asked for once; false
    // when it already was.
    bool Request(int row, int col);
    const std::vector<std::int32_t>& Requests() const { return requests_; }
    // The requests for a loader run; none are left.
    std::vector<std::int32_t> TakeRequests();
    void ClearRequests() { requests_.clear(); }

private:
    // A claim on the mesh's or the image's stage of a cell.
    WorldUnit* Claim(int row, int col, CellStage WorldUnit::*stage);

    mutable std::mutex lock_;
    std::vector<std::unique_ptr<WorldUnit>> cells_;  // GridRows x GridCols
    std::vector<std::int32_t> requests_;             // cell keys, in the order asked
};

}  // namespace engine
