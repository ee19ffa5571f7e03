#pragma once
// The terrain engine: the table of one-degree cells around the eye, the
// background loading of their tiles, levels of detail, the readout of the
// eye's position and height, and the points and lines drawn on the terrain.
// Everything here runs on the main thread except the tile loader, which
// reaches the cell table only under its lock (cell_cache.h).
#include <GL/gl.h>

#include <QObject>
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "engine/cell_cache.h"
#include "engine/ground.h"
#include "engine/loader_runs.h"
#include "engine/scaled_scene.h"
#include "engine/screen_labels.h"
#include "engine/shown_layer.h"
#include "engine/tile_world_unit.h"
#include "engine/view_camera.h"
#include "engine/way_point.h"
#include "tiles/tile_source.h"

namespace engine {

class LandThread;
class LandHandOver;
class Frustum;

// A point of the scene, scene units.
struct ScenePosition {
    double X = 0, Y = 0, Z = 0;
};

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

// The place-name loader, its labels and the nearest regions, which the
// place-name module provides; the engine drives them at the right moments.
class PlaceNames {
public:
    virtual ~PlaceNames() = default;
    virtual void StartPlaceLoader() = 0;  // after each tile loader run
    virtual void StopPlaceLoader() = 0;   // waits until the loader has ended
    virtual bool PlaceLoaderBusy() const = 0;
    // Each frame, for every cell of the block around the eye with its mesh
    // and image built: first the cell's labels are offered to the frame's
    // labels (Land::Labels), then, once those are placed, the chosen ones
    // are drawn.
    virtual void OfferPlaceLabels(WorldUnit& cell) = 0;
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

class Land {
public:
    // Create: needs the GL context current; builds the marker and icon
    // lists.
    Land(ViewCamera& camera, LandHost host, const tiles::TileChain& tiles);
    // Destroy: stops the loaders and frees every cell, point and GL object.
    ~Land();
    Land(const Land&) = delete;
    Land& operator=(const Land&) = delete;

    // Once per frame, after the camera's step.
    void Update();
    // The part of Update that follows the camera: the cell under the eye
    // (asked for when it has no record) and the readout. Alone it loads and
    // builds nothing.
    void FollowEye();
    // The terrain, markers, labels, points, lines and the overlay, with the
    // camera's view loaded.
    void Draw();

    // A fresh start at a position: loaders stopped, cells freed, new origin.
    void MoveTo(double lon, double lat);
    // Only the camera moves when the target is within a cell of the current
    // one; otherwise MoveTo.
    void MoveNear(double lon, double lat);

    // False until the first move has placed the engine at a position; until
    // then the window draws its start screen and nothing is drawn here.
    bool TerrainReady() const { return terrainReady_; }
    // The cell under the eye as of the last update; NoCell in both before
    // the first update after a move.
    CellIndex CurrentCell() const { return {currentRow_, currentCol_}; }
    const LandFrame& Frame() const { return frame_; }
    // The eye's position and heights as of the last update.
    TerrainReadout Readout() const { return readout_; }
    // What the last drawn frame's terrain cost.
    DrawCounts LastDrawCounts() const { return drawCounts_; }
    // The track recorder runs: the overlay says so.
    void SetRecording(bool recording) { recording_ = recording; }
    bool Recording() const { return recording_; }
    // The credits of the map data the user added, drawn small at the bottom
    // right of the overlay (UTF-8); empty draws nothing.
    void SetCreditLine(std::string text) { creditLine_ = std::move(text); }
    const std::string& CreditLine() const { return creditLine_; }
    // A track replay runs: the overlay shows its line (empty: none).
    void SetReplayLine(std::string line) { replayLine_ = std::move(line); }
    const std::string& ReplayLine() const { return replayLine_; }
    // Where the followed traveller is, marked on the terrain; none: no mark.
    void SetReplayMark(std::optional<ScenePosition> at) { replayMark_ = at; }
    std::optional<ScenePosition> ReplayMark() const { return replayMark_; }
    // The place names the engine drives, or none.
    void SetPlaceNames(PlaceNames* places) { places_ = places; }
    PlaceNames* Places() const { return places_; }
    // Height of the picture in pixels, which the levels of detail follow
    // at the scene's scale (480 until set).
    void SetViewHeight(int height) { viewHeight_ = std::max(height, 1); }
    // The share of the picture's width and height the terrain and the sky
    // are drawn at before they are scaled up to it (dynamic resolution);
    // markers, labels, points and the overlay are drawn at full size. 1, the
    // default, draws everything at full size.
    void SetSceneScale(double scale) { sceneScale_ = scale; }
    double SceneScale() const { return sceneScale_; }
    // True when Draw paints the colour and depth of every pixel of the view
    // itself (the scene drawn scaled and written over all of it): the caller
    // then need not clear the view, a whole pass over its pixels.
    bool DrawCoversView() const
    {
        return sceneScale_ < 1 && terrainReady_ && currentRow_ != NoCell && currentCol_ != NoCell;
    }
    // The markers spin with the quiet frames counted; this starts them over
    // (pictures compared across runs).
    void RestartMarkerSpin() { frameCount_ = 0; }

