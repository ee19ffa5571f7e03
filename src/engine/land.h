#pragma once
// The terrain engine: the table of one-degree cells around the eye, the
// background loading of their tiles, levels of detail, the readout of the
// eye's position and height, and the points and lines drawn on the terrain.
// Everything here runs on the main thread except the tile loader, which
// reaches the cell table only under CellLock.
#include <GL/gl.h>

#include <QObject>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/ground.h"
#include "engine/loader_runs.h"
#include "engine/tile_reading.h"
#include "engine/tile_world_unit.h"
#include "engine/user_wp_store.h"
#include "engine/way_point.h"

namespace camera {
class Camera;
}  // namespace camera

namespace engine {

class LandThread;
class LandHandOver;
class Frustum;

// What the last frame's terrain cost: display lists called (a patch's or a
// coarse cell's), those of them at the fine level, medium patches' skirts
// called, and lists skipped because they lie outside the view.
struct DrawCounts {
    int Lists = 0;
    int FineLists = 0;
    int Skirts = 0;
    int Skipped = 0;
};

// What the overlay, the track recorder and the windows read about the eye.
struct TerrainReadout {
    double EyeLat = 0;  // degrees under the eye
    double EyeLon = 0;
    double Agl = 0;                   // eye height above the ground, metres
    double GroundElevation = 0;       // ground height under the eye, metres
    std::uint8_t GroundAccurate = 0;  // the four samples around the eye are accurate
    std::int32_t SampleCol = 0;       // sample under the eye in the current cell
    std::int32_t SampleRow = 0;
    double LabelLift = 2;  // height of place-label stems, scene units
};

// One route, track or track segment shown as a line.
struct ItemGroup {
    std::vector<std::unique_ptr<WayPoint>> Points;  // in drawing order
    std::shared_ptr<geodoc::GeoItem> Source;        // the shown item; not owned
    std::uint8_t ShowAllNames = 0;                  // name, stem and icon at every point
};

// The place-name loader, its labels and the nearest regions, which the
// place-name module provides; the engine drives them at the right moments.
class PlaceNames {
public:
    virtual ~PlaceNames() = default;
    virtual void StartPlaceLoader() = 0;  // after each tile loader run
    virtual void StopPlaceLoader() = 0;   // waits until the loader has ended
    virtual bool PlaceLoaderBusy() const = 0;
    virtual void DrawPlaceLabels(WorldUnit& cell) = 0;
    virtual void UpdateNearestRegions() = 0;
    // Forgets the regions counted so far (after a move).
    virtual void ClearNearestRegions() = 0;
    // The overlay's lines for the regions around the eye, in key order: the
    // country's name and code and the region's name, or an empty line for a
    // region without a known country. None when none are known.
    virtual std::vector<std::string> NearestRegionLines() const = 0;
};

// What the engine needs from the window it works in.
struct LandHost {
    // Makes the window's GL context current for GL work outside painting
    // (building and freeing cells); none when it always is.
    std::function<void()> MakeCurrent;
    // After a full move: the position panel shows the target and enables
    // its Reset button.
    std::function<void(double lat, double lon)> ShowPosition;
    // When the eye enters another cell: the world map marks it (longitude
    // and latitude of the cell's centre).
    std::function<void(double lon, double lat)> SetCurrentCell;
};

inline constexpr std::int32_t NoCell = -9999;

// A point's label: the name without surrounding blanks, or its coordinates
// when that leaves nothing.
std::string PointName(std::string_view name, double lat, double lon);

// The point of a group for a point item: cyan with a sphere at the ends of
// the line, light blue without a symbol between them.
std::unique_ptr<WayPoint> MakeItemPoint(const std::shared_ptr<geodoc::GeoItem>& item, bool first, bool last);

class Land {
public:
    // Create: needs the GL context current; builds the marker and icon lists
    // and loads the user's waypoints.
    Land(camera::Camera& camera, LandHost host, const TileChain& tiles = DefaultTileChain());
    // Destroy: stops the loaders and frees every cell, point and GL object.
    ~Land();
    Land(const Land&) = delete;
    Land& operator=(const Land&) = delete;

    // Once per frame, after the camera's step.
    void Update();
    // The terrain, markers, labels, points, lines and the overlay, with the
    // camera's view loaded.
    void Draw();

    // A fresh start at a position: loaders stopped, cells freed, new origin.
    void MoveTo(double lon, double lat);
    // Only the camera moves when the target is within a cell of the current
    // one; otherwise MoveTo.
    void MoveNear(double lon, double lat);

