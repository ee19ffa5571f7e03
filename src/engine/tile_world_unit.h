#pragma once
// The in-memory record of one one-degree cell, shared by the tile loaders,
// the mesh builder and the engine core.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/scene_box.h"
#include "engine/scene_frame.h"
#include "tiles/tile_grid.h"

namespace engine {

inline constexpr int PatchesPerSide = 10;

// One elevation sample as a scene vertex.
struct GridVertex {
    double Z = 0;
    double Y = 0;
    double X = 0;
    double Height = 0;  // metres
    std::uint8_t Accurate = 0;
};

// Marker distances of a patch (see the engine core).
inline constexpr std::int32_t PatchDistUnset = -2;

// How far a cell's mesh or image has come, changed under the engine's
// CellLock. The order counts: a stage at or past Loaded holds data.
enum class CellStage : std::uint8_t {
    None = 0,     // nothing held: never loaded, or freed
    Claimed = 1,  // the tile loader is reading it
    Loaded = 2,   // read; the main thread builds its GL lists or texture
    Ready = 5,    // GL lists or texture built (or none needed)
};

// How far a cell's place names have come: the place loader reads the city
// tile, then the feature tile, of cells whose mesh is Ready.
enum class PlaceStage : std::uint8_t {
    None = 0,
    CitiesClaimed = 1,    // the place loader reads its city tile
    CitiesRead = 2,       // city tile read (or none)
    FeaturesClaimed = 3,  // the place loader reads its feature tile
    Ready = 5,            // Places may be read by the main thread
};

struct PatchState {
    std::int32_t TargetDist = PatchDistUnset;
    std::int32_t MidDist = 0;
    std::int32_t EyeDist = PatchDistUnset;
    std::uint8_t Fine = 0;
    std::uint8_t Near = 0;
    // Every sample of the patch, edges included, has one height (water, a
    // salt flat): its fine and medium lists then draw the same plane with
    // the same image, and the medium one does it with a 36th of the
    // triangles. Set when the lists are built.
    bool Level = false;
    double CentreX = 0;
    double CentreZ = 0;
    // What the patch's fine and medium lists draw, skirts included; set
    // when the lists are built.
    SceneBox Bounds;
};

struct WayPoint;  // defined by the engine core

struct WorldUnit {
    // A new cell as a loader creates it: mesh and image Claimed,
    // no places yet, patch centres laid out from the cell's edges.
    WorldUnit(int row, int col, const LandFrame& frame);

    CellStage MeshState = CellStage::Claimed;
    // CellSamples x CellSamples vertices, row-major from the north-west
    // corner; empty until the elevation is loaded.
    std::vector<GridVertex> Grid;
    unsigned int FineLists = 0;     // first of 100 GL display lists with skirts, 0 = none
    unsigned int MediumLists = 0;   // first of 100 GL display lists, 0 = none
    unsigned int MediumSkirts = 0;  // their skirts, likewise
    unsigned int CoarseList = 0;    // GL display list with its skirt, 0 = none
    SceneBox CoarseBounds;          // what the coarse list draws
    CellStage TextureState = CellStage::Claimed;
    unsigned int Texture = 0;  // GL texture, 0 = none
    // The image was made while a source's tiles were still on their way
    // (what the sources beneath it had): later loader runs read it again.
    // Changed under the cache's lock.
    bool ImagePending = false;
    // Pixels newer than the built texture, for the main thread to upload
    // in its place; changed under the cache's lock.
    bool ImageRenewed = false;
    // CellPixelBytes of RGB, rows from the south edge; empty when none.
    std::vector<std::uint8_t> Pixels;
    // Changed under CellLock; see the place loader for the protocol.
    PlaceStage PlaceState = PlaceStage::None;
    // Shared pointers because WayPoint is incomplete here.
    std::vector<std::shared_ptr<WayPoint>> Places;
    // Index = 10 x patch row (from the north) + patch column.
    std::array<PatchState, PatchesPerSide * PatchesPerSide> Patches;
    double NorthX = 0;
    double WestZ = 0;

    GridVertex& Vertex(int sampleRow, int sampleCol)
    {
        return Grid[sampleRow * tiles::CellSamples + sampleCol];
    }
    const GridVertex& Vertex(int sampleRow, int sampleCol) const
    {
        return Grid[sampleRow * tiles::CellSamples + sampleCol];
    }
};

// Fills the vertex grid of sub-cell (l, m) of a tile (l = 0 north, m = 0
// west) from the tile's words, in the cell's scene position.
void FillCellGrid(WorldUnit& cell, const std::vector<std::int16_t>& words, int l, int m,
                  const LandFrame& frame);

}  // namespace engine