    // The cell table the loaders fill and this engine builds and frees.
    CellCache& Cells() { return cells_; }
    const CellCache& Cells() const { return cells_; }
    // Main thread, with the loader waiting: textures and display lists of
    // loaded cells, nearest first, within `budgetMs` as far as the slowest
    // cell built so far foretells (at least one cell).
    // True while loaded cells are left to build.
    bool BuildCells(int budgetMs);
    void EvictCells();
    void FreeAllCells();
    // True when the 3 x 3 cells around the one under the eye have their
    // meshes and images built; false before the first move. Takes the
    // cells' lock.
    bool BlockBuilt() const;

    void StartTileLoader();
    void StopTileLoader();
    bool LoaderBusy() const { return tileLoader_.Busy(); }  // a tile loader run is on

    // The labels of the frame being drawn (place names, names of points),
    // and which of them are written.
    ScreenLabels& Labels() { return labels_; }
    const ScreenLabels& Labels() const { return labels_; }

    // Points and lines on the terrain.
    ShownLayer& Shown() { return shown_; }
    const ShownLayer& Shown() const { return shown_; }
    // Scene position, cell and sample of a point from its latitude and
    // longitude.
    void PlacePoint(WayPoint& point) const;
    // A placed point's height from the ground under it, once its cell's
    // mesh is built.
    void ClampPoint(WayPoint& point);

private:
    friend class LandThread;
    friend class LandHandOver;

    void MakeCurrent() const;
    void TileLoaderDone();
    bool PlaceLoaderBusy() const;
    // FollowEye's work; true when the cell under the eye was asked for.
    bool TrackEye(const ViewPose& pose);
    void UpdateReadout(double eyeX, double eyeZ, double eyeY);
    void RunHousekeeping();
    void MeasurePointSizes();
    void SmoothPointSizes();
    void PlaceCamera(double lat, double lon);
    void FreeCellMesh(WorldUnit& cell);
    void FreeCellImage(WorldUnit& cell);
    bool FreeCellIfEmpty(int row, int col);

    // Drawing (land_draw.cpp, overlay.cpp, points.cpp).
    void DrawTerrain(const ViewPose& pose);
    void CallPatchLists(const WorldUnit& cell, const Frustum& view, const ViewPose& pose);
    void DrawCornerMarker(double z, double y, double x, const ViewPose& pose);
    void DrawGroundMarker(const ViewPose& pose);
    void DrawReplayMark();
    void DrawLoadingOutlines();
    void DrawOverlay(const ViewPose& pose);
    // The 3 x 3 cells around the eye whose mesh and image are built.
    std::vector<WorldUnit*> LabelledCells();
    // The names of shown points and of the shown ends (or all points) of
    // lines, as the frame's labels.
    void OfferPointLabels();
    void DrawPoints();
    void DrawItemGroups();
    void DrawPointSymbol(const WayPoint& point);
    bool PointNearEye(const WayPoint& point) const;
    // The points drawn with their name and symbol once placed and set on
    // the ground.
    bool PointNamed(const WayPoint& point) const;

    ViewCamera& camera_;
    LandHost host_;
    const tiles::TileChain& tiles_;
    CellCache cells_;
    ShownLayer shown_;
    ScreenLabels labels_;
    std::int32_t frameCount_ = 0;  // quiet updates; also the markers' spin angle
    // When images made while tiles were pending were last asked for again.
    std::chrono::steady_clock::time_point lastRenewal_;
    std::int32_t phase_ = 0;  // housekeeping task to run next
    GLuint markerList_ = 0;
    GLuint iconLists_ = 0;  // first of IconCount lists
    LandFrame frame_;
    std::int32_t currentCol_ = NoCell;
    std::int32_t currentRow_ = NoCell;
    bool terrainReady_ = false;
    engine::TerrainReadout readout_;
    bool recording_ = false;
    std::string creditLine_;
    std::string replayLine_;
    std::optional<ScenePosition> replayMark_;
    DrawCounts drawCounts_;
    int viewHeight_ = 480;
    double sceneScale_ = 1;
    ScaledScene scene_;
    PlaceNames* places_ = nullptr;
    // Receives the loader's hand-over on the main thread; pending calls die
    // with it.
    std::unique_ptr<LandHandOver> handOver_;
    LoaderRuns tileLoader_;
};

}  // namespace engine