    // Main thread, with the loader waiting: textures and display lists of
    // loaded cells, nearest first, within `budgetMs` as far as the slowest
    // cell built so far foretells (at least one cell).
    // True while loaded cells are left to build.
    bool BuildCells(int budgetMs);
    void EvictCells();
    void FreeAllCells();

    void StartTileLoader();
    void StopTileLoader();
    bool LoaderBusy() const { return tileLoader_.Busy(); }  // a tile loader run is on

    // Points and lines on the terrain.
    WayPoint& AddPoint(std::string_view name, std::uint8_t altKind, PointKind pointKind, std::uint8_t visible,
                       std::uint8_t icon, std::uint32_t colour, double alt, double lon, double lat);
    void LoadUserWaypoints();
    // Writes the user's own waypoints of Points (not the built-in ones) to
    // the store, in list order.
    StoreWriteResult SaveUserWaypoints() const;
    void ClearPoints();
    void PlacePoint(WayPoint& point) const;
    void ClampPoint(WayPoint& point);
    // The line of a route, track or segment item; none for an item without
    // children.
    ItemGroup* AddItemGroup(const std::shared_ptr<geodoc::GeoItem>& item);
    void ClearItemGroups();

    // The record of a cell, or null; call with CellLock held.
    WorldUnit* CellAt(int row, int col) const;
    // True when the 3 x 3 cells around the one under the eye have their
    // meshes and images built; false before the first move. Takes CellLock.
    bool BlockBuilt() const;
    std::unique_ptr<WorldUnit>& CellSlot(int row, int col);

    std::int32_t FrameCount = 0;  // quiet updates; also the markers' spin angle
    std::int32_t Phase = 0;       // housekeeping task to run next
    GLuint MarkerList = 0;
    GLuint IconLists = 0;                // first of IconCount lists
    std::vector<std::int32_t> Requests;  // cell keys wanted but not yet loading
    LandFrame Frame;
    std::int32_t CurrentCol = NoCell;
    std::int32_t CurrentRow = NoCell;
    // False until the first move has placed the engine at a position; until
    // then the window draws its start screen and nothing is drawn here.
    bool TerrainReady = false;
    // Guards the cell table and the state bytes of every cell.
    mutable std::mutex CellLock;
    std::vector<std::unique_ptr<WayPoint>> Points;
    std::vector<std::unique_ptr<ItemGroup>> ItemGroups;
    engine::TerrainReadout TerrainReadout;
    bool Recording = false;  // the track recorder runs: the overlay says so
    DrawCounts LastDrawCounts;
    PlaceNames* Places = nullptr;
    camera::Camera& Camera;

private:
    friend class LandThread;
    friend class LandHandOver;

    void MakeCurrent() const;
    void TileLoaderDone();
    bool PlaceLoaderBusy() const;
    void UpdateReadout(double eyeX, double eyeZ, double eyeY);
    void UpdateLevels();
    void RunHousekeeping();
    void MeasurePointSizes();
    void SmoothPointSizes();
    void PlaceCamera(double lat, double lon);
    bool RequestCell(int row, int col);
    void FreeCellMesh(WorldUnit& cell);
    void FreeCellImage(WorldUnit& cell);
    bool FreeCellIfEmpty(int row, int col);
    // Calls f for every point of Points and of every group.
    template <typename F>
    void ForEachPoint(F&& f)
    {
        for (auto& point : Points)
            f(*point);
        for (auto& group : ItemGroups)
            for (auto& point : group->Points)
                f(*point);
    }

    // Drawing (land_draw.cpp, overlay.cpp, points.cpp).
    void DrawTerrain();
    void CallPatchLists(const WorldUnit& cell, const Frustum& view);
    void DrawCornerMarker(double z, double y, double x);
    void DrawGroundMarker();
    void DrawLoadingOutlines();
    void DrawOverlay();
    void DrawPoints();
    void DrawItemGroups();
    void DrawPointSymbol(const WayPoint& point);
    bool PointNearEye(const WayPoint& point) const;

    LandHost host_;
    const TileChain& tiles_;
    std::vector<std::unique_ptr<WorldUnit>> cells_;  // GridRows x GridCols
    // Receives the loader's hand-over on the main thread; pending calls die
    // with it.
    std::unique_ptr<LandHandOver> handOver_;
    LoaderRuns tileLoader_;
};

}  // namespace engine
